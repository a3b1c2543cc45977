// The old store's two object-store operators: the document tree's is made
// afresh whenever its file is gone, the servers' only while signed out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Sandbox.h"

namespace {

// For both stores the test takes one operator signed out, opens its files, then changes the
// sign-in flag and perhaps deletes the file before asking again. Whether the second answer is the
// first operator shows the rule that store follows. The opening must come before the deletion,
// since asking for an operator is not what makes its file.
TEST(OldOperatorTest, AnOperatorIsKeptByItsStoresRule) {
  struct Store {
    const char* file;
    std::shared_ptr<KMCoreDataOperator> (KMData::*get)();
    bool keptWhileSignedIn;
  } stores[] = {{PXDCoreDataOperator::kFolderStructStoreName, &KMData::coreDataOperator, false},
                {PXDCoreDataOperator::kUniversalMessageStoreName, &KMData::universalCoreDataOperator, true}};
  struct Case {
    bool signedIn, fileRemoved;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  auto s = KMData::sharedInstance();
  for (const Store& st : stores) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(st.file) + (c.signedIn ? " signed in" : " signed out") +
                   (c.fileRemoved ? ", file removed" : ""));
      // Each round starts signed out because the round before may have left the file deleted; only
      // then does either store give an operator whose opening makes the file again.
      s->setSFlagIsLogin(false);
      auto first = (*s.*st.get)();
      // Opening both stores makes this operator's file.
      first->persistentStoreCoordinator();
      first->universalPersistentStoreCoordinator();
      const std::string path = ns::Sandbox::documentsDirectory() + "/" + st.file;
      ASSERT_TRUE(std::filesystem::exists(path));
      s->setSFlagIsLogin(c.signedIn);
      if (c.fileRemoved) std::filesystem::remove(path);
      auto second = (*s.*st.get)();
      // With the file removed while signed in, the message store gives false || (true && true), so
      // its operator is kept, while the folder store gives false || (true && false) and gets a new
      // one.
      const bool kept = !c.fileRemoved || (c.signedIn && st.keptWhileSignedIn);
      EXPECT_EQ(second == first, kept);
      EXPECT_EQ(second->dataBaseURL().path(), path);
      second->persistentStoreCoordinator();
      second->universalPersistentStoreCoordinator();
      EXPECT_EQ((*s.*st.get)(), second);
    }
  }
  s->setSFlagIsLogin(false);
}

}  // namespace

// The entity classes of the system are thin typed wrappers registered per
// entity name: inserts, fetches and relationships hand out instances of them.
#include <gtest/gtest.h>

#include "platform/coredata/EntityDescription.h"
#include "tests/platform/coredata/TreeStore.h"

namespace corvane::test {
namespace {

class DocDownloadRecord : public cd::ManagedObject {
 public:
  std::int64_t status() const { return integerForKey("status"); }
  void setStatus(std::int64_t status) { setValue_forKey(status, "status"); }
};

class RecordClasses : public TreeStoreTest {
 protected:
  void SetUp() override {
    cd::ManagedObject::registerClassForEntityName("DocDownload", [] { return std::make_shared<DocDownloadRecord>(); });
    TreeStoreTest::SetUp();
  }
  void TearDown() override { cd::ManagedObject::registerClassForEntityName("DocDownload", nullptr); }
};

TEST_F(RecordClasses, InsertsFetchesAndLinksGiveTheRegisteredClass) {
  auto inserted = std::dynamic_pointer_cast<DocDownloadRecord>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocDownload", context));
  ASSERT_TRUE(inserted);
  inserted->setStatus(7);
  auto node = addEntry(context, "gns://A", "a", 1, nullptr);
  node->setObject_forKey(inserted, "docDownload");
  ASSERT_TRUE(context->save());

  auto reader = makeContext(cd::ConcurrencyType::MainQueue, openCoordinator());
  auto fetched = reader->executeFetchRequest_error(cd::FetchRequest("DocDownload"));
  ASSERT_EQ(fetched.size(), 1u);
  auto record = std::dynamic_pointer_cast<DocDownloadRecord>(fetched[0]);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->status(), 7);
  auto readNode = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}}, reader).at(0);
  auto viaLink = readNode->objectForKeyAs<DocDownloadRecord>("docDownload");
  EXPECT_EQ(viaLink, record);
  // Other entities stay plain records.
  EXPECT_FALSE(std::dynamic_pointer_cast<DocDownloadRecord>(node));
}

}  // namespace
}  // namespace corvane::test

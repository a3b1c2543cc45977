// A folder's listing from the local Corvane through its converter into the
// tree, and the folder screen's rows read back: server changes arrive, a
// downloaded file removed on the server stays detached.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/model/FolderStructEntities.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/entry/PXDListRequestConverter.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Text.h"
#include "tests/newgen/requests/EntryRequestFixture.h"
#include "tests/support/SharedStoreHere.h"

namespace {

class ListingRoadTest : public EntryRequestFixture {
 protected:
  void SetUp() override {
    home_.emplace(*PXDData::sharedInstance());
    EntryRequestFixture::SetUp();
    store().setSFlagIsLogin(true);
    context = store().coreDataOperator()->managedObjectContext();
    folderID = docid("Alice/Documents");
    folder = std::dynamic_pointer_cast<DocRelation>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocRelation::kEntityName, context));
    folder->setDocID(folderID);
    ASSERT_TRUE(context->save());
  }

  // Lists the folder on the server and merges the answer as the browser does.
  void browse() {
    auto request = PXDListRequest::initWithGNS(folderID);
    auto outcome = request->sendRequestAndWait(*request->sendRequestNativeSync(), std::string("OpenCategory"));
    ASSERT_TRUE(outcome.isSuccess());
    auto entries = PXDListRequestConverter::convert(outcome.data);
    ASSERT_TRUE(entries && entries->isArray());
    auto old = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_CHILD_BY_PARENT",
                                                                       ns::Dictionary{{"DOCID", folderID}});
    PXDData::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(entries->array(), folder, old,
                                                                                        true);
  }

  std::vector<std::string> rows() {
    std::vector<std::string> names;
    auto contents = PXDData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation(
        "FETCH_CHILD_BY_PARENT", std::nullopt, folder);
    for (const auto& r : contents.lists.at(0)) names.push_back(r->docDetail()->docName().value_or(""));
    return names;
  }

  void TearDown() override {
    EntryRequestFixture::TearDown();
    home_.reset();
  }

  std::optional<corvane::test::SharedStoreHome<PXDData>> home_;
  std::shared_ptr<cd::ManagedObjectContext> context;
  std::string folderID;
  std::shared_ptr<DocRelation> folder;
};

TEST_F(ListingRoadTest, ServerChangesReachTheFolderScreen) {
  browse();
  const auto first = rows();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));

  org().addFolder(folderID, "zz folder");
  org().addFile(folderID, "file10.txt", "0123456789");
  org().addFile(folderID, "file9.txt", "012345678");
  const std::string gone = docid("Alice/Documents/readme.txt");
  auto downloaded = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID",
                                                                            ns::Dictionary{{"DOCID", gone}});
  ASSERT_EQ(downloaded.size(), 1u);
  auto node = std::dynamic_pointer_cast<DocRelation>(downloaded[0]);
  node->setDocDownload(std::dynamic_pointer_cast<DocDownload>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocDownload::kEntityName, context)));
  ASSERT_TRUE(org().remove(gone));

  browse();
  std::vector<std::string> expected{"zz folder"};
  for (const auto& name : first) {
    if (name != "readme.txt") expected.push_back(name);
  }
  expected.insert(expected.end(), {"file9.txt", "file10.txt"});
  std::sort(expected.begin() + 1, expected.end(), [](const std::string& a, const std::string& b) {
    return ns::localizedStandardCompare(a, b) < 0;
  });
  EXPECT_EQ(rows(), expected);
  EXPECT_FALSE(node->parent()) << "the downloaded copy stays, detached";
  EXPECT_FALSE(node->isDeleted());
  EXPECT_FALSE(context->hasChanges());
}

// A listed name of more characters (UTF-16 units) than any cache path the
// device keeps is cut to that many characters, not bytes, whatever its
// neighbours; shorter names are shown whole, also those the device refuses
// only when they are opened.
TEST_F(ListingRoadTest, AnEntryWithANameLongerThanAnyPathIsLeftOutAndItsNeighboursShown) {
  auto times = [](const std::string& piece, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
  };
  struct Case {
    std::string name;
    bool shown;
  } cases[] = {
      {std::string(1016, 'a'), true},
      {std::string(1017, 'b'), false},
      {times("文", 1016), true},  // 3,048 bytes
      {times("字", 1017), false},
      {times("한", 400), true},
      {std::string(256, 'd'), true},  // refused when opened
      {times("😀", 508), true},       // 1,016 units
      {times("😁", 509), false},
      {std::string(1 << 20, 'e'), false},
  };
  for (const auto& c : cases) org().addFile(folderID, c.name, "x");
  org().addFile(folderID, "z neighbour.txt", "y");
  browse();
  const auto shown = rows();
  for (const auto& c : cases)
    EXPECT_EQ(std::count(shown.begin(), shown.end(), c.name), c.shown ? 1 : 0) << c.name.size() << " bytes";
  // A cut name keeps as many characters as fit, whatever their bytes.
  for (const std::string& kept : {times("字", 1015), times("😁", 507), std::string(1015, 'b')})
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kept + "\u2026"), 1) << kept.size() << " bytes";
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "z neighbour.txt"), 1);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "readme.txt"), 1);
  // The refused entries left nothing in the tree either.
  EXPECT_EQ(PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_CHILD_BY_PARENT",
                                                                    ns::Dictionary{{"DOCID", folderID}})
                .size(),
            shown.size());
}

}  // namespace

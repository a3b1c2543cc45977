// The search screen on top of the documents tab's folder screen: what the
// transfers do to the folder shown reaches the folder screen under it.
#include "common/views/openSplitViewController.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "platform/uikit/TabBarController.h"
#include "tests/PXDController/search/SearchFixture.h"

namespace searchtest {
namespace {

using SearchOverFolderTest = SearchFixture;

TEST_F(SearchOverFolderTest, AnUploadedFilesRowReachesTheFolderScreenUnderTheSearch) {
  auto search = searchFrom({"Alice", "Documents"});
  ASSERT_TRUE(search);
  const auto stack = tab->viewControllers();
  ASSERT_GE(stack.size(), 2u);
  auto folder = std::dynamic_pointer_cast<PXDCategoryTableViewController>(stack[stack.size() - 2]);
  ASSERT_TRUE(folder);
  // The main interface: a split whose tab bar holds the documents stack.
  auto tabs = std::make_shared<ui::TabBarController>();
  tabs->setViewControllers({tab});
  auto split = std::make_shared<openSplitViewController>();
  split->setViewControllers({tabs});
  showWindow(split);
  ASSERT_EQ(tab->topViewController(), search);

  const std::string parent = docid("Alice/Documents");
  auto file = org().addFile(parent, "fresh.txt", "uploaded", aliceId());
  auto record = insert<DocUpload>();
  record->setDocID(file.docid);
  record->setParentDocID(parent);
  record->setDocName(std::string("fresh.txt"));
  PXDFileObjectUploader::init()->uploadFileListIfNeeded(record);
  idle();
  const auto shown = names(folder);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "fresh.txt"), shown.end());
  EXPECT_EQ(tab->topViewController(), search);
}

}  // namespace
}  // namespace searchtest

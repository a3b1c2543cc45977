// Loading the old main tab interface: its four stacks and root screens made
// directly, their looks by edition, and the documents tab's own root.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/router/RouterObjects.h"
#include "common/store/TreeFetch.h"
#include "oldgen/screens/browser/KMRecentFilesController.h"
#include "oldgen/screens/browser/yvCategoryNavigationController.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/main/MainNavigationController.h"
#include "oldgen/screens/settings/yvSettingController.h"
#include "tests/oldgen/tabs/OldTabsFixture.h"

namespace {

class OldTabLoadTest : public OldTabsFixture {};

// The folder holds its document in a RouterRecord box, not directly. Null comes back when the box
// is missing or holds another kind of record, so callers check the result or compare it with a
// known record.
std::shared_ptr<DocRelation> docOf(const yvCategoryTableViewController& folder) {
  auto box = std::dynamic_pointer_cast<RouterRecord>(folder.doc());
  return box ? std::dynamic_pointer_cast<DocRelation>(box->record()) : nullptr;
}

TEST_F(OldTabLoadTest, FourStacksWithTheirOwnRootScreensAndTheEditionsLooks) {
  struct Case {
    // Between the editions only the first tab differs, in its title and both images; the other
    // three keep theirs.
    bool cloud;
    std::vector<std::string> titles, images, selectedImages;
  } cases[] = {
      {false,
       {"文档", "常用", "传输", "我的"},
       {"tab_files_icon", "tab_recent_icon", "tab_transfer_icon", "tab_settings_icon"},
       {"tab_files_icon_selected", "tab_recent_icon_selected", "tab_transfer_icon_selected",
        "tab_settings_icon_selected"}},
      {true,
       {"云盘", "常用", "传输", "我的"},
       {"云盘-灰", "tab_recent_icon", "tab_transfer_icon", "tab_settings_icon"},
       {"云盘-红", "tab_recent_icon_selected", "tab_transfer_icon_selected", "tab_settings_icon_selected"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cloud ? "cloud edition" : "plain edition");
    // Written before showing, because the titles and images are settled while the interface loads.
    writeConfig(c.cloud);
    auto tabs = show();
    const auto children = tabs->viewControllers();
    ASSERT_EQ(children.size(), 4u);
    auto documents = std::dynamic_pointer_cast<yvCategoryNavigationController>(children[0]);
    ASSERT_TRUE(documents);
    for (std::size_t i = 1; i < 4; ++i) {
      auto stack = std::dynamic_pointer_cast<MainNavigationController>(children[i]);
      ASSERT_TRUE(stack);
      // The cast above accepts subclasses too, so this rules out a second documents stack among
      // the other three.
      EXPECT_FALSE(std::dynamic_pointer_cast<yvCategoryNavigationController>(children[i]));
      ASSERT_EQ(stack->viewControllers().size(), 1u);
    }
    // Casts to the common navigation base, so it serves any of the stacks. It checks nothing
    // itself and relies on the size assertions above: front() on an empty stack would be
    // undefined.
    auto stackRoot = [&](std::size_t i) {
      return std::dynamic_pointer_cast<ui::NavigationController>(children[i])->viewControllers().front();
    };
    EXPECT_TRUE(std::dynamic_pointer_cast<KMRecentFilesController>(stackRoot(1)));
    // Compared by identity, not by type: the tab has to hold the shared transfer screen, the one
    // other code reaches through sharedManager().
    EXPECT_EQ(stackRoot(2), TransferViewController::sharedManager());
    EXPECT_TRUE(std::dynamic_pointer_cast<yvSettingController>(stackRoot(3)));

    // The documents stack built its own root: the personal documents' root.
    ASSERT_EQ(documents->viewControllers().size(), 1u);
    auto folder = std::dynamic_pointer_cast<yvCategoryTableViewController>(documents->viewControllers()[0]);
    ASSERT_TRUE(folder);
    // Type 1 stands for the personal documents, and the root record's docType below has to agree
    // with it.
    EXPECT_EQ(folder->rootFolderType(), 1);
    EXPECT_EQ(folder->handleType(), "normalDocument");
    EXPECT_EQ(folder->internalFile(), std::nullopt);
    // The creator's title "个人文档" gives way to the top level's own once the
    // browser has loaded.
    EXPECT_EQ(folder->title(), "文档");
    auto root = docOf(*folder);
    // No row was seeded in this test, so the root found here was supplied by the loading itself.
    ASSERT_TRUE(root);
    EXPECT_EQ(root->docID(), std::optional<std::string>("/"));
    EXPECT_EQ(root->docDetail()->rootFolderDetail()->docType(), std::optional<std::int64_t>(1));

    EXPECT_EQ(tabs->selectedIndex(), 0);
    const auto& buttons = tabs->mainTabBar()->tabbarBtnArray();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(tabs->mainTabBar()->selectedButton(), buttons[0]);
    // The custom bar lies inside the platform's bar and reports to the tab controller, which it
    // holds weakly and so does not keep alive.
    EXPECT_EQ(tabs->mainTabBar()->superview(), tabs->tabBar());
    EXPECT_EQ(tabs->mainTabBar()->delegate().lock(), tabs);
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      auto stack = std::dynamic_pointer_cast<ui::NavigationController>(children[i]);
      // The button and its stack share one item object, not two with equal contents.
      EXPECT_EQ(buttons[i]->tabBarItem(), stack->tabBarItem());
      // Tabs 1 and 2 show their root screens' items, 0 and 3 their stacks'.
      if (i == 1 || i == 2)
        EXPECT_EQ(stack->tabBarItem(), stackRoot(i)->tabBarItem());
      else
        EXPECT_NE(stack->tabBarItem(), stack->viewControllers().front()->tabBarItem());
      EXPECT_EQ(buttons[i]->titleForState(ui::ControlState::Normal), c.titles[i]);
      ASSERT_TRUE(buttons[i]->imageForState(ui::ControlState::Normal));
      ASSERT_TRUE(buttons[i]->imageForState(ui::ControlState::Selected));
      EXPECT_EQ(buttons[i]->imageForState(ui::ControlState::Normal)->name(), c.images[i]);
      EXPECT_EQ(buttons[i]->imageForState(ui::ControlState::Selected)->name(), c.selectedImages[i]);
    }
    // The platform bar must keep no buttons of its own, or they would stand there along with the
    // custom ones.
    EXPECT_TRUE(tabs->tabBar()->itemButtons().empty());
  }
}

TEST_F(OldTabLoadTest, AStoredPersonalRootIsOpenedAndNoPlaceholderIsMade) {
  auto personal = entry("/", 1);
  // Two roots share the docID "/" and differ in type alone, so a lookup by docID could open the
  // wrong one.
  entry("/", 2);
  saveTree();
  auto tabs = show();
  auto documents = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[0]);
  ASSERT_EQ(documents->viewControllers().size(), 1u);
  auto folder = std::dynamic_pointer_cast<yvCategoryTableViewController>(documents->viewControllers()[0]);
  ASSERT_TRUE(folder);
  // The very record seeded above, not another with the same docID.
  EXPECT_EQ(docOf(*folder), personal);
  // A placeholder made while loading would show as an unsaved change here, and as a third row in
  // the fetch below.
  EXPECT_FALSE(tree()->hasChanges());
  auto all = KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID", ns::Dictionary{{"DOCID", "/"}});
  EXPECT_EQ(all.size(), 2u);
}

TEST_F(OldTabLoadTest, TheOldStoreKeepsTheSharedTreeFileAndStartsAfreshWhenItIsGone) {
  entry("/", 1);
  saveTree();
  const std::string file = ns::Sandbox::documentsDirectory() + "/" + PXDCoreDataOperator::kFolderStructStoreName;
  ASSERT_TRUE(std::filesystem::exists(file));
  // Another stack on the same file (as the new generation's) sees the row.
  auto other = PXDCoreDataOperator::initWithDataModel_dataBaseURL("FolderStruct", ns::URL::fileURLWithPath(file));
  auto rows = TreeFetch::runTemplate(other->managedObjectContext(), "FETCH_GET_ROOT",
                                     ns::Dictionary{{"DOCTYPE", std::int64_t{1}}});
  // One row, although it was saved through the store and read through a separate stack: both work
  // on the same file.
  ASSERT_EQ(rows.size(), 1u);

  auto store = KMData::sharedInstance();
  auto before = store->coreDataOperator();
  // As long as the file exists, asking again gives the same operator.
  EXPECT_EQ(store->coreDataOperator(), before);
  // The second stack is let go before the file is removed, so that it is not left working on a
  // deleted file.
  other.reset();
  std::filesystem::remove(file);
  // Asking for the operator is what notices the missing file: it answers with a new one, and the
  // fetch below finds no root because the saved row went with the old file.
  auto after = store->coreDataOperator();
  EXPECT_NE(after, before);
  EXPECT_TRUE(KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_GET_ROOT",
                                                                     ns::Dictionary{{"DOCTYPE", std::int64_t{1}}})
                  .empty());
}

}  // namespace

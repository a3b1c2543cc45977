// The favourites page's copy of one favourite on the local Corvane: the
// chooser it opens, a copy into the folder that holds the favourite (both
// kept without asking), a name clash in another folder answered in the
// same-name dialog (replace, skip, keep both), a folder without the create
// right, no network, and the chooser's answers the page does not offer. The
// "正在复制..." overlay over the tab goes at every end.
#include "PXDController/PXD_DocumentModule/PXDMyHaveSameNameAlertView.h"
#include "common/views/PXDSingleAlertView.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/PXDController/recent/FavoriteActionsFixture.h"

namespace favoritetest {
namespace {

using browser::PanelRow;

class FavoriteCopyTest : public FavoriteActionsFixture {
 protected:
  void SetUp() override {
    FavoriteActionsFixture::SetUp();
    // The store's own performer: the copy request's checks drive the dialog.
    PXDRequestTableCheck::setPerformer(nullptr);
    // readme.txt is in the tree under its folder before the page lists it.
    auto documents = entry(docid("Alice/Documents"), "Documents", -1);
    entry(docid("Alice/Documents/readme.txt"), "readme.txt", 11, documents);
    ASSERT_TRUE(context->save());
    favour({"Alice/Documents/readme.txt"});
  }
  void TearDown() override {
    PXDMyHaveSameNameAlertView::sharedAlertView()->removeMyDefineView();
    FavoriteActionsFixture::TearDown();
  }
  // The copy item chosen; the chooser presented over the page.
  std::shared_ptr<ui::ViewController> startCopy(const std::shared_ptr<PXDFavoriteController>& page) {
    choose(page, "readme.txt", PanelRow::CopyTo);
    ui::Automation::finishAnimations();
    return presentedOver(page);
  }
  // As the chooser answers: its name for the folder, closed, then the call.
  void chooseFolder(const std::shared_ptr<PXDFavoriteController>& page, const std::string& namePath) {
    if (auto chooser = presentedOver(page)) chooser->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    // The chooser's own listing has answered.
    settleAll();
    store->setDestFolderName(namePath.substr(namePath.rfind('/') + 1));
    server().vlsp().clearRequests();
    page->copyFileToDelegate(docid(namePath));
  }
  std::vector<std::string> ondups() {
    std::vector<std::string> out;
    for (const auto& r : server().vlsp().requestsFor("/dir", "copy")) out.push_back(r.json["ondup"].stringValue());
    return out;
  }
  static bool dialogShows() { return ui::Automation::findOrNull(ui::ViewQuery::text("目标位置已存在同名文档")) != nullptr; }
  void endOfCopy() {
    settleAll();
    ui::Automation::finishAnimations();
    settleAll();
  }
};

TEST_F(FavoriteCopyTest, TheChooserOpensFullScreenWithTheFavouriteRecorded) {
  auto page = openFavourites();
  auto chooser = startCopy(page);
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
  EXPECT_EQ(chooser->preferredContentSize(), (ui::Size{400, 500}));
  EXPECT_FALSE(store->isMoveNotCopy());
  EXPECT_TRUE(store->isSingleMove());
  EXPECT_FALSE(store->isNotFileType());
  EXPECT_EQ(store->moveDocID(), std::optional<std::string>(docid("Alice/Documents/readme.txt")));
  EXPECT_EQ(store->parentDocName(), std::optional<std::string>("readme.txt"));
  EXPECT_EQ(store->currentParentName(), std::optional<std::string>(docid("Alice/Documents")));
}

TEST_F(FavoriteCopyTest, ACopyIntoTheFolderHoldingTheFavouriteKeepsBothWithoutTheDialog) {
  auto page = openFavourites();
  ASSERT_TRUE(startCopy(page));
  chooseFolder(page, "Alice/Documents");
  waitUntil([&] { return ondups().size() == 2; });
  endOfCopy();
  EXPECT_EQ(ondups(), (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(dialogShows());
  EXPECT_EQ(org().children(docid("Alice/Documents")).size(), 3u);
  EXPECT_FALSE(overlayShows());
}

TEST_F(FavoriteCopyTest, ANameClashElsewhereIsAnsweredInTheDialog) {
  struct Case {
    const char* answer;
    std::vector<std::string> ondups;
    std::size_t inPhotos;  // entries in Photos afterwards
    bool replaced;         // Photos' readme.txt holds the copied content
  } cases[] = {{"replace", {"1", "3"}, 1, true}, {"skip", {"1"}, 1, false}, {"keep both", {"1", "2"}, 2, false}};
  const std::string photos = docid("Alice/Photos");
  auto page = openFavourites();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    for (const auto& child : org().children(photos)) org().remove(child.docid);
    org().addFile(photos, "readme.txt", "older");
    ASSERT_TRUE(startCopy(page));
    chooseFolder(page, "Alice/Photos");
    waitUntil([] { return dialogShows(); });
    EXPECT_TRUE(overlayShows()) << "the overlay stays through the dialog";
    auto dialog = PXDMyHaveSameNameAlertView::sharedAlertView();
    const std::string answer = c.answer;
    ui::Automation::tap(answer == "replace" ? dialog->changeButton()
                                            : answer == "skip" ? dialog->ignoreButton() : dialog->retainButton());
    waitUntil([&] { return ondups().size() == c.ondups.size() && !overlayShows(); });
    endOfCopy();
    EXPECT_EQ(ondups(), c.ondups);
    const auto children = org().children(photos);
    EXPECT_EQ(children.size(), c.inPhotos);
    auto clash = org().entryAtNamePath("Alice/Photos/readme.txt");
    ASSERT_TRUE(clash);
    EXPECT_EQ(clash->content.size() != 5, c.replaced) << "\"older\" is five bytes";
    EXPECT_FALSE(overlayShows());
    EXPECT_FALSE(dialogShows());
  }
}

TEST_F(FavoriteCopyTest, AFolderWithoutTheCreateRightIsNamedAndGetsNoCopy) {
  org().withholdPermission(userId("alice"), docid("Alice/Photos"), 8);
  auto page = openFavourites();
  ASSERT_TRUE(startCopy(page));
  chooseFolder(page, "Alice/Photos");
  waitUntil([] { return !ui::ListAutomation::alertButtonTitles().empty(); });
  EXPECT_EQ(alertShown(), "无法执行复制操作，您对选择的目标文件夹\"Photos\"没有新建权限");
  EXPECT_TRUE(overlayShows()) << "until the alert is answered";
  ui::ListAutomation::pickAlertButton("好");
  endOfCopy();
  EXPECT_TRUE(server().vlsp().requestsFor("/dir", "copy").empty());
  EXPECT_FALSE(overlayShows());
}

TEST_F(FavoriteCopyTest, WithoutNetworkTheChooserStaysClosed) {
  auto page = openFavourites();
  auto panel = panelFor(page, "readme.txt");
  ASSERT_TRUE(panel);
  settleAll();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  clearNotices();
  tapPanelItem(row(PanelRow::CopyTo));
  settleAll();
  EXPECT_FALSE(presentedOver(page));
  EXPECT_EQ(failureToasts(), std::vector<std::string>{"网络连接失败"});
}

TEST_F(FavoriteCopyTest, TheChoosersAnswersForMovesAndSelectionsDoNothing) {
  auto page = openFavourites();
  ASSERT_TRUE(startCopy(page));
  presentedOver(page)->dismissViewControllerAnimated_completion(false, nullptr);
  settleAll();
  server().vlsp().clearRequests();
  server().korp().clearRequests();
  const std::string photos = docid("Alice/Photos");
  page->moveFileToDelegate(photos);
  page->moveFilesToDelegate(photos);
  page->copyFilesToDelegate(photos);
  endOfCopy();
  EXPECT_TRUE(server().vlsp().requests().empty());
  EXPECT_EQ(korpCalls("/perm1", "check"), 0u);
  EXPECT_FALSE(overlayShows());
}

}  // namespace
}  // namespace favoritetest

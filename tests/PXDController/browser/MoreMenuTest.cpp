// The folder screen's more menu on the local Corvane: its items by the
// server's switch, closing it again, the new folder's name rules (messages
// after the dialog has gone, nothing sent) and its request, the upload right
// in front of the camera and the album, and the online spreadsheet.
#include <algorithm>

#include "common/views/MyDefineView.h"
#include "newgen/requests/account/PXDGetExtAppInfoRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ImagePickerController.h"
#include "tests/PXDController/browser/EntryActionsFixture.h"
#include "tests/support/NewFolderAnswers.h"

namespace browsertest {
namespace {

class MoreMenuTest : public EntryActionsFixture {
 protected:
  void SetUp() override {
    EntryActionsFixture::SetUp();
    store->setEnable_dirozorododuFlag(false);
    ui::Application::sharedApplication().clearOpenedURLs();
  }
  void TearDown() override {
    store->setEnable_dirozorododuFlag(false);
    if (screen && screen->myDefineMenuView() && screen->myDefineMenuView()->pullDownMenuView())
      screen->myDefineMenuView()->pullDownMenuView()->removeFromSuperview();
    EntryActionsFixture::TearDown();
  }
  void openMenu() {
    screen->moreButtonItemTapped(screen->listMenuButton());
    ui::Automation::settle();
  }
  // The titles of the open menu's rows, top to bottom.
  std::vector<std::string> menuTitles() {
    std::vector<std::string> out;
    auto menu = screen->myDefineMenuView();
    if (!menu || !menu->pullDownMenuView() || !menu->pullDownMenuView()->superview()) return out;
    for (const char* t : {"新建文件夹", "拍摄上传", "上传照片/视频", "在线表格"})
      if (ui::Automation::findOrNull(ui::ViewQuery::text(t))) out.push_back(t);
    return out;
  }
  void chooseInMenu(const std::string& title) {
    openMenu();
    ui::Automation::tap(ui::ViewQuery::text(title));
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }
  // "新建文件夹", the name typed into the dialog and "新建".
  void newFolder(const std::string& name) {
    chooseInMenu("新建文件夹");
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), std::optional<std::string>("新建文件夹"));
    ASSERT_EQ(alert->alertViewStyle(), ui::AlertViewStyle::PlainTextInput);
    alert->textFieldAtIndex(0)->setText(name);
    ui::ListAutomation::pickAlertButton("新建");
    ns::RunLoop::main().drain();
  }
  std::vector<std::string> createdNames() {
    std::vector<std::string> out;
    for (const auto& r : server().vlsp().requestsFor("/dir", "create")) out.push_back(r.json["name"].stringValue());
    return out;
  }
  std::shared_ptr<PXDCategoryTableViewController> screen;
};

TEST_F(MoreMenuTest, ThreeItemsOrFourWithTheSpreadsheetAndASecondTapClosesTheMenu) {
  screen = openDocuments();
  openMenu();
  EXPECT_EQ(menuTitles(), (std::vector<std::string>{"新建文件夹", "拍摄上传", "上传照片/视频"}));
  // Open: the more button closes it.
  screen->moreButtonItemTapped(screen->listMenuButton());
  ui::Automation::finishAnimations();
  EXPECT_TRUE(menuTitles().empty());

  idle();
  store->setEnable_dirozorododuFlag(true);
  openMenu();
  EXPECT_EQ(menuTitles(), (std::vector<std::string>{"新建文件夹", "拍摄上传", "上传照片/视频", "在线表格"}));
  // A tap outside the items closes it and the screen forgets it.
  ui::Automation::tap(screen->myDefineMenuView()->pullDownMenuView());
  ui::Automation::finishAnimations();
  EXPECT_FALSE(screen->myDefineMenuView());
}

TEST_F(MoreMenuTest, DuringAMultiDeleteTheMoreButtonDoesNothing) {
  screen = openDocuments();
  store->setIsDeleting(true);
  openMenu();
  EXPECT_FALSE(screen->myDefineMenuView());
  EXPECT_TRUE(menuTitles().empty());
}

struct NewFolderCase {
  const char* name;
  std::string typed;
  // The late message: "alert:<message>" or "toast:<text>"; empty: sent.
  std::string refusal;
};

class NewFolderNameTest : public MoreMenuTest, public testing::WithParamInterface<NewFolderCase> {};

TEST_P(NewFolderNameTest, RefusedNamesAreToldAfterTheDialogAndSentNamesGoAsTyped) {
  const NewFolderCase& c = GetParam();
  screen = openDocuments();
  clearNotices();
  newFolder(c.typed);
  // Nothing is told nor sent while the dialog goes.
  EXPECT_TRUE(notices().empty());
  EXPECT_FALSE(PXDSingleAlertView::sharedAlertView()->alert());
  EXPECT_TRUE(createdNames().empty());
  ns::Clock::advance(0.6);
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  if (c.refusal.rfind("alert:", 0) == 0) {
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), std::optional<std::string>("创建文件夹失败"));
    EXPECT_EQ(alert->message(), std::optional<std::string>(c.refusal.substr(6)));
    EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), std::vector<std::string>{"确定"});
  } else if (c.refusal.rfind("toast:", 0) == 0) {
    EXPECT_EQ(notices(), std::vector<std::string>{c.refusal.substr(6) + "|哭脸"});
  }
  idle();
  if (!c.refusal.empty()) {
    EXPECT_TRUE(createdNames().empty());
    return;
  }
  ASSERT_EQ(createdNames(), std::vector<std::string>{c.typed});
  auto sent = server().vlsp().requestsFor("/dir", "create");
  EXPECT_EQ(sent[0].json["docid"].stringValue(), docid("Alice/Documents"));
  EXPECT_EQ(sent[0].json["ondup"].stringValue(), "2");
  // The listing brings the new folder.
  waitForListing(screen);
  const std::vector<std::string> listed = names(screen);
  EXPECT_NE(std::find(listed.begin(), listed.end(), c.typed), listed.end());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewFolderNameTest,
    testing::Values(NewFolderCase{"Empty", "", "alert:名称不能为空"},
                    NewFolderCase{"Units256", std::string(256, 'n'), "toast:文件夹名长度不能大于255个字符"},
                    NewFolderCase{"Units255Sent", std::string(255, 'n'), ""},
                    NewFolderCase{"TrailingDot", "plans.", "alert:文件夹名称不能以\".\"结尾"},
                    NewFolderCase{"LeadingDotSent", ".plans", ""},
                    NewFolderCase{"SpacesSentAsTyped", "  ", ""}),
    [](const testing::TestParamInfo<NewFolderCase>& info) { return std::string(info.param.name); });

TEST_F(MoreMenuTest, ANameTakenAlreadyIsLeftToTheServerWhichKeepsBoth) {
  screen = openDocuments();
  const std::size_t before = screen->fetchedResultsArray().size();
  newFolder("readme.txt");
  ns::Clock::advance(0.6);
  idle();
  waitForListing(screen);
  EXPECT_EQ(createdNames(), std::vector<std::string>{"readme.txt"});
  EXPECT_EQ(screen->fetchedResultsArray().size(), before + 1);
}

// Any 200 makes the folder and lists the level again, its body not read;
// the server's error object under 200 is a refusal, told by the create
// request's check as a page is and a 201, and the level is not listed again
// for a folder the server never made.
TEST_F(MoreMenuTest, OnlyA200ThatIsNoRefusalListsTheLevelAgainAndARefusalUnder200IsTold) {
  screen = openDocuments();
  idle();
  corvane::test::expectOnlyA200ThatIsNoRefusalListsTheLevelAgain(
      server().vlsp(), {.create =
                            [this] {
                              newFolder("plans");
                              ns::Clock::advance(0.6);
                              idle();
                            },
                        .createdNames = [this] { return createdNames(); },
                        .told = [this] { return reports(); },
                        .forget = [this] { performer->calls.clear(); },
                        .waitForListing = [this] { waitForListing(screen); },
                        .dismissAlert = [] { PXDSingleAlertView::sharedAlertView()->dismiss(); }});
}

TEST_F(MoreMenuTest, WithoutTheUploadRightNeitherPickerOpens) {
  screen = openDocuments();
  org().withholdPermission(org().userByAccount("alice")->id, docid("Alice/Documents"), 8);
  for (const char* item : {"拍摄上传", "上传照片/视频"}) {
    clearNotices();
    chooseInMenu(item);
    EXPECT_EQ(notices(), std::vector<std::string>{"上传失败，您的访问权限不足|哭脸"}) << item;
    EXPECT_FALSE(presentedOver(screen)) << item;
  }
  EXPECT_FALSE(store->isTakePhoto());
  auto checks = server().korp().requestsFor("/perm1", "check");
  ASSERT_EQ(checks.size(), 2u);
  for (const auto& c : checks) {
    EXPECT_EQ(c.json["docid"].stringValue(), docid("Alice/Documents"));
    EXPECT_EQ(c.json["perm"].integerValue(), 8);
  }
}

// An upload right answered with the server's error object, or with no
// numeric "result", opens no picker: the check tells the first in the
// upload's words, the second tells nothing.
TEST_F(MoreMenuTest, AnUploadRightThatIsNoGrantOpensNoPicker) {
  screen = openDocuments();
  const struct {
    const char* what;
    ns::Value answer;
    std::vector<std::string> told;
  } cases[] = {
      {"the server's error object", ns::Value(ns::Dictionary{{"errcode", 404006}, {"errmsg", "gone"}}),
       {"notice:上传失败，目标文件夹不存在|哭脸"}},
      {"no numeric result", ns::Value(ns::Dictionary{{"result", "0"}}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server().korp().failWith("/perm1", "check", 200, c.answer);
    clearNotices();
    performer->calls.clear();
    chooseInMenu("上传照片/视频");
    EXPECT_EQ(reports(), c.told);
    EXPECT_TRUE(notices().empty()) << "nothing in the screen's own words";
    EXPECT_FALSE(presentedOver(screen));
  }
  EXPECT_EQ(server().korp().requestsFor("/perm1", "check").size(), 2u);
}

TEST_F(MoreMenuTest, TheSpreadsheetOpensTheAnsweredAddressUnderTheOverlay) {
  screen = openDocuments();
  // After the listings' configuration load, which knows no spreadsheet.
  idle();
  store->setEnable_dirozorododuFlag(true);
  const std::string address = "https://sheets.example.test/open?code=abc";
  server().korp().answerJSON("/auth1", "getextappinfo",
                             ns::Value(ns::Dictionary{{"value", ns::Dictionary{{"url", address}}}}));
  chooseInMenu("在线表格");
  idle();
  EXPECT_EQ(server().korp().requestsFor("/auth1", "getextappinfo").size(), 1u);
  EXPECT_EQ(ui::Application::sharedApplication().openedURLs(), std::vector<std::string>{address});
  ui::Automation::finishAnimations();
  EXPECT_FALSE(overlayShows(screen));
  EXPECT_TRUE(screen->getExtAppInfoRequest());
}

TEST_F(MoreMenuTest, ASpreadsheetAnswerWithoutAnAddressOrOfflineOpensNothingAndIsTold) {
  screen = openDocuments();
  idle();
  store->setEnable_dirozorododuFlag(true);
  server().korp().answerJSON("/auth1", "getextappinfo", ns::Value(ns::Dictionary{{"value", ns::Dictionary{}}}));
  chooseInMenu("在线表格");
  idle();
  ui::Automation::finishAnimations();
  EXPECT_FALSE(overlayShows(screen));
  EXPECT_TRUE(ui::Application::sharedApplication().openedURLs().empty());
  // Nothing opened: the person is told.
  EXPECT_EQ(notices(), std::vector<std::string>{"服务器状态异常，请稍后重试|哭脸"});

  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  clearNotices();
  store->setEnable_dirozorododuFlag(true);
  chooseInMenu("在线表格");
  idle();
  EXPECT_EQ(notices(), std::vector<std::string>{"网络连接失败|哭脸"});
  EXPECT_EQ(server().korp().requestsFor("/auth1", "getextappinfo").size(), 1u) << "no second request offline";
}

}  // namespace
}  // namespace browsertest

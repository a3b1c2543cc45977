// The old browser's more menu on the local Corvane: its items by the
// server's switch, closing it, the new folder's name rules (244 UTF-16
// units; messages after the dialog has gone, nothing sent) and its request,
// the create right and the privacy answers in front of the pickers, and
// the online spreadsheet's address by its scheme.
#include "common/views/MyDefineView.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/screens/pickers/openAssetsPickerController.h"
#include "oldgen/screens/pickers/yvImagePickerViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/media/CaptureDevice.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"
#include "tests/support/NewFolderAnswers.h"

namespace oldbrowsertest {
namespace {

// Works the old browser's more menu through its buttons and dialogs, then reads what came of it:
// recorded requests, notices, presented pickers, alerts and opened addresses. SetUp opens Alice's
// Documents; chooseInMenu opens the menu and taps a title, and newFolder builds on it to fill in
// the name dialog. The store, the device settings and the privacy answers are shared by the
// process, so SetUp puts them in a known state and TearDown puts them back. Time is the test
// clock's, which a test must advance itself before a new folder's name is judged or sent.
class OldMoreMenuTest : public OldBrowserFixture {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    // Kept before a test can change the system version; TearDown sets this copy again.
    deviceBefore_ = ns::DeviceSettings::current();
    server().addPermissionAndMessageResources();
    store->setEnable_dirozorododuFlag(false);
    store->setIsTakePhoto(false);
    ui::Application::sharedApplication().clearOpenedURLs();
    SingleAlertView::sharedAlertView()->dismiss();
    media::CaptureDevice::reset();
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    screen = openByTaps({"Alice", "Documents"});
    idle();
    // Notices raised while the level was opening count as seen, so newNotices starts with those of
    // the test itself.
    seen_ = notices().size();
  }
  void TearDown() override {
    store->setEnable_dirozorododuFlag(false);
    store->setIsDeleting(false);
    // TearDown also runs when SetUp failed half way, so the screen and its menu may be missing
    // here.
    if (screen && screen->myDefineMenuView() && screen->myDefineMenuView()->pullDownMenuView())
      screen->myDefineMenuView()->pullDownMenuView()->removeFromSuperview();
    if (screen && presented()) presented()->dismissViewControllerAnimated_completion(false, nullptr);
    SingleAlertView::sharedAlertView()->dismiss();
    media::CaptureDevice::reset();
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    ns::DeviceSettings::set(deviceBefore_);
    OldBrowserFixture::TearDown();
  }
  // Until no request or queued work is live.
  static void idle() { ui::Automation::settleTransfers(); }
  // What the screen's chain presents (its stack presents for it).
  std::shared_ptr<ui::ViewController> presented() const {
    if (auto shown = screen->presentedViewController()) return shown;
    auto stack = screen->navigationController();
    return stack ? stack->presentedViewController() : nullptr;
  }
  // Hands out the notices since the last call and moves the mark: with 3 seen and 5 in the list it
  // returns the last two, and a second call at once returns none. The list must not shrink below
  // the mark, or the start of the range would lie past its end.
  std::vector<std::string> newNotices() {
    const auto all = notices();
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return out;
  }
  // The same call closes a menu that is already open, so chooseInMenu and newFolder must start
  // with the menu closed.
  void openMenu() {
    screen->moreButtonItemTapped(screen->listMenuButton());
    ui::Automation::settle();
  }
  // Empty when no menu is on screen: a menu object whose view has no superview counts as closed.
  // The titles come in the order of the list below, not in the order on screen.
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
    // The choice may queue its work on the main loop once the menu has gone, so the loop is
    // drained after the animations and before settling.
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }
  // Returns as soon as "新建" is pressed. The refusal or the request follows 0.6 s later, so the
  // caller must advance the clock before looking for either.
  void newFolder(const std::string& name) {
    chooseInMenu("新建文件夹");
    auto alert = SingleAlertView::sharedAlertView()->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), std::optional<std::string>("新建文件夹"));
    ASSERT_EQ(alert->alertViewStyle(), ui::AlertViewStyle::PlainTextInput);
    EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "");
    alert->textFieldAtIndex(0)->setText(name);
    ui::ListAutomation::pickAlertButton("新建");
    ns::RunLoop::main().drain();
  }
  // Reads the requests that were sent, not the folders that exist, so a create the server refused
  // is listed too.
  std::vector<std::string> createdNames() {
    std::vector<std::string> out;
    for (const auto& r : server().vlsp().requestsFor("/dir", "create")) out.push_back(r.json["name"].stringValue());
    return out;
  }
  // Gives "title/message" with a missing part left empty, so an empty string means that no alert
  // is on screen.
  std::string alertShown() {
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(
        ui::Automation::findOrNull(ui::ViewQuery::className("AlertView")));
    return alert ? alert->title().value_or("") + "/" + alert->message().value_or("") : std::string();
  }

  std::shared_ptr<yvCategoryTableViewController> screen;

 private:
  std::size_t seen_ = 0;
  ns::DeviceSettings deviceBefore_;
};

TEST_F(OldMoreMenuTest, ThreeItemsOrFourWithTheSwitchAndASecondTapClosesTheMenu) {
  openMenu();
  EXPECT_EQ(menuTitles(), (std::vector<std::string>{"新建文件夹", "拍摄上传", "上传照片/视频"}));
  screen->moreButtonItemTapped(screen->listMenuButton());
  ui::Automation::finishAnimations();
  EXPECT_TRUE(menuTitles().empty());

  idle();
  store->setEnable_dirozorododuFlag(true);
  openMenu();
  EXPECT_EQ(menuTitles(), (std::vector<std::string>{"新建文件夹", "拍摄上传", "上传照片/视频", "在线表格"}));
  // A tap outside the rows (index 10) runs nothing; the screen forgets the menu.
  ui::Automation::tap(screen->myDefineMenuView()->pullDownMenuView());
  ui::Automation::finishAnimations();
  EXPECT_FALSE(screen->myDefineMenuView());
  // Opening the menu, closing it and tapping beside its rows ask for no right; that waits for a
  // choice.
  EXPECT_TRUE(server().korp().requestsFor("/perm1", "check").empty());

  // The more button of the navigation bar opens it as well.
  ui::Automation::tap(screen->listMenuButton());
  ui::Automation::settle();
  EXPECT_EQ(menuTitles().size(), 4u);

  // The view and the screen's pointer to it are both cleared by hand, so the next call would open
  // a menu if it were not for the delete. A pointer found afterwards could then come from that
  // call alone.
  screen->myDefineMenuView()->pullDownMenuView()->removeFromSuperview();
  screen->setMyDefineMenuView(nullptr);
  store->setIsDeleting(true);
  openMenu();
  EXPECT_FALSE(screen->myDefineMenuView()) << "ignored during a delete";
}

TEST_F(OldMoreMenuTest, RefusedNamesAreToldAfterTheDialogAndSentNamesGoAsTyped) {
  // U+1F600 takes two UTF-16 units.
  const std::string grin = "\xF0\x9F\x98\x80";
  // The limit counts UTF-16 units: 242 letters and the two units of the face make 244 and are
  // sent, 243 and two make 245 and are refused. A count of code points would give 244 for the
  // second and let it through.
  struct Case {
    const char* label;
    std::string typed;
    std::string refusal;  // "alert:<message>", "toast:<text>", or empty: sent
  } cases[] = {
      {"empty", "", "alert:名称不能为空"},
      {"244 units with a surrogate pair", std::string(242, 'n') + grin, ""},
      {"245 units with a surrogate pair", std::string(243, 'n') + grin, "toast:文件夹名长度不能大于244个字符"},
      {"trailing dot", "plans.", "alert:文件夹名称不能以\".\"结尾"},
      {"leading and inner dots", ".plan.s", ""},
      {"spaces kept", "  q3  ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // createdNames reads the whole record, so names sent in earlier rounds must go first.
    server().vlsp().clearRequests();
    newFolder(c.typed);
    EXPECT_TRUE(newNotices().empty());
    EXPECT_FALSE(SingleAlertView::sharedAlertView()->alert()) << "the dialog has gone";
    EXPECT_TRUE(createdNames().empty()) << "nothing before 0.6 s";
    // Steps over the wait between the dialog's closing and the answer to the name. The three
    // checks above must come before it, as they describe the time in which nothing has happened
    // yet.
    ns::Clock::advance(0.6);
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    // rfind with position 0 matches at the start alone, so this tests for a prefix. Both prefixes
    // are six characters long, which is why substr(6) leaves the bare text in either branch.
    if (c.refusal.rfind("alert:", 0) == 0) {
      EXPECT_EQ(alertShown(), "创建文件夹失败/" + c.refusal.substr(6));
      EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), std::vector<std::string>{"确定"});
      ui::ListAutomation::pickAlertButton("确定");
    } else if (c.refusal.rfind("toast:", 0) == 0) {
      EXPECT_EQ(newNotices(), std::vector<std::string>{c.refusal.substr(6) + "|哭脸"});
    }
    // Lets a request that should not have gone arrive, so that an empty record below means
    // something.
    idle();
    if (!c.refusal.empty()) {
      EXPECT_TRUE(createdNames().empty());
      continue;
    }
    // Fatal on a mismatch, because the first request is read by index next. The comparison is
    // exact, so "  q3  " must arrive with its spaces.
    ASSERT_EQ(createdNames(), std::vector<std::string>{c.typed});
    auto sent = server().vlsp().requestsFor("/dir", "create");
    EXPECT_EQ(sent[0].json["docid"].stringValue(), docid("Alice/Documents"));
    EXPECT_EQ(sent[0].json["ondup"].stringValue(), "2");
    waitForListing(screen);
    const std::vector<std::string> listed = names(screen);
    EXPECT_NE(std::find(listed.begin(), listed.end(), c.typed), listed.end()) << "the listing brings it";
    EXPECT_EQ(top(), screen) << "the browser stays";
  }
}

// Any 200 makes the folder and lists the level again, its body not read;
// the server's error object under 200 is a refusal, told by the create
// request's check as a page is and a 201, and the level is not listed again
// for a folder the server never made.
TEST_F(OldMoreMenuTest, OnlyA200ThatIsNoRefusalListsTheLevelAgainAndARefusalUnder200IsTold) {
  idle();
  // The shared check runs the rounds and calls back for what is particular to this browser. The
  // create closure goes past the 0.6 s and idles, so the request is out when it returns.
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
                        .dismissAlert = [] { SingleAlertView::sharedAlertView()->dismiss(); }});
}

// The create right first; then each picker as the privacy answers allow.
TEST_F(OldMoreMenuTest, ThePickersOpenAfterTheCreateRightAndShowTheirPrivacyAlerts) {
  chooseInMenu("拍摄上传");
  auto camera = std::dynamic_pointer_cast<yvImagePickerViewController>(presented());
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->sourceType(), ui::ImagePickerControllerSourceType::Camera);
  EXPECT_EQ(store->imagePicker(), camera);
  EXPECT_TRUE(store->isTakePhoto());
  EXPECT_EQ(alertShown(), "");
  // The picker is closed and the store's flag lowered by hand, so that what the next choice shows
  // is its own doing.
  camera->dismissViewControllerAnimated_completion(false, nullptr);
  store->setIsTakePhoto(false);

  // Camera refused: the picker behind the alert, "取消" takes it away.
  media::CaptureDevice::setAuthorizationStatus(media::kMediaTypeVideo, media::AuthorizationStatus::Denied);
  chooseInMenu("拍摄上传");
  EXPECT_TRUE(std::dynamic_pointer_cast<yvImagePickerViewController>(presented()));
  EXPECT_EQ(alertShown(), "无法打开相机/请在设备的“设置-隐私-相机”选项中，允许Corvane访问你的相机。");
  ui::ListAutomation::pickAlertButton("取消");
  ui::Automation::finishAnimations();
  EXPECT_FALSE(presented());

  chooseInMenu("上传照片/视频");
  auto album = std::dynamic_pointer_cast<openAssetsPickerController>(presented());
  ASSERT_TRUE(album);
  EXPECT_EQ(album->maximumNumberOfSelection(), 100000);
  EXPECT_EQ(album->assetsFilter(), AssetsFilter::AllAssets);
  // The screen is cast up to the delegate type so that both sides of the comparison are pointers
  // to the same base.
  EXPECT_EQ(album->assetsPickerDelegate(), std::static_pointer_cast<openAssetsPickerControllerDelegate>(screen));
  EXPECT_EQ(store->assetsPickerController(), album);
  EXPECT_EQ(alertShown(), "");
  album->dismissViewControllerAnimated_completion(false, nullptr);
  ui::Automation::finishAnimations();

  // Photos refused: the picker covered white under its top 64 points.
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Denied);
  chooseInMenu("上传照片/视频");
  album = std::dynamic_pointer_cast<openAssetsPickerController>(presented());
  ASSERT_TRUE(album);
  // One matching subview is enough; the others may have any frame and colour.
  bool covered = false;
  for (const auto& v : album->view()->subviews())
    covered |= v->frame().minY() == 64 && v->backgroundColor() == ui::Color::whiteColor();
  EXPECT_TRUE(covered);
  EXPECT_EQ(alertShown(), "无法打开相册/请在设备的“设置-隐私-照片”选项中，允许Corvane访问你的相册。");
  // Four choices, four checks: the right is asked for again each time, also when the privacy
  // answer then refuses the camera or the photos.
  EXPECT_EQ(server().korp().requestsFor("/perm1", "check").size(), 4u);
}

TEST_F(OldMoreMenuTest, WithoutTheCreateRightNeitherPickerOpens) {
  // 8 is the same permission number that the checks below must carry, so it is this right that the
  // server denies.
  org().withholdPermission(org().userByAccount("alice")->id, docid("Alice/Documents"), 8);
  for (const char* item : {"拍摄上传", "上传照片/视频"}) {
    SCOPED_TRACE(item);
    chooseInMenu(item);
    EXPECT_EQ(newNotices(), std::vector<std::string>{"上传失败，您的访问权限不足|哭脸"});
    EXPECT_FALSE(presented());
  }
  // The flag rises when the camera opens after a granted right, as the test above shows; a refusal
  // must come before that.
  EXPECT_FALSE(store->isTakePhoto());
  auto checks = server().korp().requestsFor("/perm1", "check");
  // One check for each item: the first refusal is not remembered in place of asking again for the
  // second.
  ASSERT_EQ(checks.size(), 2u);
  for (const auto& c : checks) {
    EXPECT_EQ(c.json["docid"].stringValue(), docid("Alice/Documents"));
    EXPECT_EQ(c.json["perm"].integerValue(), 8);
  }
}

// An upload right answered with the server's error object, or with no
// numeric "result", opens no picker: the check tells the first in the
// upload's words, the second tells nothing.
TEST_F(OldMoreMenuTest, AnUploadRightThatIsNoGrantOpensNoPicker) {
  // Both answers come under status 200, so the status cannot tell them from a grant. The second
  // holds the text "0" where a number belongs; a reading that turned text into numbers would take
  // it for 0.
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
    // Emptied so that reports() speaks of this round alone.
    performer->calls.clear();
    chooseInMenu("上传照片/视频");
    EXPECT_EQ(reports(), c.told);
    EXPECT_TRUE(newNotices().empty()) << "nothing in the screen's own words";
    EXPECT_FALSE(presented());
  }
  EXPECT_EQ(server().korp().requestsFor("/perm1", "check").size(), 2u);
}

// The status bar shows over the album picker's screens: dark content from
// iOS 13 on; other stacks leave it alone.
TEST_F(OldMoreMenuTest, TheAlbumPickerShowsTheStatusBarDarkFromIOS13) {
  auto& app = ui::Application::sharedApplication();
  for (const auto& [version, style] : std::vector<std::pair<std::string, ui::StatusBarStyle>>{
           {"12.4", ui::StatusBarStyle::Default}, {"13.0", ui::StatusBarStyle::DarkContent}}) {
    SCOPED_TRACE(version);
    // The current settings are copied and one field changed, so the two rounds differ in the
    // system version and nothing else.
    ns::DeviceSettings device = ns::DeviceSettings::current();
    device.systemVersion = version;
    ns::DeviceSettings::set(device);
    chooseInMenu("上传照片/视频");
    auto album = std::dynamic_pointer_cast<openAssetsPickerController>(presented());
    ASSERT_TRUE(album);
    // Hidden and light are the opposite of what both rounds expect, so the values read after the
    // push must have been set by it.
    app.setStatusBarHidden(true);
    app.setStatusBarStyle(ui::StatusBarStyle::LightContent);
    album->pushViewController_animated(std::make_shared<ui::ViewController>(), false);
    EXPECT_FALSE(app.isStatusBarHidden());
    EXPECT_EQ(app.statusBarStyle(), style);

    app.setStatusBarHidden(true);
    // The browser's handler is called directly with the browser's own stack. The bar was hidden
    // again just before, so finding it still hidden shows that the call left it alone.
    screen->navigationController_willShowViewController_animated(*screen->navigationController(),
                                                                 std::make_shared<ui::ViewController>(), false);
    EXPECT_TRUE(app.isStatusBarHidden()) << "another stack";
    album->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  }
  // The application object is shared and TearDown does not touch its status bar, so it is set back
  // here.
  app.setStatusBarHidden(false);
  app.setStatusBarStyle(ui::StatusBarStyle::Default);
}

// Only http and https addresses leave the application.
TEST_F(OldMoreMenuTest, TheSpreadsheetOpensOnlyWebAddressesUnderTheOverlay) {
  struct Case {
    const char* address;
    bool opened;
  } cases[] = {
      {"https://sheets.example.test/open?code=abc", true},
      {"http://sheets.example.test/open", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"otherapp://open", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Addresses opened in an earlier round would otherwise still be in the list compared below.
    ui::Application::sharedApplication().clearOpenedURLs();
    // The menu has its fourth item only with this flag, so it must be set before the menu opens.
    store->setEnable_dirozorododuFlag(true);
    server().korp().answerJSON("/auth1", "getextappinfo",
                               ns::Value(ns::Dictionary{{"value", ns::Dictionary{{"url", c.address}}}}));
    chooseInMenu("在线表格");
    idle();
    // An opened address must be the server's, character for character; for the other schemes the
    // list stays empty.
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs(),
              c.opened ? std::vector<std::string>{c.address} : std::vector<std::string>{});
    ui::Automation::finishAnimations();
    // The overlay must go whether or not the address was opened.
    EXPECT_FALSE(overlayShows(screen));
  }
  // The record is not cleared between rounds, so five requests for five addresses show that the
  // refused ones were fetched too: the scheme is judged on the answer.
  EXPECT_EQ(server().korp().requestsFor("/auth1", "getextappinfo").size(), std::size(cases));

  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  store->setEnable_dirozorododuFlag(true);
  chooseInMenu("在线表格");
  idle();
  // The loop above took no notices, so earlier ones may come first in this list; the last is the
  // one for the missing network.
  EXPECT_EQ(newNotices().back(), "网络连接失败|哭脸");
  // The count is still that of the loop, so the offline choice ended before a request was sent.
  EXPECT_EQ(server().korp().requestsFor("/auth1", "getextappinfo").size(), std::size(cases)) << "none offline";
}

}  // namespace
}  // namespace oldbrowsertest

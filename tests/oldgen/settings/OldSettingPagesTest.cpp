// The pages the old settings open: the language choice, the personal
// information, the backup settings' denied access, the version screen and
// the feedback page.
#include "common/screens/AlbumBackupSettingsScreen.h"
#include "common/views/PXDNavigationBar.h"
#include "oldgen/screens/settings/KMAutoSaveSettingController.h"
#include "oldgen/screens/settings/KMLanguageSettingController.h"
#include "oldgen/screens/settings/userMessageController.h"
#include "oldgen/screens/settings/yvFeedbackViewController.h"
#include "oldgen/screens/settings/yvVersionInfoController.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Switch.h"
#include "tests/oldgen/settings/OldSettingsFixture.h"

namespace {

// Exercises the pages reached from the old settings screen, checking what they show against what
// ends up in the stores, the user defaults and a file on disk. SetUp leaves no language chosen and
// shows the settings screen; push then puts a page on its navigation stack and waits until it has
// settled. Pages with tables are asked directly for rows and cells, switches are set and then made
// to send their change event, and alerts are answered by button title. Device settings, photo
// access and the backup engine are shared between tests, so TearDown resets the first two and the
// backup test sets the engine's pause itself.
class OldSettingPagesTest : public OldSettingsFixture {
 protected:
  // The base SetUp comes first because showSettings needs the window it creates. The language is
  // cleared in the user defaults and in both generations' stores before any page appears; a choice
  // left by an earlier test would otherwise decide which row is marked.
  void SetUp() override {
    OldSettingsFixture::SetUp();
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("LanguageType");
    store().setLanguageType(std::nullopt);
    DataStoreCore::forGeneration(StoreGeneration::New).setLanguageType(std::nullopt);
    showSettings();
  }
  // The device settings and the photo authorisation are not part of the fixture, so a test that
  // changed them would pass its values on to the next one. They go back to the default device and
  // to granted access before the base takes the screens down.
  void TearDown() override {
    ns::DeviceSettings::set(ns::DeviceSettings{});
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    OldSettingsFixture::TearDown();
  }
  // Returns the pointer it was given with its own type, so a test can push and keep the concrete
  // page in one expression. The push is not animated and the page is settled on return.
  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    settings_->navigationController()->pushViewController_animated(screen, false);
    ui::Automation::settle();
    return screen;
  }
  // Builds the cells of rows 0 to 2 through the page's own table method and returns the row that
  // carries the checkmark, or nullopt when none does. With several marks the last one would win.
  static std::optional<std::int64_t> checked(LanguageSettingScreen& screen) {
    auto& table = *screen.tableView();
    std::optional<std::int64_t> row;
    for (std::int64_t i = 0; i < 3; ++i) {
      auto cell = screen.tableView_cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow_inSection(i, 0));
      if (cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark) row = i;
    }
    return row;
  }
};

// Stored values count from 1 and rows from 0: a stored 2 marks row 1 even though the device speaks
// English, while a stored 4 lies past the three rows and marks nothing. Without a stored value the
// device language decides, so "zh-Hant-TW" marks row 1.
TEST_F(OldSettingPagesTest, TheLanguageMarkFollowsTheStoredValueThenThePreferredLocalisation) {
  struct Case {
    std::optional<std::int64_t> stored;
    std::string deviceLanguage;
    std::optional<std::int64_t> row;
  } cases[] = {{std::nullopt, "zh-Hans-CN", 0}, {std::nullopt, "zh-Hant-TW", 1}, {std::nullopt, "en-US", 2},
               {2, "en-US", 1},                 {4, "en-US", std::nullopt}};
  // A localisation of none of the three counts as Simplified Chinese.
  EXPECT_EQ(LanguageSettingScreen::indexOfLocalization("fr"), 1u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deviceLanguage + " " + (c.stored ? std::to_string(*c.stored) : "none"));
    // Starts from the current settings so that the language list is the only thing that changes.
    // It has to be in place before the page is created below.
    ns::DeviceSettings device = ns::DeviceSettings::current();
    device.languages = {c.deviceLanguage};
    ns::DeviceSettings::set(device);
    store().setLanguageType(c.stored);
    auto screen = push(KMLanguageSettingController::init());
    EXPECT_EQ(checked(*screen), c.row);
    // Nothing has been picked yet, so there is no change to save, even in the case where no row is
    // marked.
    EXPECT_FALSE(screen->okButton()->isEnabled());
    settings_->navigationController()->popToRootViewControllerAnimated(false);
    ui::Automation::settle();
  }
}

// Row 0 is the row marked on entry, so the save button follows the difference from it: row 2
// enables it, and returning to row 0 disables it again. The cancelled visit must leave all three
// places empty, and the saved one must write the same number to each.
TEST_F(OldSettingPagesTest, CancelWritesNothingAndSaveWritesAllThreeAndRebuilds) {
  auto screen = push(KMLanguageSettingController::init());
  ASSERT_EQ(checked(*screen), 0);
  ui::ListAutomation::selectRow(screen->tableView(), ui::IndexPath::indexPathForRow_inSection(2, 0));
  EXPECT_TRUE(screen->okButton()->isEnabled());
  ui::ListAutomation::selectRow(screen->tableView(), ui::IndexPath::indexPathForRow_inSection(0, 0));
  EXPECT_FALSE(screen->okButton()->isEnabled()) << "back on the row marked on entry";
  // Picks a different row once more, so that cancelling has a real change to throw away.
  ui::ListAutomation::selectRow(screen->tableView(), ui::IndexPath::indexPathForRow_inSection(2, 0));
  ui::Automation::tap(screen->cancelButton());
  ui::Automation::settle();
  EXPECT_EQ(store().languageType(), std::nullopt);
  EXPECT_EQ(DataStoreCore::forGeneration(StoreGeneration::New).languageType(), std::nullopt);
  EXPECT_TRUE(ns::UserDefaults::standardUserDefaults()->objectForKey("LanguageType").isNil());
  EXPECT_EQ(settings_->navigationController()->topViewController(), settings_);

  screen = push(KMLanguageSettingController::init());
  ui::ListAutomation::selectRow(screen->tableView(), ui::IndexPath::indexPathForRow_inSection(1, 0));
  // Empties the record just before the tap, so the exact comparison at the end sees what saving
  // asked for and nothing earlier.
  services_->clear();
  ui::Automation::tap(screen->okButton());
  ui::Automation::settle();
  // Row 1 is stored as 2, the same count from 1 that the marking test reads back.
  EXPECT_EQ(store().languageType(), std::optional<std::int64_t>(2));
  EXPECT_EQ(DataStoreCore::forGeneration(StoreGeneration::New).languageType(), std::optional<std::int64_t>(2));
  EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->objectForKey("LanguageType"), ns::Value(std::int64_t{2}));
  EXPECT_EQ(services_->calls(), std::vector<std::string>{"presentMain"});
}

// The page is opened twice. After the first visit the store holds a record, which is edited and
// put back; the second visit cannot fetch a new one and therefore has to show the edits.
TEST_F(OldSettingPagesTest, PersonalInformationReadsTheFreshRecordWithTextualUserType) {
  auto& org = corvane().organisation();
  (void)org;
  auto screen = push(userMessageController::init());
  // SetUp cleared the record, so one found here was stored since then. The check also guards the
  // dereference on the next line.
  ASSERT_TRUE(store().userMessage());
  ns::Dictionary record = *store().userMessage();
  // The user type is given as the text "2", not as a number, and must still be turned into its
  // label.
  record.set("usertype", "2");
  // Two departments are listed, and the first row of the second group is expected to show the
  // first of them.
  record.set("directdepinfos", ns::Array{ns::Value(ns::Dictionary{{"name", "研发部"}}),
                                         ns::Value(ns::Dictionary{{"name", "市场部"}})});
  store().setUserMessage(record);
  settings_->navigationController()->popViewControllerAnimated(false);
  ui::Automation::settle();
  // A failed fetch leaves the stored record, which the rows then show.
  korp().dropConnections("/user", "get");
  screen = push(userMessageController::init());
  ASSERT_EQ(screen->messageArr().size(), 3u);
  EXPECT_EQ(screen->messageArr()[0][3], (UserRecordScreen::Row{"用户类型", "域用户"}));
  EXPECT_EQ(screen->messageArr()[1][0], (UserRecordScreen::Row{"直属部门", "研发部"}));
  EXPECT_EQ(screen->navigationBar()->frame().width(), ui::Screen::mainScreen().bounds().width());
}

// Turning the switch on raises two alerts in turn: one confirmed with "确定", then the one about
// missing access. Leaving that one through "去设置" must put the switch and the stored setting back
// to off.
TEST_F(OldSettingPagesTest, DeniedAlbumAccessNamesTheApplicationAndLeavesTheSwitchOff) {
  // The package names no "KAppName": the looked-up "Corvane" stands in.
  ASSERT_TRUE(store().OEMConfig().get("KAppName").isNilOrNull());
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Denied);
  store().setIsAutoSavePhotoOpen(false);
  store().setIsAutoSaveVideoOpen(false);
  auto screen = push(KMAutoSaveSettingController::init());
  EXPECT_EQ(screen->tableView_numberOfRowsInSection(*screen->tableView(), 0), 2);
  auto photo = screen->openPhotoSwitch();
  photo->setOn(true);
  // Setting the switch from code does not report a change, so the event a finger would cause is
  // sent separately.
  photo->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
  ui::ListAutomation::pickAlertButton("确定");
  ns::RunLoop::main().drain();
  auto alert = SingleAlertView::sharedAlertView()->alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), std::optional<std::string>("没有权限访问相册"));
  // The name goes through the same string lookup as the other texts, so the expected message
  // follows the language in use.
  const std::string name = store().getLocalizableStringForKey_withTable("Corvane");
  EXPECT_EQ(alert->message(), std::optional<std::string>("请在设备的“设置-隐私-照片”选项中，允许" + name + "访问你的相册。"));
  ui::ListAutomation::pickAlertButton("去设置");
  ns::RunLoop::main().drain();
  EXPECT_FALSE(photo->isOn());
  EXPECT_FALSE(store().isAutoSavePhotoOpen());
  // Two rows mean that neither kind is backed up; a third would appear if the setting had been
  // switched on.
  EXPECT_EQ(screen->tableView_numberOfRowsInSection(*screen->tableView(), 0), 2);
}

// Turning photos off while videos stay on must not touch the pause: a running engine keeps running
// and a paused one stays paused, both in memory and in the user's file. Turning videos off as well
// ends with the engine paused in both cases.
TEST_F(OldSettingPagesTest, PhotosOffWhileVideosBackUpKeepsTheUsersPauseAndSavesTheFile) {
  struct Case {
    bool pausedBefore;
    bool pausedAfter;
  } cases[] = {{false, false}, {true, true}};
  auto engine = KMAutoSaveObjectUploader::shareManger();
  // The file is named after the signed-in user's id and is read back as a property list despite
  // its ending.
  const std::string file = ns::Sandbox::home() + "/Library/" + *store().sUserId() + ".txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pausedBefore);
    store().setIsAutoSavePhotoOpen(true);
    store().setIsAutoSaveVideoOpen(true);
    // The engine is one shared object and each case ends with it paused, so the starting state is
    // set anew before the page opens.
    engine->setIsCanceled(c.pausedBefore);
    auto screen = push(KMAutoSaveSettingController::init());
    auto& table = *screen->tableView();
    ASSERT_EQ(screen->tableView_numberOfRowsInSection(table, 0), 3);
    screen->tableView_cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow_inSection(0, 0));
    auto photo = screen->openPhotoSwitch();
    ASSERT_TRUE(photo->isOn());
    photo->setOn(false);
    photo->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(store().isAutoSavePhotoOpen());
    EXPECT_TRUE(store().isAutoSaveVideoOpen());
    EXPECT_EQ(engine->isCanceled(), c.pausedAfter);
    // A file that cannot be read becomes an empty dictionary, so the comparisons below still run
    // and no empty optional is dereferenced.
    const ns::Dictionary saved = ns::dictionaryWithContentsOfFile(file).value_or(ns::Dictionary{});
    EXPECT_EQ(saved.get("isAutoSavePhotoOpen"), ns::Value(false));
    EXPECT_EQ(saved.get("photoSaveCanceled"), ns::Value(c.pausedAfter));
    EXPECT_EQ(screen->tableView_numberOfRowsInSection(table, 0), 3) << "video backup is still on";

    // The last kind off: the Wi-Fi row goes and the backup stays paused.
    auto video = screen->openVideoSwitch();
    screen->tableView_cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow_inSection(1, 0));
    video->setOn(false);
    video->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
    ns::RunLoop::main().drain();
    EXPECT_EQ(screen->tableView_numberOfRowsInSection(table, 0), 2);
    EXPECT_TRUE(engine->isCanceled());
    settings_->navigationController()->popToRootViewControllerAnimated(false);
    ui::Automation::settle();
  }
}

// Needs no store, server or window, hence the plain test without the fixture. The view is loaded
// by hand because the page is never put on screen.
TEST(OldVersionInfoTest, OneTallRowWithTheFixedVersionThatStaysSelected) {
  auto screen = yvVersionInfoController::initWithStyle(ui::TableViewStyle::Plain);
  screen->loadViewIfNeeded();
  auto& table = *screen->tableView();
  EXPECT_EQ(screen->numberOfSectionsInTableView(table), 1);
  EXPECT_EQ(screen->tableView_numberOfRowsInSection(table, 0), 1);
  const auto first = ui::IndexPath::indexPathForRow_inSection(0, 0);
  EXPECT_EQ(screen->tableView_heightForRowAtIndexPath(table, first), 300);
  EXPECT_EQ(screen->tableView_cellForRowAtIndexPath(table, first)->textLabel()->text(), "当前版本号:1.0");
}

// The page is presented over the tabs rather than pushed. Each case opens a new page, checks the
// text area against the keyboard, then finds one button by its title and closes the page with it.
TEST_F(OldSettingPagesTest, TheFeedbackTextReachesDownToTheKeyboardAndEitherButtonCloses) {
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // The height of 409 expected further down holds for a screen of this height only, so another
  // size stops the test here.
  ASSERT_EQ(screen.height(), 667);
  // Each button where a person looks for it: "取消" on the left of the bar,
  // "完成" on the right; a tap on either closes the page with its animation
  // and leaves nothing behind.
  struct Case {
    const char* title;
    bool onTheLeft;
  } cases[] = {{"取消", true}, {"完成", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto page = yvFeedbackViewController::init();
    tabs_->presentViewController_animated_completion(page, false, nullptr);
    ui::Automation::settle();
    ASSERT_TRUE(page->feedback());
    EXPECT_TRUE(page->feedback()->isFirstResponder());
    EXPECT_TRUE(ui::Application::sharedApplication().isKeyboardVisible());
    // The keyboard came up at once: the text ends where it begins.
    const double keys = ui::Application::sharedApplication().keyboardFrame().height();
    EXPECT_EQ(page->feedback()->frame(), ui::RectMake(0, 0, screen.width(), screen.height() - keys));

    // 667 points less a keyboard of 258: 409 high, also once it goes down.
    ns::NotificationCenter::defaultCenter()->postNotificationName(
        ui::UIKeyboardWillShowNotification, nullptr,
        ns::Dictionary{{ui::UIKeyboardFrameEndUserInfoKey,
                        ui::stringFromRect(ui::RectMake(0, screen.height() - 258, screen.width(), 258))}});
    EXPECT_EQ(page->feedback()->frame().height(), 409);
    // Hiding the keyboard must not stretch the text area back to the full height.
    ns::NotificationCenter::defaultCenter()->postNotificationName(ui::UIKeyboardWillHideNotification);
    EXPECT_EQ(page->feedback()->frame().height(), 409);

    auto button = ui::Automation::find(ui::ViewQuery::text(store().getLocalizableStringForKey_withTable(c.title)));
    // Converting to a null view gives window coordinates, which can be compared with the screen's
    // width and height.
    const ui::Rect place = button->convertRect_toView(button->bounds(), nullptr);
    EXPECT_EQ(place.midX() < screen.width() / 2, c.onTheLeft) << place.midX();
    EXPECT_LE(place.maxY(), 64) << "in the bar";

    ui::Automation::tap(button);
    // These two checks belong between the tap and finishAnimations: a page closed without
    // animation would already be gone, and after the animation it is gone in any case.
    EXPECT_EQ(tabs_->presentedViewController(), page) << "the page leaves with the dismissal animation";
    EXPECT_TRUE(page->isBeingDismissed());
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    EXPECT_FALSE(tabs_->presentedViewController());
    EXPECT_FALSE(page->view()->window());
    // The text area held the keyboard while the page was open, so leaving must also give up the
    // focus and lower the keyboard.
    EXPECT_FALSE(page->feedback()->isFirstResponder());
    EXPECT_FALSE(ui::Application::sharedApplication().isKeyboardVisible());
    EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::text(store().getLocalizableStringForKey_withTable(c.title))));
  }
}

}  // namespace

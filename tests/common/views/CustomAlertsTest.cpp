// The retained two-button alert, the alert with an option check box, the
// name-too-long alert with its manual link and the rename dialogs: their
// boxes by device and host, and what a person's taps report.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/views/MyDefineRenameView.h"
#include "common/views/PXDCreateFileNameLongerAlertView.h"
#include "common/views/PXDMyDefineAlertView.h"
#include "common/views/PXDMyDefineRenameView.h"
#include "common/views/PXDRetainAlertView.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/TempDir.h"

namespace {

using viewtest::ScreenTest;

// Looks at the box's direct subviews and not deeper, and takes the first view with the tag. The
// result is null when there is none, and also when that view is not a button.
std::shared_ptr<ui::Button> buttonWithTag(const ui::View& box, std::int64_t tag) {
  for (const auto& v : box.subviews())
    if (v->tag() == tag) return std::dynamic_pointer_cast<ui::Button>(v);
  return nullptr;
}

class CustomAlertsTest : public ScreenTest {};

// ---- retained alert

TEST_F(CustomAlertsTest, TheRetainedAlertStaysUpAndReportsEveryTap) {
  // The index follows the button's role and not its position: cancel is 0 and the other is 1, even
  // when the other button stands alone. The last row taps "立即更新" twice and expects 1 both times.
  struct Case {
    std::optional<std::string> cancel, other;
    std::vector<std::pair<std::string, std::int64_t>> taps;  // title, index reported
  } cases[] = {
      {"取消", "更新", {{"更新", 1}, {"取消", 0}}},
      {"退出", std::nullopt, {{"退出", 0}}},
      {std::nullopt, "立即更新", {{"立即更新", 1}, {"立即更新", 1}}},
  };
  auto alert = PXDRetainAlertView::sharedAlertView();
  for (const auto& c : cases) {
    std::vector<std::int64_t> heard;
    alert->creatRetainAlertView_title_message_cancelButtonTitle_otherButtonTitle_block(
        rootView(), "版本更新", "发现新版本", c.cancel, c.other, [&](std::int64_t i) { heard.push_back(i); });
    auto box = alert->whiteView();
    EXPECT_EQ(box->alpha(), 0.92);
    EXPECT_EQ(box->layer().cornerRadius, 10);
    // True when one of the two titles is missing; the line below then picks the button that
    // exists.
    bool single = !(c.cancel && c.other);
    auto only = c.cancel ? alert->cancelButton() : alert->otherButton();
    if (single) {
      // A single button spans the full 280 of the box. Two buttons share it at 140 each, so the
      // second starts at x = 140.
      EXPECT_EQ(only->frame().width(), 280);
      // The tag is 1300 plus the index the button reports.
      EXPECT_EQ(only->tag(), c.cancel ? 1300 : 1301);
      // A lone cancel button is drawn in a regular font and a lone other button in bold.
      EXPECT_EQ(only->titleLabel()->font()->isBold(), !c.cancel.has_value());
    } else {
      EXPECT_EQ(alert->cancelButton()->frame().width(), 140);
      EXPECT_EQ(alert->otherButton()->frame().minX(), 140);
    }
    std::vector<std::int64_t> expected;
    for (const auto& [title, index] : c.taps) {
      // A tap neither closes the alert nor uses up its callback, so the same box can take all the
      // taps of a row.
      ui::Automation::tap(ui::ViewQuery::text(title));
      expected.push_back(index);
    }
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(box->superview(), rootView());  // still up
    // Removing the alert is the caller's task. Since the instance is shared, each row takes its
    // box down before the next is built.
    alert->dismissAlertView();
    EXPECT_EQ(box->superview(), nullptr);
    EXPECT_EQ(alert->grayView()->superview(), nullptr);
    EXPECT_EQ(heard, expected);  // no callback on dismissal
  }
}

// The width depends on the device and not on the host: a phone gets 280 even with a host of 414,
// and a pad gets 300 even with a host of 320.
TEST_F(CustomAlertsTest, TheRetainedAlertGrowsWithItsMessageAndTakesTheDevicesWidth) {
  auto alert = PXDRetainAlertView::sharedAlertView();
  std::string longMessage;
  for (int i = 0; i < 12; ++i) longMessage += "新版本修复了若干问题并提升了稳定性。";
  struct Case {
    bool pad;
    double hostWidth;
    double W;
  } cases[] = {{false, 320, 280}, {false, 414, 280}, {true, 320, 300}, {true, 1024, 300}};
  for (const auto& c : cases) {
    auto host = showHost(c.pad, c.hostWidth, 736, 600);
    alert->creatRetainAlertView_title_message_cancelButtonTitle_otherButtonTitle_block(host, "提示", "短", "取消",
                                                                                    "确定", nullptr);
    // The height for a one-character message, taken in the same host and at the same width, so the
    // growth checked below can come from the message alone.
    double shortHeight = alert->whiteView()->frame().height();
    EXPECT_EQ(alert->whiteView()->frame().width(), c.W);
    // Creates again without dismissing the first alert. From here on the accessors return the new
    // box and its parts, so they are read afresh.
    alert->creatRetainAlertView_title_message_cancelButtonTitle_otherButtonTitle_block(host, "提示", longMessage,
                                                                                    "取消", "确定", nullptr);
    auto box = alert->whiteView();
    EXPECT_EQ(box->frame().width(), c.W);
    EXPECT_GT(box->frame().height(), shortHeight);
    // The buttons sit 20 below the message's measured bottom.
    // The message: 14-point regular, centred, on as many lines as it takes,
    // in the box's width less 40.
    const auto message = alert->messageLabel();
    // The label and its font are pointers that the checks below follow, so a missing one ends the
    // test here.
    ASSERT_TRUE(message && message->font());
    EXPECT_EQ(message->font()->pointSize(), 14);
    EXPECT_FALSE(message->font()->isBold());
    EXPECT_EQ(message->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(message->numberOfLines(), 0);
    EXPECT_EQ(message->frame().width(), c.W - 40);
    EXPECT_EQ(message->text(), longMessage);
    // The label's frame is relative to the content view, so 20 is added to turn it into the box's
    // coordinates. If the label ended at 300, its bottom would be 320 in the box and the buttons
    // would start at 340.
    double messageBottom = alert->messageLabel()->frame().maxY() + 20;  // in the content view at y 20
    EXPECT_EQ(alert->cancelButton()->frame().minY(), messageBottom + 20);
    EXPECT_EQ(box->frame().height(), alert->cancelButton()->frame().maxY());
    EXPECT_EQ(box->center(), host->center());
  }
}

// ---- the option check box

TEST_F(CustomAlertsTest, TheCheckBoxAnswersWithTheButton) {
  struct Case {
    // Just the number of entries matters, as each one becomes a tap on the same check box; the
    // words are there for the reader. Two taps bring it back to unticked.
    std::vector<std::string> tapsBefore;  // check box taps
    std::string button;
    bool selected;
    std::int64_t buttonIndex;
  } cases[] = {
      {{}, "确定", false, 1},
      {{"tick", "untick"}, "确定", false, 1},
      {{"tick"}, "取消", true, 0},
  };
  // Runs the rows for both generations through their common core, so a change to one that alters
  // its answers fails here.
  for (bool oldGeneration : {false, true}) {
    for (const auto& c : cases) {
      std::shared_ptr<MyDefineAlertViewCore> alert;
      if (oldGeneration)
        alert = MyDefineAlertView::sharedAlertView();
      else
        alert = PXDMyDefineAlertView::sharedAlertView();
      int calls = 0;
      bool selected = false;
      // Start at -1 so that the 0 expected for the option, and for "取消", has to come from the
      // callback.
      std::int64_t option = -1, index = -1;
      std::shared_ptr<ui::View> reported;
      alert->createAlertSuperview_Title_message_optionsButtonTitle_otherButtonTitle_block(
          window, "提示", "您确定要移动文件夹\"a\"吗？", {"之后所有的相同操作执行此操作"}, {"取消", "确定"},
          [&](const std::shared_ptr<ui::View>& v, bool s, std::int64_t o, std::int64_t i) {
            reported = v;
            selected = s;
            option = o;
            index = i;
            ++calls;
          });
      // Creating fills alertView() but leaves it without a superview; show() puts it on screen.
      EXPECT_EQ(alert->alertView()->superview(), nullptr);  // built, not shown
      alert->show();
      for (std::size_t i = 0; i < c.tapsBefore.size(); ++i) ui::Automation::tap(ui::ViewQuery::withTag(300));
      ui::Automation::tap(ui::ViewQuery::text(c.button));
      EXPECT_EQ(calls, 1);
      EXPECT_EQ(reported, alert->alertView());
      EXPECT_EQ(selected, c.selected);
      // The option is reported as position 0 whether or not it is ticked. The tick itself travels
      // in the separate bool, so a caller must read both.
      EXPECT_EQ(option, 0);
      // The button's index is its place in the list of titles: "取消" is 0 and "确定" is 1.
      EXPECT_EQ(index, c.buttonIndex);
      EXPECT_EQ(alert->alertView()->superview(), nullptr);
    }
  }
}

// Two buttons give a box 190 high, 270 wide on a phone and 280 on a pad; one or three buttons give
// 310 high, 280 or 300 wide. The box is centred, so a phone of 320 puts a 270 box at x = 25. Its
// top scales with the host's height over 568, which makes 130 about 152.7 on a host of 667, but
// the two-button box on a pad stays at 130.
TEST_F(CustomAlertsTest, TheCheckBoxAlertsBoxByDeviceAndButtons) {
  struct Case {
    bool pad;
    double screenWidth, hostHeight;
    std::vector<std::string> buttons;
    ui::Rect box;
    // The check box's left edge: 8 on the phone 320 wide and 10 on the larger screens listed here.
    double checkX;
  } cases[] = {
      {false, 375, 667, {"取消", "确定"}, ui::RectMake((375 - 270) / 2.0, 667 * 130 / 568.0, 270, 190), 10},
      {false, 320, 568, {"取消", "确定"}, ui::RectMake(25, 130, 270, 190), 8},
      {true, 1024, 768, {"取消", "确定"}, ui::RectMake((1024 - 280) / 2.0, 130, 280, 190), 10},
      {false, 320, 568, {"一", "二", "三"}, ui::RectMake(20, 135, 280, 310), 8},
      {true, 1024, 768, {"一"}, ui::RectMake(362, 768 * 135 / 568.0, 300, 310), 10},
  };
  auto alert = PXDMyDefineAlertView::sharedAlertView();
  for (const auto& c : cases) {
    if (c.pad)
      viewtest::usePad(c.screenWidth, c.hostHeight);
    else
      viewtest::usePhone(c.screenWidth, c.hostHeight);
    showWindow(std::make_shared<ui::ViewController>());
    alert->createAlertSuperview_Title_message_optionsButtonTitle_otherButtonTitle_block(
        window, "提示", "消息", {"选项"}, c.buttons, nullptr);
    auto box = alert->whiteMainView();
    EXPECT_EQ(box->frame(), c.box) << c.screenWidth << " " << c.buttons.size();
    EXPECT_EQ(box->tag(), 299);
    auto check = buttonWithTag(*box, 300);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->frame(), ui::RectMake(c.checkX, 120, 20, 20));
    auto first = buttonWithTag(*box, 400);
    ASSERT_NE(first, nullptr);
    if (c.buttons.size() == 2) {
      // For a box 270 wide the first button runs from -1 to 135 and the second starts at 134, so
      // they overlap by one point and the first hangs one point over the box's edge. Its bottom,
      // 150 + 40, meets the box's height of 190.
      EXPECT_EQ(first->frame(), ui::RectMake(-1, 150, c.box.width() / 2 + 1, 40));
      EXPECT_EQ(buttonWithTag(*box, 401)->frame().minX(), c.box.width() / 2 - 1);
    } else {
      // Any other number of buttons uses full-width rows: from -1 with the box's width plus 2, so
      // that one point hangs over on either side.
      EXPECT_EQ(first->frame(), ui::RectMake(-1, 155, c.box.width() + 2, 50));
    }
  }
}

// ---- name too long

class NameTooLongTest : public CustomAlertsTest {
 protected:
  // Points the main bundle at a temporary package holding a config.plist, from which the help
  // site's host is read. The file is written first, so the bundle never points at a package
  // without it.
  void SetUp() override {
    CustomAlertsTest::SetUp();
    ns::Dictionary config{{"helpSiteHost", "help.corvane.invalid"}};
    ASSERT_TRUE(ns::writeToFile_atomically(config, package.file("config.plist")));
    ns::Bundle::setMainBundlePath(package.path());
  }
  // The device languages, the bundle path, the stored language and the opened URLs are
  // process-wide, so they would reach later tests if they were not put back here.
  void TearDown() override {
    ns::DeviceSettings s = ns::DeviceSettings::current();
    s.languages = {"zh-Hans-CN"};
    ns::DeviceSettings::set(s);
    ns::Bundle::setMainBundlePath("");
    DataStoreCore::newGeneration().setLanguageType(std::nullopt);
    ui::Application::sharedApplication().clearOpenedURLs();
    CustomAlertsTest::TearDown();
  }
  // A member and not a local of SetUp, so that the directory outlives TearDown, where the bundle
  // path is taken off it.
  corvane::test::TempDir package;
};

// Width follows the host on a phone, 280 at 320 and 300 at 375, while a pad gets 300 even with a
// host of 320. Height and top stay at 190 and 135 throughout.
TEST_F(NameTooLongTest, TheBoxIs190HighAndItsWidthFollowsTheHost) {
  struct Case {
    bool pad;
    double hostWidth, W;
  } cases[] = {{false, 320, 280}, {false, 375, 300}, {true, 320, 300}};
  auto alert = PXDCreateFileNameLongerAlertView::sharedAlertView();
  for (const auto& c : cases) {
    auto host = showHost(c.pad, c.hostWidth, 568, 568);
    alert->creatFileNameLongerAlertView_withMsg(host, "名称不能包含下列任何字符：/:*?<>|,且长度不能超过255个字符");
    auto box = host->viewWithTag(147);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->frame().width(), c.W);
    EXPECT_EQ(box->frame().height(), 190);
    EXPECT_EQ(box->frame().minY(), 135);
    EXPECT_NE(host->viewWithTag(5999), nullptr);
    if (box->frame().maxX() > c.hostWidth) {
      // Placed by the screen's width, the box lies beside a narrower host,
      // where no finger reaches it.
      EXPECT_THROW(ui::Automation::tap(ui::ViewQuery::text("好")), ui::AutomationError);
      // Calls the button's handler directly, so the removal checks below cover this row as well as
      // the ones that tap.
      alert->ok(alert->okButton());
    } else {
      ui::Automation::tap(ui::ViewQuery::text("好"));
    }
    EXPECT_EQ(host->viewWithTag(147), nullptr);
    EXPECT_EQ(host->viewWithTag(5999), nullptr);
  }
}

// The stored language type decides first, and the device's language counts when the type is unset.
// Zero is not the same as unset: on an en-US device 0 gives zh-cn, but no value gives en-us. A
// device language outside the ones listed, such as fr-FR, ends at zh-cn.
TEST_F(NameTooLongTest, TheErrorCodeOpensTheManualInTheUsersLanguage) {
  struct Case {
    std::optional<std::int64_t> languageType;
    std::string deviceLanguage;
    bool hansSaysTraditional;  // the package's simplified text for "保存" reads "儲存"
    std::string language;
  } cases[] = {
      {2, "zh-Hans-CN", false, "zh-hant"},
      {3, "zh-Hans-CN", false, "en-us"},
      {1, "en-US", false, "zh-cn"},
      {0, "en-US", false, "zh-cn"},
      {std::nullopt, "en-US", false, "en-us"},
      {std::nullopt, "zh-Hant-TW", false, "zh-hant"},
      {std::nullopt, "zh-Hans-CN", false, "zh-cn"},
      {std::nullopt, "zh-Hans-CN", true, "zh-hant"},
      {std::nullopt, "fr-FR", false, "zh-cn"},
  };
  auto alert = PXDCreateFileNameLongerAlertView::sharedAlertView();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deviceLanguage + " -> " + c.language);
    // The package is emptied for each row, because a strings file left from the row that reads
    // "儲存" would change the language of the rows after it. This also removes the config.plist from
    // SetUp, which is why it is written again.
    std::filesystem::remove_all(package.path());
    std::filesystem::create_directories(package.path());
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Dictionary{{"helpSiteHost", "help.corvane.invalid"}},
                                           package.file("config.plist")));
    // Empty language folders stand for the package's localisations. French is among them, so the
    // zh-cn expected for fr-FR is not the result of a missing folder.
    for (const char* l : {"zh-Hans", "zh-Hant", "en", "fr"}) std::filesystem::create_directories(package.file(std::string(l) + ".lproj"));
    if (c.hansSaysTraditional) {
      ASSERT_TRUE(ns::File::writeAtomically(package.file("zh-Hans.lproj/Localizable.strings"),
                                            std::string_view("\"保存\" = \"儲存\";\n")));
    }
    ns::DeviceSettings s = ns::DeviceSettings::current();
    s.languages = {c.deviceLanguage};
    ns::DeviceSettings::set(s);
    // Set once the folders and files of this row are in place, so that nothing is looked up in a
    // half-built package.
    ns::Bundle::setMainBundlePath(package.path());
    DataStoreCore::newGeneration().setLanguageType(c.languageType);
    // Empties the record of opened URLs so that the count of one below belongs to this row's tap.
    ui::Application::sharedApplication().clearOpenedURLs();
    alert->creatFileNameLongerAlertView_withMsg(window, "名称过长");
    auto text = ui::Automation::findAs<ui::TextView>(ui::ViewQuery::className("TextView"));
    ASSERT_EQ(text->links().size(), 1u);
    // The link in the text is the host followed by "://" and serves as a marker. The page's real
    // address, with the language in it, is put together when the link is tapped.
    EXPECT_EQ(text->links()[0].first, "help.corvane.invalid://");
    ui::Automation::tapLink(text, "help.corvane.invalid://");
    ASSERT_EQ(ui::Application::sharedApplication().openedURLs().size(), 1u);
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs()[0],
              "https://help.corvane.invalid/documents?document=corvane-user-manual&title=error-codes&platform=ios"
              "&language=" + c.language + "&anchor=0x01000001");
    // Closes the alert so that the next row's search for a TextView does not meet this one.
    alert->ok(nullptr);
  }
}

TEST_F(NameTooLongTest, OtherLinksAreLeftToThePlatform) {
  auto alert = PXDCreateFileNameLongerAlertView::sharedAlertView();
  alert->creatFileNameLongerAlertView_withMsg(window, "名称过长");
  auto text = ui::Automation::findAs<ui::TextView>(ui::ViewQuery::className("TextView"));
  ns::Range none;
  // True leaves the link to the platform. False is the answer for the alert's own link, which it
  // opens itself, so the platform must not follow it too.
  EXPECT_TRUE(alert->textView_shouldInteractWithURL_inRange(*text, "https://example.invalid/", none));
  EXPECT_FALSE(alert->textView_shouldInteractWithURL_inRange(*text, "help.corvane.invalid://", none));
}

// ---- the rename dialogs of both generations

class Renamer : public MyDefineRenameViewDelegate {
 public:
  std::shared_ptr<MyDefineRenameView> dialog;
  std::vector<std::string> names;
  // Starts as true, so the test's check for false fails if the callback never ran.
  bool keyboardUpAtRename = true;
  // Reads the name and the keyboard's state at the moment of the call, which pins what the dialog
  // has already finished by then.
  void renameButton() override {
    names.push_back(dialog->tfString());
    keyboardUpAtRename = ui::Application::sharedApplication().isKeyboardVisible();
  }
};

TEST_F(CustomAlertsTest, TheRenameDialogHandsTheWholeNameToTheScreenAndStays) {
  auto renamer = std::make_shared<Renamer>();
  auto dialog = std::make_shared<MyDefineRenameView>();
  renamer->dialog = dialog;
  dialog->createRenameView(rootView());
  dialog->setDelegate(renamer);
  dialog->tf()->setText("报告.docx");
  // The field's text and the dialog's tfString are two separate values, so a screen that offers a
  // starting name sets both.
  dialog->setTfString("报告.docx");
  EXPECT_FALSE(dialog->tf()->isFirstResponder());
  ns::RunLoop::main().drain();  // the field takes the keyboard after the current work
  EXPECT_TRUE(dialog->tf()->isFirstResponder());

  ui::Automation::typeText(dialog->tf(), "ab");
  EXPECT_EQ(dialog->tfString(), "b");  // the last keystroke while typing
  ui::Automation::tap(ui::ViewQuery::text("确认"));
  // While typing, tfString held just the last keystroke, "b". The confirm button ends editing
  // before it calls the delegate, so by then tfString is the whole field: the starting name
  // followed by "ab". A screen should read it in renameButton() and not earlier.
  EXPECT_EQ(renamer->names, std::vector<std::string>{"报告.docxab"});
  EXPECT_FALSE(renamer->keyboardUpAtRename);
  EXPECT_NE(rootView()->viewWithTag(112), nullptr);  // stays until the screen removes it

  // Confirming leaves the dialog up, so the screen can keep it when the name is refused. This call
  // takes away both the box, tagged 112, and the view tagged 6969.
  dialog->removeMyDefienView();
  EXPECT_EQ(rootView()->viewWithTag(112), nullptr);
  EXPECT_EQ(rootView()->viewWithTag(6969), nullptr);
}

TEST_F(CustomAlertsTest, CancellingTheRenameDialogCallsNobody) {
  auto renamer = std::make_shared<Renamer>();
  auto dialog = std::make_shared<MyDefineRenameView>();
  renamer->dialog = dialog;
  dialog->createRenameView(rootView());
  dialog->setDelegate(renamer);
  auto box = rootView()->viewWithTag(112);
  // On the 375 by 667 screen the left edge is (375 - 270) / 2 = 52.5, and the top is 130 scaled by
  // 667 / 568, about 152.7.
  EXPECT_EQ(box->frame(), ui::RectMake((375 - 270) / 2.0, 667 * 130 / 568.0, 270, 150));
  EXPECT_EQ(box->viewWithTag(11030), dialog->tf());
  ui::Automation::tap(ui::ViewQuery::text("取消"));
  // Unlike confirming, cancelling removes the dialog by itself and leaves the delegate uncalled,
  // so a screen gets no notice of it.
  EXPECT_TRUE(renamer->names.empty());
  EXPECT_EQ(rootView()->viewWithTag(112), nullptr);
  EXPECT_EQ(rootView()->viewWithTag(6969), nullptr);
}

// Removing does not go by the dialog it is called on. With two boxes in the same root view, the
// call on the second takes away the first one's box and leaves its own, so a screen should not
// build a second dialog while one is up.
TEST_F(CustomAlertsTest, ARenameDialogBuiltTwiceGoesOldestFirst) {
  viewtest::usePad();
  showWindow(std::make_shared<ui::ViewController>());
  auto first = std::make_shared<MyDefineRenameView>();
  first->createRenameView(rootView());
  // On the pad the box is 280 wide and starts at (1024 - 280) / 2 = 372, and its top stays at 130
  // without scaling.
  EXPECT_EQ(first->whiteView()->frame(), ui::RectMake((1024 - 280) / 2.0, 130, 280, 150));
  auto second = std::make_shared<MyDefineRenameView>();
  second->createRenameView(rootView());
  second->removeMyDefienView();
  EXPECT_EQ(first->whiteView()->superview(), nullptr);
  EXPECT_EQ(second->whiteView()->superview(), rootView());
}


// ---- the new rename dialog

class PXDRenamer : public PXDMyDefineRenameViewDelegate {
 public:
  std::shared_ptr<PXDMyDefineRenameView> dialog;
  std::vector<std::string> names;
  // tfString is read during the call, after the dialog has taken the field's text.
  void renameButton() override { names.push_back(dialog->tfString()); }
};

TEST_F(CustomAlertsTest, TheNewRenameDialogAcceptsEveryEditAndHandsTheWholeTextOver) {
  auto renamer = std::make_shared<PXDRenamer>();
  auto dialog = PXDMyDefineRenameView::init();
  renamer->dialog = dialog;
  dialog->createRenameView(rootView());
  dialog->setDelegate(renamer);
  dialog->tf()->setText("报告.docx");
  dialog->setTfString("报告.docx");
  ns::RunLoop::main().drain();
  EXPECT_TRUE(dialog->tf()->isFirstResponder());
  EXPECT_EQ(ui::Automation::findAs<ui::TextField>(ui::ViewQuery::withTag(11030)), dialog->tf());

  // Emoji and characters a file name may not hold pass through the dialog.
  const std::string typed = "😀/:*?";
  // Five characters are typed and five accepted, with the emoji counted as one. The dialog filters
  // nothing, so checking a name is left to whoever receives it.
  EXPECT_EQ(ui::Automation::typeText(dialog->tf(), typed), 5u);
  EXPECT_EQ(dialog->tfString(), "报告.docx") << "the text is taken when editing ends";
  ui::Automation::tap(ui::ViewQuery::text("确认"));
  // Confirming ends editing, and that moves the field's text into tfString before the delegate
  // runs.
  EXPECT_EQ(renamer->names, std::vector<std::string>{"报告.docx" + typed});
  EXPECT_NE(rootView()->viewWithTag(112), nullptr);

  // Confirm without an edit hands the name over unchanged.
  renamer->names.clear();
  // tfString still holds the name with the emoji from the first confirm. Resetting the field alone
  // and expecting the plain name shows that confirming reads the field again.
  dialog->tf()->setText("报告.docx");
  // Puts the field back into editing, so that the confirm has an edit to end.
  dialog->tf()->becomeFirstResponder();
  ui::Automation::tap(ui::ViewQuery::text("确认"));
  EXPECT_EQ(renamer->names, std::vector<std::string>{"报告.docx"});

  renamer->names.clear();
  ui::Automation::tap(ui::ViewQuery::text("取消"));
  // The list was cleared before the tap, so an entry here could have come from cancelling alone.
  EXPECT_TRUE(renamer->names.empty());
  EXPECT_EQ(rootView()->viewWithTag(112), nullptr);
  EXPECT_EQ(rootView()->viewWithTag(6969), nullptr);
  dialog->removeMyDefienView();  // removing it again does nothing
}

// The new dialog follows the new generation's stored language and the old dialog the old one's.
// The two stores are set to different languages so that a dialog reading the wrong store shows the
// wrong words.
TEST_F(CustomAlertsTest, EachRenameDialogSpeaksItsOwnStoresLanguageWithTheSameBox) {
  corvane::test::TempDir package;
  std::filesystem::create_directories(package.file("en.lproj"));
  // The package holds English texts and no others. The old dialog's expected words are the lookup
  // keys themselves.
  ASSERT_TRUE(ns::File::writeAtomically(package.file("en.lproj/Localizable.strings"),
                                        std::string_view("\"重命名\" = \"Rename\";\n\"取消\" = \"Cancel\";\n"
                                                         "\"确认\" = \"OK\";\n")));
  ns::Bundle::setMainBundlePath(package.path());
  DataStoreCore::newGeneration().setLanguageType(3);
  DataStoreCore::oldGeneration().setLanguageType(1);
  struct Case {
    std::shared_ptr<RenameDialogCore> dialog;
    std::vector<std::string> texts;
  } cases[] = {{PXDMyDefineRenameView::init(), {"Rename", "Cancel", "OK"}},
               {std::make_shared<MyDefineRenameView>(), {"重命名", "取消", "确认"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts[0]);
    c.dialog->createRenameView(rootView());
    for (const auto& text : c.texts) EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(text))) << text;
    EXPECT_EQ(c.dialog->whiteView()->frame(), ui::RectMake((375 - 270) / 2.0, 667 * 130 / 568.0, 270, 150));
    // Both dialogs use the same root view, so the first is taken down before the second is built
    // and the searches by text see one dialog at a time.
    c.dialog->removeMyDefienView();
  }
  // The fixture used here does not restore these process-wide settings, so the test does. The one
  // assertion that can leave the test early stands before the first of them is changed.
  DataStoreCore::newGeneration().setLanguageType(std::nullopt);
  DataStoreCore::oldGeneration().setLanguageType(std::nullopt);
  ns::Bundle::setMainBundlePath("");
}

}  // namespace

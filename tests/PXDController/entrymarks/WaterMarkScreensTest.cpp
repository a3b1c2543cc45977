// The custom watermark text screen's input rules, the watermark settings
// screen saving to the local Corvane, and the overlay drawn from the
// store's configuration.
#include <gtest/gtest.h>

#include <cmath>

#include "PXDController/PXD_DocumentModule/PXDWaterMark/PXDDefineWaterMarkController.h"
#include "PXDController/PXD_DocumentModule/PXDWaterMark/PXDSetWaterMarkViewController.h"
#include "PXDController/PXD_DocumentModule/PXDWaterMark/PXDWaterView.h"
#include "common/helpers/UIColor+ColorChange.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TextLayout.h"
#include "tests/PXDController/entrymarks/EntryMarksFixture.h"
#include "tests/support/AnswerFaults.h"

namespace {

ns::Dictionary mark(bool enabled, std::optional<std::string> content = std::nullopt) {
  ns::Dictionary m{{"enabled", enabled}, {"fontsize", 16}, {"color", "#999999"}, {"transparency", 30}, {"layout", 1}};
  if (content) m.set("content", *content);
  return m;
}
ns::Dictionary linkInfo(ns::Dictionary marks) { return ns::Dictionary{{"watermarkconfig", std::move(marks)}}; }

class TextReceiver : public textWaterMarkSetDelegate {
 public:
  std::vector<std::string> texts;
  void setTextWaterMarkMessage(const std::string& text) override { texts.push_back(text); }
};

// ---- the custom watermark text

class CustomTextScreen : public EntryMarksFixture {
 protected:
  void TearDown() override {
    ui::TextInputMode::setCurrent({std::string("zh-Hans")});
    EntryMarksFixture::TearDown();
  }
  std::shared_ptr<PXDDefineWaterMarkController> open(const std::string& content) {
    auto screen = PXDDefineWaterMarkController::initWithlinkInfo(linkInfo(ns::Dictionary{{"text", mark(true, content)}}));
    screen->setTextWaterMarkDelegate(receiver);
    push(screen);
    return screen;
  }
  // A paste: the whole text as one replacement at the end.
  static bool paste(const std::shared_ptr<PXDDefineWaterMarkController>& screen, const std::string& text) {
    auto field = screen->waterMarkTextField();
    return field->replaceRange_withText({ns::utf16Length(field->text()), 0}, text);
  }
  std::shared_ptr<TextReceiver> receiver = std::make_shared<TextReceiver>();
};

TEST_F(CustomTextScreen, TheFieldHoldsFiftyUnitsAndRefusesEmoji) {
  const std::string fifty(50, 'a');
  struct Case {
    const char* name;
    std::string before;
    std::string replacement;
    bool accepted;
  } cases[] = {
      {"a letter below 50", std::string(49, 'a'), "b", true},
      {"a letter at 50", fifty, "b", false},
      {"a paste to 51", std::string(40, 'a'), std::string(11, 'b'), false},
      {"a paste to 50", std::string(40, 'a'), std::string(10, 'b'), true},
      {"a nine-key digit at 50", fifty, "➌", true},
      {"nine-key digits composing", "", "➋➍➒", true},
      {"U+00E9 alone", "", "\u00e9", false},
      {"U+00E9 inside a longer paste", "", "caf\u00e9", true},
      {"U+00A9", "", "\u00a9", false},
      {"a keycap sequence", "", "1\u20e3", false},
      {"an emoji beyond the basic plane", "", "\U0001F600", false},
      {"an emoji inside a paste", "", "ok\U0001F600", false},
      {"CJK", "", "机密", true},
      {"a deletion", "abc", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = open(c.before);
    auto field = screen->waterMarkTextField();
    ASSERT_TRUE(field->isEditing());
    const bool accepted = c.replacement.empty() ? field->deleteBackward() : paste(screen, c.replacement);
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(field->text(),
              c.accepted ? (c.replacement.empty() ? c.before.substr(0, c.before.size() - 1) : c.before + c.replacement)
                         : c.before);
    stack->popViewControllerAnimated(false);
    settle();
  }
}

TEST_F(CustomTextScreen, TheEmojiKeyboardOrOneWithoutALanguageTypesNothing) {
  for (std::optional<std::string> language : {std::optional<std::string>("emoji"), std::optional<std::string>()}) {
    SCOPED_TRACE(language.value_or("none"));
    ui::TextInputMode::setCurrent({language});
    auto screen = open("ABC");
    EXPECT_EQ(ui::Automation::typeText(screen->waterMarkTextField(), "d"), 0u);
    EXPECT_EQ(ui::Automation::deleteBackward(screen->waterMarkTextField()), 0u);
    EXPECT_EQ(screen->waterMarkTextField()->text(), "ABC");
    stack->popViewControllerAnimated(false);
    settle();
  }
}

TEST_F(CustomTextScreen, SaveHandsOverTheTextAsTypedAndRefusesAnEmptyOne) {
  auto screen = open("ABC");
  EXPECT_EQ(screen->waterMarkTextField()->text(), "ABC");
  EXPECT_FALSE(screen->saveBtn()->isEnabled());
  ui::Automation::typeText(screen->waterMarkTextField(), " ");
  ASSERT_TRUE(screen->saveBtn()->isEnabled());
  ui::Automation::tap(screen->saveBtn());
  settle();
  EXPECT_EQ(receiver->texts, std::vector<std::string>{"ABC "});
  EXPECT_FALSE(onTop(screen));

  auto empty = open("");
  EXPECT_EQ(empty->waterMarkTextField()->placeholder(), "请输入水印显示的内容");
  ui::Automation::typeText(empty->waterMarkTextField(), "x");
  empty->waterMarkTextField()->clearText();
  EXPECT_FALSE(empty->saveBtn()->isEnabled());
  empty->saveButtonItemTapped(empty->saveBtn());
  EXPECT_EQ(notices(), std::vector<std::string>{"请输入自定义水印内容"});
  EXPECT_TRUE(onTop(empty));
  EXPECT_EQ(receiver->texts.size(), 1u);
}

// ---- the watermark settings

class WaterMarkSettingsScreen : public EntryMarksFixture {
 protected:
  std::shared_ptr<PXDSetWaterMarkViewController> open(const ns::Dictionary& info) {
    auto screen = PXDSetWaterMarkViewController::initWithDocRelation_linkInfo_isFolder(
        entryRecord("Alice/Documents/readme.txt"), info, false);
    push(screen);
    return screen;
  }
  std::size_t saves() { return vlsp().requestsFor("/file", "setwatermarkconfig").size(); }
  ns::Dictionary stored() { return org().watermarkSettings(docid("Alice/Documents/readme.txt")).value_or(ns::Dictionary{}); }
  // Enters the text through row 3, as a person would.
  void enterText(const std::string& text) {
    ui::ListAutomation::selectCellShowing("自定义内容");
    settle();
    auto textScreen = std::dynamic_pointer_cast<PXDDefineWaterMarkController>(stack->topViewController());
    ASSERT_TRUE(textScreen);
    textScreen->waterMarkTextField()->clearText();
    ui::Automation::typeText(textScreen->waterMarkTextField(), text);
    ui::Automation::tap(textScreen->saveBtn());
    settle();
  }
};

TEST_F(WaterMarkSettingsScreen, TurningTheCustomTextOffBringsBackTheTextItCameWith) {
  struct Case {
    const char* name;
    std::string opening;
    std::string sent;
  } cases[] = {{"text at opening", "ABC", "ABC"}, {"no text at opening", "", "XYZ"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ns::Dictionary info =
        linkInfo(ns::Dictionary{{"user", mark(true)}, {"date", mark(true)}, {"text", mark(true, c.opening)}});
    auto screen = open(info);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 4);
    EXPECT_FALSE(screen->saveBtn()->isEnabled());
    enterText("XYZ");
    EXPECT_TRUE(shows("XYZ"));
    ui::Automation::toggle(screen->textWaterMarkSwitch());
    settle();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
    ui::Automation::tap(screen->saveBtn());
    runUntil([&] { return !onTop(screen); });
    const ns::Dictionary saved = stored();
    const ns::Dictionary& text = saved.get("text").dictionary();
    EXPECT_EQ(text.get("content").stringValue(), c.sent);
    EXPECT_FALSE(text.get("enabled").boolValue());
    // The other keys go back as they came; the caller's settings are untouched.
    EXPECT_EQ(text.get("transparency").integerValue(), 30);
    EXPECT_EQ(saved.get("user"), ns::Value(mark(true)));
    EXPECT_EQ(info.get("watermarkconfig").dictionary().get("text"), ns::Value(mark(true, c.opening)));
  }
}

TEST_F(WaterMarkSettingsScreen, ACustomTextSwitchedOnWithoutTextIsRefused) {
  auto screen = open(linkInfo(ns::Dictionary{{"user", mark(false)}, {"text", mark(false, "")}}));
  EXPECT_FALSE(screen->textWaterMarkSwitch()->isOn());
  ui::Automation::toggle(screen->textWaterMarkSwitch());
  settle();
  EXPECT_TRUE(shows("未设置"));
  ui::Automation::tap(screen->saveBtn());
  settle();
  EXPECT_EQ(notices(), std::vector<std::string>{"请输入自定义水印内容"});
  EXPECT_EQ(saves(), 0u);
  EXPECT_TRUE(screen->saveBtn()->isEnabled());
  EXPECT_TRUE(onTop(screen));
}

TEST_F(WaterMarkSettingsScreen, WithoutSettingsAnEmptyConfigurationIsSentAndAFailedSaveStaysOpen) {
  auto screen = open(ns::Dictionary{});
  EXPECT_FALSE(screen->uNameWaterMarkSwitch()->isOn());
  ui::Automation::toggle(screen->uNameWaterMarkSwitch());
  EXPECT_TRUE(screen->saveBtn()->isEnabled());
  vlsp().failWith("/file", "setwatermarkconfig", 403, ns::Value(ns::Dictionary{{"errcode", 403002}, {"errmsg", "x"}}));
  ui::Automation::tap(screen->saveBtn());
  runUntil([] { return alertUp(); });
  EXPECT_TRUE(onTop(screen));
  EXPECT_FALSE(screen->saveBtn()->isEnabled());
  ui::ListAutomation::pickAlertButton(ui::ListAutomation::alertButtonTitles().front());
  vlsp().clearFaults();
  ui::Automation::toggle(screen->timeWaterMarkSwitch());
  ASSERT_TRUE(screen->saveBtn()->isEnabled());
  ui::Automation::tap(screen->saveBtn());
  runUntil([&] { return !onTop(screen); });
  const auto requests = vlsp().requestsFor("/file", "setwatermarkconfig");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests.back().json["watermarkconfig"], ns::Value(ns::Dictionary{}));
}

// A save answered 200 with an error object is the server's refusal: told,
// and the screen stays for another try.
TEST_F(WaterMarkSettingsScreen, ASaveAnsweredWithAnErrorObjectIsToldAndTheScreenStays) {
  using corvane::test::AnswerFault;
  const corvane::test::RouteRule route = vlsp().routeRow("/file", "setwatermarkconfig");
  for (AnswerFault fault : {AnswerFault::ErrcodeWithOK, AnswerFault::NoSuchFileWithOK}) {
    SCOPED_TRACE(corvane::test::answerFaultStem(fault));
    auto screen = open(ns::Dictionary{});
    ui::Automation::toggle(screen->uNameWaterMarkSwitch());
    const std::size_t toldBefore = notices().size();
    vlsp().faultRoute(route, fault);
    ui::Automation::tap(screen->saveBtn());
    runUntil([&] { return alertUp() || notices().size() > toldBefore; });
    vlsp().clearFaults();
    settle();
    EXPECT_TRUE(onTop(screen));
    EXPECT_FALSE(org().watermarkSettings(docid("Alice/Documents/readme.txt")));
    while (alertUp()) ui::ListAutomation::pickAlertButton(ui::ListAutomation::alertButtonTitles().front());
    stack->popViewControllerAnimated(false);
    settle();
  }
}

// ---- the overlay

class WaterOverlay : public EntryMarksFixture {
 protected:
  void SetUp() override {
    EntryMarksFixture::SetUp();
    store->setSPName(std::string("Alice Example Longname"));
    store->setSPAccount(std::string("alice"));
  }
  void TearDown() override {
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.timeZone = "";
    ns::DeviceSettings::set(settings);
    store->setWaterMarkConfig(std::nullopt);
    EntryMarksFixture::TearDown();
  }
  std::shared_ptr<PXDWaterView> draw(std::optional<ns::Dictionary> marks, double w = 375, double h = 600) {
    if (marks)
      store->setWaterMarkConfig(ns::Dictionary{{"watermarkconfig", *marks}, {"time", 1766000000000000LL}});
    else
      store->setWaterMarkConfig(std::nullopt);
    auto overlay = PXDWaterView::initWithFrame(ui::RectMake(0, 0, w, h));
    rootView()->addSubview(overlay);
    return overlay;
  }
  static std::vector<std::string> texts(const PXDWaterView& overlay) {
    std::vector<std::string> out;
    for (const auto& label : overlay.labelArray()) out.push_back(label->text());
    return out;
  }
  static double oneLineHeight(double size) { return ui::sizeWithFont("x", ui::Font::systemFontOfSize(size)).height; }
};

TEST_F(WaterOverlay, WithoutAConfigurationNothingIsDrawn) {
  auto overlay = draw(std::nullopt);
  EXPECT_TRUE(overlay->waterArray().empty());
  EXPECT_FALSE(overlay->isUserInteractionEnabled());
}

TEST_F(WaterOverlay, AllMarksOffGiveOneEmptyCentredBlock) {
  auto overlay = draw(ns::Dictionary{{"user", mark(false)}, {"date", mark(false)}, {"text", mark(false, "x")}});
  ASSERT_EQ(overlay->waterArray().size(), 1u);
  EXPECT_EQ(overlay->waterArray()[0]->bounds().size, (ui::Size{10, 0}));
  EXPECT_EQ(overlay->waterArray()[0]->center(), (ui::Point{187.5, 300}));
  EXPECT_TRUE(overlay->labelArray().empty());
}

TEST_F(WaterOverlay, LinesCarryTheirMarksSizeColourAndOpacityTurnedThirtyDegrees) {
  ns::Dictionary user = mark(true);
  user.set("fontSize", 20);
  user.set("fontsize", 12);
  user.set("color", " ff0000 ");
  user.set("layout", 0);
  ns::Dictionary text = mark(true, "机密");
  text.set("transparency", 55.9);
  text.set("layout", 0);
  auto overlay = draw(ns::Dictionary{{"text", text}, {"user", user}});
  ASSERT_EQ(overlay->waterArray().size(), 1u);
  EXPECT_EQ(texts(*overlay), (std::vector<std::string>{"机密", "Alice Example Longname", "alice"}));
  const auto& labels = overlay->labelArray();
  EXPECT_EQ(labels[1]->font()->pointSize(), 20);
  EXPECT_EQ(labels[0]->font()->pointSize(), 16);
  EXPECT_EQ(labels[1]->textColor(), colorWithHexString("#FF0000"));
  EXPECT_NEAR(labels[0]->alpha(), 0.55, 1e-9);
  EXPECT_NEAR(labels[1]->alpha(), 0.3, 1e-9);
  // The block: the name is the widest line; every line 10 higher than its text.
  auto block = overlay->waterArray()[0];
  const double nameWidth = ui::sizeWithFont("Alice Example Longname", ui::Font::systemFontOfSize(20)).width;
  EXPECT_DOUBLE_EQ(block->bounds().width(), nameWidth + 10);
  EXPECT_DOUBLE_EQ(block->bounds().height(), oneLineHeight(16) + 2 * oneLineHeight(20) + 30);
  EXPECT_DOUBLE_EQ(labels[1]->frame().minY(), oneLineHeight(16) + 10);
  EXPECT_NEAR(std::atan2(block->transform().b, block->transform().a), -M_PI / 6, 1e-9);
  const std::string tree = ui::Automation::viewTree(*overlay);
  EXPECT_NE(tree.find("rotation=-30"), std::string::npos) << tree;
  EXPECT_NE(tree.find("\"机密\""), std::string::npos) << tree;
  EXPECT_NE(tree.find("\"Alice Example Longname\" [alpha=0.3, color=#FF0000]"), std::string::npos) << tree;
}

TEST_F(WaterOverlay, TheGridFillsTheOverlayColumnByColumn) {
  ns::DeviceSettings settings = ns::DeviceSettings::current();
  settings.timeZone = "Asia/Shanghai";
  ns::DeviceSettings::set(settings);
  auto overlay = draw(ns::Dictionary{{"user", mark(true)}, {"date", mark(true)}});
  // The server's time in the device's zone, below the name and the account.
  EXPECT_EQ(texts(*overlay)[2], "2025/12/18 03:33:20");
  const ui::Size block = overlay->waterArray().front()->bounds().size;
  const std::size_t columns = static_cast<std::size_t>(375 / (block.width + 80) + 1);
  const std::size_t rows = static_cast<std::size_t>(600 / (block.height + 50) + 1);
  ASSERT_EQ(overlay->waterArray().size(), columns * rows);
  ASSERT_GE(columns, 1u);
  ASSERT_GE(rows, 2u);
  // The turned boxes lie 80 across and 50 down from each other, the first
  // 40 from the left and 25 from the top.
  const ui::Rect first = overlay->waterArray()[0]->frame();
  const ui::Rect below = overlay->waterArray()[1]->frame();
  EXPECT_NEAR(first.minX(), 40, 1e-6);
  EXPECT_NEAR(first.minY(), 25, 1e-6);
  EXPECT_NEAR(below.minY(), first.maxY() + 50, 1e-6);
  EXPECT_NEAR(below.minX(), 40, 1e-6);
  if (columns > 1) {
    EXPECT_NEAR(overlay->waterArray()[rows]->frame().minX(), first.maxX() + 80, 1e-6);
  }
  EXPECT_EQ(texts(*overlay).size(), 3 * columns * rows);
}

}  // namespace

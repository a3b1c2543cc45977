// The mobile-data card on its own: its texts by type, where its parts sit,
// and which block and delegate message each button gives, with and without
// a delegate that answers the optional open message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PXDController/PXD_TransferModule/View/PXDTransPointView.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/Automation.h"
#include "tests/common/views/ViewFixture.h"

namespace uploadlisttest {
namespace {

// Each message becomes one word in the same log the tests' blocks write to, so a single vector
// comparison proves both which calls came and whether the block ran before the delegate.
class RecordingPointDelegate : public PXDTransPointViewDelegate {
 public:
  // The log is held by reference and must outlive the delegate; `opens` fixes for good what the
  // card hears when it asks about the optional message.
  explicit RecordingPointDelegate(std::vector<std::string>& log, bool opens) : log_(log), opens_(opens) {}
  void transPointViewSelectCancel() override { log_.push_back("cancel"); }
  void transPointViewSelectContinue() override { log_.push_back("continue"); }
  void transPointViewSelectNetSetting() override { log_.push_back("settings"); }
  void transPointViewSelectContinueOpen() override { log_.push_back("continue open"); }
  // With false here, a continue tap on a type 2 card must log neither "continue open" nor
  // "continue" as a fallback.
  bool respondsToTransPointViewSelectContinueOpen() const override { return opens_; }

 private:
  std::vector<std::string>& log_;
  bool opens_;
};

class TransPointViewTest : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    // The main bundle path is static state, set before the base fixture starts and reset only
    // after it has been torn down, the reverse of this order.
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    viewtest::ScreenTest::SetUp();
  }
  void TearDown() override {
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }
  // A card as its owners make it, shown in the key window.
  std::shared_ptr<PXDTransPointView> card(std::int32_t type, const std::string& discharge = "") {
    // The layout test's numbers follow from this size: 270 wide and 345 high.
    auto view = PXDTransPointView::initWithFrame_type_discharge(ui::RectMake(52.5, 161, 270, 345), type, discharge);
    window->addSubview(view);
    return view;
  }
  // The tap order is close, continue, settings, and the expected logs list their entries in that
  // order.
  void tapAll(const std::shared_ptr<PXDTransPointView>& view) {
    ui::Automation::tap(view->rightCancelBtn());
    ui::Automation::tap(view->continueBtn());
    ui::Automation::tap(view->netSettingBtn());
  }
  std::vector<std::string> log;
};

TEST_F(TransPointViewTest, EachTypeAsksItsOwnQuestion) {
  struct Case {
    std::int32_t type;
    const char* question;
    // Without a value the button must have no title at all, which differs from an empty title.
    std::optional<std::string> continueTitle;
  } cases[] = {
      {0, "您已开启仅Wi-Fi传输，但尚未连接Wi-Fi", "本次使用流量传输"},
      {1, "您即将使用手机流量传输文件，继续可能会产生流量费用", "继续传输"},
      {2, "本文件过大，当前为非Wi-Fi状态，继续将会消耗25.5 MB流量", "继续打开"},
      {3, "", std::nullopt},
      {-1, "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Every type is given the size text, so the exact comparisons also prove that only type 2 puts
    // it into its question.
    auto view = card(c.type, "25.5 MB");
    EXPECT_EQ(view->pointLbl()->text(), c.question);
    EXPECT_EQ(view->continueBtn()->titleForState(ui::ControlState::Normal), c.continueTitle);
    EXPECT_EQ(view->netSettingBtn()->titleForState(ui::ControlState::Normal), std::optional<std::string>("网络设置"));
    // The picture and the close button show whatever the type.
    EXPECT_TRUE(ui::Automation::isShown(*view->pointImgV()));
    EXPECT_TRUE(ui::Automation::isShown(*view->rightCancelBtn()));
    view->removeFromSuperview();
  }
  // A size text with a placeholder-like sign stays as written.
  auto odd = card(2, "%@ MB");
  EXPECT_EQ(odd->pointLbl()->text(), "本文件过大，当前为非Wi-Fi状态，继续将会消耗%@ MB流量");
  // The type is read once: a later change shows nothing new.
  odd->setType(0);
  // Had the card followed the change to type 0, the title here would be "本次使用流量传输".
  EXPECT_EQ(odd->continueBtn()->titleForState(ui::ControlState::Normal), std::optional<std::string>("继续打开"));
}

TEST_F(TransPointViewTest, ThePartsSitInAColumnTenPointsApart) {
  auto view = card(1);
  EXPECT_EQ(view->pointImgV()->frame(), ui::RectMake(0, 0, 270, 180));
  EXPECT_EQ(view->rightCancelBtn()->frame(), ui::RectMake(240, 0, 30, 30));
  // Ten points separate the parts: the picture ends at 180, the text runs from 190 to 235,
  // continue from 245 to 285 and settings from 295 to 335.
  EXPECT_EQ(view->pointLbl()->frame(), ui::RectMake(10, 190, 250, 45));
  EXPECT_EQ(view->continueBtn()->frame(), ui::RectMake(20, 245, 230, 40));
  // The network-settings button ends 10 points above the card's bottom.
  EXPECT_EQ(view->netSettingBtn()->frame(), ui::RectMake(20, 295, 230, 40));
  EXPECT_EQ(view->frame().height() - view->netSettingBtn()->frame().maxY(), 10);
  // The close button lies over the picture's top right corner, so it has to come after it: later
  // subviews are drawn in front and get the touch first.
  const std::vector<std::shared_ptr<ui::View>> order{view->pointImgV(), view->rightCancelBtn(), view->pointLbl(),
                                                     view->continueBtn(), view->netSettingBtn()};
  EXPECT_EQ(view->subviews(), order);
  EXPECT_EQ(view->continueBtn()->backgroundColor(), PXDMainColor());
  EXPECT_EQ(view->netSettingBtn()->titleColorForState(ui::ControlState::Normal), PXDMainColor());
  // Only presence is compared, so the check holds whether or not the resources contain the
  // picture.
  EXPECT_EQ(view->pointImgV()->image() != nullptr, imageNamedForScreenScale("wifi提示背景") != nullptr);
}

// Type 2 titles the button "继续打开", which leads to the open message; types 0 and 1 have other
// titles and type 3 has none, and all three lead to the plain continue.
TEST_F(TransPointViewTest, ContinueGoesToTheTransferOrTheOpenByTheButtonsTitle) {
  struct Case {
    std::int32_t type;
    bool answersOpen;
    std::vector<std::string> expected;
  } cases[] = {
      {0, false, {"block", "continue"}},
      {1, true, {"block", "continue"}},
      {2, true, {"block", "continue open"}},
      // Without the optional message the open gets nothing.
      {2, false, {"block"}},
      // An untitled button is not the open.
      {3, true, {"block", "continue"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.answersOpen ? " answers open" : ""));
    // The rows share the fixture's log, so entries of the row before would break the exact
    // comparison.
    log.clear();
    // This local pointer keeps the delegate alive during the tap, since setting it on the card
    // does not.
    auto delegate = std::make_shared<RecordingPointDelegate>(log, c.answersOpen);
    auto view = card(c.type, "30 MB");
    view->setDelegate(delegate);
    view->setContinueBlock([this] { log.push_back("block"); });
    ui::Automation::tap(view->continueBtn());
    EXPECT_EQ(log, c.expected);
    view->removeFromSuperview();
  }
}

TEST_F(TransPointViewTest, CloseAndSettingsRunTheirBlockThenTellTheDelegate) {
  auto delegate = std::make_shared<RecordingPointDelegate>(log, true);
  auto view = card(0);
  view->setDelegate(delegate);
  view->setCancelBlock([this] { log.push_back("cancel block"); });
  view->setNetSettingBlock([this] { log.push_back("settings block"); });
  ui::Automation::tap(view->rightCancelBtn());
  ui::Automation::tap(view->netSettingBtn());
  // The log is read straight after the taps, so blocks and delegate messages must have run by the
  // time each tap returns.
  EXPECT_EQ(log, (std::vector<std::string>{"cancel block", "cancel", "settings block", "settings"}));
  // The card never takes itself away.
  EXPECT_EQ(view->superview(), window);
}

TEST_F(TransPointViewTest, WithoutADelegateOnlyTheBlocksRunAndWithoutEitherNothingHappens) {
  auto view = card(2, "20 MB");
  // Neither blocks nor a delegate are set yet, so each button has to cope with both being absent.
  tapAll(view);
  EXPECT_TRUE(log.empty());
  view->setCancelBlock([this] { log.push_back("cancel block"); });
  view->setContinueBlock([this] { log.push_back("continue block"); });
  view->setNetSettingBlock([this] { log.push_back("settings block"); });
  tapAll(view);
  EXPECT_EQ(log, (std::vector<std::string>{"cancel block", "continue block", "settings block"}));
  // A delegate gone meanwhile is no delegate.
  log.clear();
  {
    // The last owner goes at the closing brace, while the card still has the delegate set. Had the
    // card kept it alive, the taps below would log "cancel", "continue open" and "settings".
    auto gone = std::make_shared<RecordingPointDelegate>(log, true);
    view->setDelegate(gone);
  }
  // The blocks set earlier would still write to the log, so they are cleared to leave the delegate
  // as the only possible source; this also covers buttons whose block was set back to null.
  view->setCancelBlock(nullptr);
  view->setContinueBlock(nullptr);
  view->setNetSettingBlock(nullptr);
  tapAll(view);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace uploadlisttest

// The mobile-data prompt of the list screens: when a pending open asks for
// it (20 MiB or more still to fetch over mobile data), how it shows, and
// what each of its buttons leaves behind.
#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "PXDController/PXD_TransferModule/View/PXDTransPointView.h"
#include "common/model/FolderStructEntities.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Window.h"
#include "tests/PXDController/browser/BrowserFixture.h"

namespace browsertest {
namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

// The three blocks handed to the screen only append a word to `opens`, so a test reads there which
// continuation ran, how often and in what order. An empty `opens` means that the prompt held the
// open back.
class MobileDataPromptTest : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    screen = PXDTableViewController::initWithStyle(0);
    showWindow(screen);
    screen->setOpenDownLoadBlock([this] { opens.push_back("open"); });
    screen->setOpenThirdLoadBlock([this] { opens.push_back("other app"); });
    screen->setCancelMutiSelectMode([this] { opens.push_back("multi-select off"); });
  }
  // Without `downloaded` the entry gets no DocDownload at all, which is not the same as a download
  // with zero bytes fetched.
  std::shared_ptr<DocRelation> fileOf(std::int64_t size, std::optional<std::int64_t> downloaded = std::nullopt) {
    auto e = entry("doc-1", "big.zip", size);
    if (downloaded) {
      auto d = insert<DocDownload>();
      d->setDownloadedSize(*downloaded);
      e->setDocDownload(d);
    }
    return e;
  }
  // Searches the view tree anew on each call and gives null when no panel is in it, so a test can
  // ask again after a tap to see whether the panel has gone.
  std::shared_ptr<PXDTransPointView> panel() {
    return std::dynamic_pointer_cast<PXDTransPointView>(ui::Automation::findOrNull(ui::ViewQuery::className("PXDTransPointView")));
  }

  std::shared_ptr<PXDTableViewController> screen;
  std::vector<std::string> opens;
};

TEST_F(MobileDataPromptTest, OnlyTwentyMebibytesStillToFetchOverMobileDataAsk) {
  struct Case {
    const char* label;
    ns::NetworkKind network;
    // In bytes; the folder's case passes -1.
    std::int64_t size;
    std::optional<std::int64_t> downloaded;
    // True resumes the download, so only the rest counts: of 30 MiB with 15 fetched, 15 remain and
    // nothing is asked; with 5 fetched, 25 remain and it is. False counts the whole 30 MiB,
    // whatever was fetched before.
    bool goOn;
    bool prompts;
  } cases[] = {
      {"exactly 20 MiB on mobile data", ns::NetworkKind::Cellular, 20 * kMiB, std::nullopt, false, true},
      {"one byte less", ns::NetworkKind::Cellular, 20 * kMiB - 1, std::nullopt, false, false},
      {"30 MiB, 15 fetched, going on", ns::NetworkKind::Cellular, 30 * kMiB, 15 * kMiB, true, false},
      {"30 MiB, 5 fetched, going on", ns::NetworkKind::Cellular, 30 * kMiB, 5 * kMiB, true, true},
      {"30 MiB, 15 fetched, afresh", ns::NetworkKind::Cellular, 30 * kMiB, 15 * kMiB, false, true},
      {"a folder's size never asks", ns::NetworkKind::Cellular, -1, std::nullopt, false, false},
      {"Wi-Fi", ns::NetworkKind::WiFi, 500 * kMiB, std::nullopt, false, false},
      {"offline", ns::NetworkKind::None, 500 * kMiB, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    opens.clear();
    kit::Reachability::setDeviceNetwork(c.network);
    screen->chargeIsShowPointView_isThird_isGoOn(fileOf(c.size, c.downloaded), false, c.goOn);
    ui::Automation::finishAnimations();
    EXPECT_EQ(panel() != nullptr, c.prompts);
    // Either the prompt shows and nothing has run yet, or the open runs at once, exactly one time,
    // with no prompt.
    EXPECT_EQ(opens, c.prompts ? std::vector<std::string>{} : std::vector<std::string>{"open"});
    // The screen is shared by all the cases, so a panel left open here would be found by the next
    // one and fail it if it expects no prompt.
    if (panel()) ui::Automation::tap(panel()->rightCancelBtn());
    EXPECT_FALSE(panel());
  }
}

TEST_F(MobileDataPromptTest, ThePanelTellsTheSizeAndEachButtonLeavesItClosed) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  auto e = fileOf(25 * kMiB);
  screen->chargeIsShowPointView_isThird_isGoOn(e, false, false);
  auto shown = panel();
  ASSERT_TRUE(shown);
  EXPECT_EQ(screen->transType(), 2);
  // 25 * 1024 * 1024 bytes read as 25, so the text counts in binary units though it says MB; in
  // decimal units it would be about 26.2.
  EXPECT_EQ(screen->discharge(), "25 MB");
  EXPECT_EQ(shown->pointLbl()->text(), "本文件过大，当前为非Wi-Fi状态，继续将会消耗25 MB流量");
  // Centred, 270 by 345, over a dark backdrop in the key window; it grows
  // from 0.7 of its size.
  EXPECT_EQ(shown->frame(), ui::RectMake((375 - 270) / 2.0, (667 - 345) / 2.0, 270, 345));
  // A frame is relative to the superview, so the centring checked above holds for the screen only
  // if the panel sits directly in the window.
  EXPECT_EQ(shown->superview().get(), window.get());
  ASSERT_TRUE(screen->backShadow()->superview());
  EXPECT_DOUBLE_EQ(screen->backShadow()->alpha(), 0.2);
  // The transform reaches identity only at the end of the growth, so the animation has to be
  // finished before it is checked.
  ui::Automation::finishAnimations();
  EXPECT_TRUE(shown->transform().isIdentity());

  // Close: nothing runs; the continuation stays for later.
  ui::Automation::tap(shown->rightCancelBtn());
  EXPECT_FALSE(panel());
  EXPECT_FALSE(screen->backShadow()->superview());
  EXPECT_TRUE(opens.empty());
  // The Continue tap further down relies on this block, as the test never sets it again.
  EXPECT_TRUE(screen->openDownLoadBlock());

  // Network settings: the settings page, nothing downloaded.
  ui::Application::sharedApplication().clearOpenedURLs();
  screen->chargeIsShowPointView_isThird_isGoOn(e, false, false);
  ui::Automation::tap(panel()->netSettingBtn());
  EXPECT_FALSE(panel());
  EXPECT_TRUE(opens.empty());
  EXPECT_EQ(ui::Application::sharedApplication().openedURLs(), std::vector<std::string>{ui::UIApplicationOpenSettingsURLString});

  // Continue: the pending open; for another app's open, its continuation
  // and then the end of multi-select mode.
  screen->chargeIsShowPointView_isThird_isGoOn(e, false, false);
  ASSERT_EQ(panel()->continueBtn()->titleForState(ui::ControlState::Normal), std::optional<std::string>("继续打开"));
  ui::Automation::tap(panel()->continueBtn());
  EXPECT_FALSE(panel());
  // One entry, though this is the third prompt for the same file: the two closed before it left no
  // open behind to run late.
  EXPECT_EQ(opens, std::vector<std::string>{"open"});
  opens.clear();
  screen->chargeIsShowPointView_isThird_isGoOn(e, true, false);
  ui::Automation::tap(panel()->continueBtn());
  // The comparison covers the order too, and the plain "open" must be absent: the third-party flag
  // swaps the continuation, it doesn't add one.
  EXPECT_EQ(opens, (std::vector<std::string>{"other app", "multi-select off"}));
}

}  // namespace
}  // namespace browsertest

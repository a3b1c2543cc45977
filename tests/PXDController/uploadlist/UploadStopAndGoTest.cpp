// Stops of an ordinary upload in the middle of a part, on the upload list
// as a person sees it: the network lost and back through the application
// delegate's handler, the running section's 全部暂停, the summary row's own
// control, a sign-out and the next sign-in, and the running row's deletion.
// The row says the stop within a second, the engine holds that state, and
// the upload goes on from it to a byte-exact file.
#include <cerrno>
#include <fstream>
#include <mutex>
#include <optional>

#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileUploadViewController.h"
#include "PXDController/PXD_PersonalModule/PXDDetailSettingController.h"
#include "PXDController/PXD_TransferModule/PXDUploadingController.h"
#include "common/transfer/UploadList.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "shell/AppDelegate.h"
#include "tests/PXDController/ScreenSignOut.h"
#include "tests/support/ScreenSignOutTable.h"
#include "tests/support/RowSwipe.h"
#include "tests/PXDController/uploadlist/UploadListFixture.h"
#include "newgen/store/PXDUserPathManager.h"
#include "tests/newgen/transfer/HeldAnswers.h"
#include "tests/support/FullDiskRows.h"
#include "tests/support/StagingWriteFaults.h"
#include "tests/support/NetworkChange.h"
#include "tests/support/WiFiOnlyStops.h"

namespace uploadlisttest {
namespace {

enum class UploadStop { NetworkLost, WiFiOnlySwitchedOn, MobileWithWiFiOnly, PauseAll, RowControl, SignOut, Deletion };
enum class UploadGoOn { NetworkBack, StartAll, TapAgain, SignInAndTap, UploadedAgain };

struct UploadStopRow {
  UploadStop way;
  const char* name;
  // What the record holds once the stop is shown; the deleted row holds
  // nothing.
  std::optional<DocUploadStatus> stopped;
  UploadGoOn goOn;
};

void PrintTo(const UploadStopRow& row, std::ostream* os) { *os << row.name; }

constexpr UploadStopRow kUploadStopRows[] = {
    {UploadStop::NetworkLost, "NetworkLost", DocUploadStatus::WaitingForNetwork, UploadGoOn::NetworkBack},
    // Wi-Fi only, on the mobile network: the settings' switch turned on, and
    // the network going from Wi-Fi to mobile with it on. Wi-Fi's return
    // takes the upload on by itself.
    {UploadStop::WiFiOnlySwitchedOn, "WiFiOnlySwitchedOn", DocUploadStatus::WaitingForWiFi, UploadGoOn::NetworkBack},
    {UploadStop::MobileWithWiFiOnly, "MobileWithWiFiOnly", DocUploadStatus::WaitingForWiFi, UploadGoOn::NetworkBack},
    {UploadStop::PauseAll, "PauseAll", DocUploadStatus::Paused, UploadGoOn::StartAll},
    // The running section is one summary row: its control pauses what runs,
    // and starts it again.
    {UploadStop::RowControl, "RowControl", DocUploadStatus::Paused, UploadGoOn::TapAgain},
    {UploadStop::SignOut, "SignOut", DocUploadStatus::Paused, UploadGoOn::SignInAndTap},
    // The running section is one summary row: its deletion takes every
    // running record with it.
    {UploadStop::Deletion, "Deletion", std::nullopt, UploadGoOn::UploadedAgain},
};

class UploadStopAndGoTest : public UploadListFixture {
 protected:
  void SetUp() override {
    UploadListFixture::SetUp();
    delegate_ = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
  }
  void TearDown() override {
    store_->setAccountInvalidFlag(false);
    store_->setIsIPDisabled(false);
    store_->setSFlagIsLogin(true);
    store_->setSWifiOnly(true);
    UploadListFixture::TearDown();
  }
  // The network a Wi-Fi-only row starts on, and the setting then: on the
  // mobile network with it off, or on Wi-Fi with it on.
  void networkBeforeTheStop(bool mobileWithWiFiOnlyOff) {
    kit::Reachability::setDeviceNetwork(mobileWithWiFiOnlyOff ? ns::NetworkKind::Cellular : ns::NetworkKind::WiFi);
    store_->setSWifiOnly(!mobileWithWiFiOnlyOff);
  }
  // The settings screen's Wi-Fi-only switch turned on.
  void switchWiFiOnlyOn() {
    corvane::test::switchWiFiOnlyOnIn(PXDDetailSettingController::init(),
                                      [](PXDDetailSettingController& s) { return s.isWifiOnlySwitch(); });
  }
  void networkBecomes(ns::NetworkKind kind) {
    delegate_->newVersionReachabilityChanged(corvane::test::networkBecomes(kind));
  }
  std::string writePattern(const std::string& name, std::size_t size) {
    const std::string path = home_.file("files/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string bytes(size, '\0');
    std::uint32_t x = static_cast<std::uint32_t>(size) * 2654435761u;
    for (auto& b : bytes) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<char>(x >> 24);
    }
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::shared_ptr<DocUpload> patternRecord(const std::string& name, std::int64_t size, double date) {
    const std::string path = writePattern(name, static_cast<std::size_t>(size));
    auto u = record(name, DocUploadStatus::Waiting, date, size);
    u->setFileUrl(ns::URL::fileURLWithPath(path).absoluteString());
    context_->save();
    return u;
  }
  std::int64_t statusOf(const std::shared_ptr<DocUpload>& u) { return u->status().value_or(-99); }
  // The running uploads' 全部暂停 or 全部开始 as a person reaches it: a
  // finger on the summary row opens the running list, takes the button in
  // the header its table shows, and the back button returns to the list.
  void tapAllOnTheRunningList() {
    ASSERT_TRUE(cellAt(0, 0));
    ui::Automation::tap(cellAt(0, 0));
    ui::Automation::finishAnimations();
    auto screen = list_->uploadingController();
    ASSERT_TRUE(screen);
    ASSERT_EQ(navigation_->topViewController(), screen);
    auto header = screen->tableView()->headerViewForSection(0);
    ASSERT_TRUE(header);
    auto button = header->viewWithTag(PXDUploadViewController::kAllHandleButtonTag);
    ASSERT_TRUE(button);
    ui::Automation::tap(button);
    ui::Automation::goBack();
    ui::Automation::finishAnimations();
    ASSERT_EQ(navigation_->topViewController(), list_);
  }
  void tapControlOfFirstRow() {
    auto cell = cellAt(0, 0);
    ASSERT_TRUE(cell);
    ui::Automation::tap(cell->progressView());
  }
  bool finished(const std::shared_ptr<DocUpload>& u) {
    return u->status().value_or(-99) == statusValue(DocUploadStatus::Finished);
  }
  void runUntilFinished(const std::shared_ptr<DocUpload>& u) {
    for (int second = 0; second < 60 && !finished(u); ++second) {
      ui::Automation::settleTransfers();
      drainUploadQueue();
      if (finished(u)) break;
      ns::Clock::advance(1);
    }
  }
  bool uploadedWhole(const std::shared_ptr<DocUpload>& u) {
    const std::string path = ns::URL::URLWithString(u->fileUrl().value_or(""))->path();
    return u->docID() && corvane_.matchesUploadedContent(*u->docID(), path);
  }

  std::shared_ptr<AppDelegate> delegate_;
};

// Each stop in the middle of a part, as a person or the device makes it:
// the row says the stop within a second, drawn from what the record holds;
// the part's late progress and its held answer change neither the row nor
// the engine; and the upload goes on from the stop to a byte-exact file
// (a deleted row leaves nothing behind, and the next upload goes on).
TEST_P(UploadStopAndGoTest, EveryStopShowsItselfWithinASecondAndTheUploadGoesOnToTheFile) {
  double date = 100;
  for (const UploadStopRow& row : kUploadStopRows) {
    SCOPED_TRACE(row.name);
    const std::int64_t size = 2 * 4 * 1024 * 1024 + 1000;
    auto u = patternRecord(std::string("stop-") + row.name + ".bin", size, date);
    auto waiting = row.way == UploadStop::Deletion ? patternRecord(std::string("next-") + row.name + ".bin", 5000, date + 1)
                                                   : nullptr;
    date += 10;
    networkBeforeTheStop(row.way == UploadStop::WiFiOnlySwitchedOn);
    refreshForced();
    std::size_t uploadsBefore = 0;
    std::string opened;
    std::string stateShown, bytesShown;
    std::string staging;
    {
      auto held = corvane_.storage().hold(corvane::test::TestCorvane::uploadPartPattern(2));
      list_->delayStartUpload(u);
      ASSERT_TRUE(corvane::test::runMainUntilHeld(held, 1));
      uploadsBefore = corvane_.uploads().size();
      opened = u->docID().value_or("");
      auto session = store_->uploadBackgroundSession();
      auto part = store_->checkUploadTask();
      ASSERT_TRUE(session && part);
      staging = ns::URL::URLWithString(store_->tempUpaloadUrl().value_or(""))->path();
      // Progress the session hands on while the stop comes: its draws wait
      // on the main queue behind the stop.
      ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, part, 5, 1024));
      switch (row.way) {
        case UploadStop::NetworkLost:
          // The connections go with the network.
          networkBecomes(ns::NetworkKind::None);
          held.drop();
          break;
        case UploadStop::WiFiOnlySwitchedOn: switchWiFiOnlyOn(); break;
        case UploadStop::MobileWithWiFiOnly:
          // The connections go with Wi-Fi.
          networkBecomes(ns::NetworkKind::Cellular);
          held.drop();
          break;
        case UploadStop::PauseAll: tapAllOnTheRunningList(); break;
        case UploadStop::RowControl: tapControlOfFirstRow(); break;
        case UploadStop::SignOut: store_->handleWithLogoutWithoutClearCache(); break;
        case UploadStop::Deletion:
          ASSERT_EQ(corvane::test::swipeRowAndChoose(list_->tableView(), {0, 0}, "清除"), std::vector<std::string>{"清除"});
          break;
      }
      for (int tenth = 0; tenth < 10; ++tenth) {
        ns::Clock::advance(0.1);
        ui::Automation::settle();
      }
      drainUploadQueue();
      // The engine holds the stop; the row as drawn says what it holds.
      if (row.stopped) {
        EXPECT_EQ(statusOf(u), statusValue(*row.stopped));
        auto shownNow = list_->currentCell();
        ASSERT_TRUE(shownNow);
        stateShown = shownNow->statusLabel()->text();
        bytesShown = shownNow->subStoreLabel()->text();
        if (row.stopped == DocUploadStatus::WaitingForWiFi) EXPECT_EQ(stateShown, "等待Wi-Fi...");
        if (row.stopped == DocUploadStatus::Paused && row.way != UploadStop::SignOut) EXPECT_EQ(stateShown, "已暂停");
        refreshForced();
        EXPECT_EQ(list_->currentCell()->statusLabel()->text(), stateShown);
        EXPECT_EQ(list_->currentCell()->subStoreLabel()->text(), bytesShown);
        EXPECT_NE(stateShown, "");
      } else {
        for (const auto& gone : {u, waiting}) EXPECT_TRUE(gone->isDeleted() || !gone->managedObjectContext());
        EXPECT_FALSE(std::filesystem::exists(staging)) << "the staged part goes with the row";
        EXPECT_EQ(rows(0), 0);
      }
      // Late progress and the held answer after the stop change nothing.
      const std::int64_t counted = store_->uploadedLength();
      if (row.stopped) {
        ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, part, 10, 512 * 1024));
        EXPECT_EQ(store_->uploadedLength(), counted);
      }
    }
    ns::RunLoop::main().drain();
    drainUploadQueue();
    ui::Automation::settle();
    if (row.stopped) {
      EXPECT_EQ(statusOf(u), statusValue(*row.stopped));
      ASSERT_TRUE(list_->currentCell());
      EXPECT_EQ(list_->currentCell()->statusLabel()->text(), stateShown);
      EXPECT_EQ(list_->currentCell()->subStoreLabel()->text(), bytesShown);
    }

    switch (row.goOn) {
      case UploadGoOn::NetworkBack: networkBecomes(ns::NetworkKind::WiFi); break;
      case UploadGoOn::StartAll:
        ns::Clock::advance(1.1);
        tapAllOnTheRunningList();
        break;
      case UploadGoOn::TapAgain:
        ns::Clock::advance(1.1);
        tapControlOfFirstRow();
        break;
      case UploadGoOn::SignInAndTap:
        // The same account signs in again and the person taps the row.
        store_->setAccountInvalidFlag(false);
        store_->setIsIPDisabled(false);
        store_->setSFlagIsLogin(true);
        showWindow(tabs_);
        refreshForced();
        tapControlOfFirstRow();
        break;
      case UploadGoOn::UploadedAgain: break;
    }
    auto goesOn = u;
    if (row.goOn == UploadGoOn::UploadedAgain) {
      // The held answer of the deleted upload ended nothing; the same file
      // queued again is sent whole.
      ASSERT_TRUE(corvane_.uploadOf(opened));
      EXPECT_NE(corvane_.uploadOf(opened)->phase, corvane::test::TestCorvane::UploadPhase::Ended);
      goesOn = patternRecord(std::string("again-") + row.name + ".bin", size, date);
      refreshForced();
      list_->delayStartUpload(goesOn);
    }
    runUntilFinished(goesOn);
    ASSERT_TRUE(finished(goesOn)) << "stopped showing " << stateShown << " " << bytesShown;
    EXPECT_TRUE(uploadedWhole(goesOn));
    // A stopped upload goes on where it stopped, never opened anew.
    EXPECT_EQ(corvane_.uploads().size(), uploadsBefore + (row.goOn == UploadGoOn::UploadedAgain ? 1 : 0));
  }
}

// The stops of a file another application handed in, uploading from the
// share-in screen's 上传: the network lost, a sign-out and the next sign-in,
// the running-uploads screen's 全部暂停 and the row's own control there, and
// the row swiped away there.
enum class ShareInStop { NetworkLost, WiFiOnlySwitchedOn, MobileWithWiFiOnly, SignOut, PauseAll, RowControl, Deletion };

struct ShareInStopRow {
  ShareInStop way;
  const char* name;
  std::optional<DocUploadStatus> stopped;
};

constexpr ShareInStopRow kShareInStopRows[] = {
    {ShareInStop::NetworkLost, "NetworkLost", DocUploadStatus::WaitingForNetwork},
    // Wi-Fi only on the mobile network, either way; Wi-Fi's return takes it
    // on by itself.
    {ShareInStop::WiFiOnlySwitchedOn, "WiFiOnlySwitchedOn", DocUploadStatus::WaitingForWiFi},
    {ShareInStop::MobileWithWiFiOnly, "MobileWithWiFiOnly", DocUploadStatus::WaitingForWiFi},
    {ShareInStop::SignOut, "SignOut", DocUploadStatus::Paused},
    {ShareInStop::PauseAll, "PauseAll", DocUploadStatus::Paused},
    {ShareInStop::RowControl, "RowControl", DocUploadStatus::Paused},
    {ShareInStop::Deletion, "Deletion", std::nullopt},
};

class ShareInStopAndGoTest : public UploadStopAndGoTest {
 protected:
  void TearDown() override {
    if (shareIn_ && shareIn_->presentingViewController()) shareIn_->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    auto screen = PXDshareFileUploadViewController::sharedManger();
    screen->setSharedUrlAry(std::nullopt);
    screen->setSharedNameAry(std::nullopt);
    screen->setUploadPathID(std::nullopt);
    screen->setPathName(std::nullopt);
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    store_->setNoticePresenter(nullptr);
    UploadStopAndGoTest::TearDown();
  }
  static std::string inbox() { return ns::Sandbox::documentsDirectory() + "/Inbox"; }
  // A file the platform put into the Inbox, handed to the share-in screen
  // as the application delegate presents it, and sent with 上传: its record.
  std::shared_ptr<DocUpload> shareIn(const std::string& name, std::size_t size) {
    std::filesystem::create_directories(inbox());
    const std::string source = writePattern(name, size);
    std::filesystem::rename(source, inbox() + "/" + name);
    auto screen = PXDshareFileUploadViewController::sharedManger();
    screen->setSharedUrlAry(std::nullopt);
    screen->setSharedNameAry(std::nullopt);
    screen->setUploadPathID(std::nullopt);
    screen->setSharedUrlAry(std::vector<std::string>{ns::URL::fileURLWithPath(inbox() + "/" + name).absoluteString()});
    screen->setUploadPathID(folder_);
    shareIn_ = PXDshareFileUploadNavigationController::init();
    window->rootViewController()->presentViewController_animated_completion(shareIn_, true, nullptr);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    ui::Automation::tap(ui::ViewQuery::text("上传"));
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    // On the mobile network the screen asks first; the person goes on.
    if (kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() ==
        kit::kNetworkReachableViaCellular) {
      ui::Automation::tap(ui::ViewQuery::text("继续传输"));
      ui::Automation::finishAnimations();
      ui::Automation::settle();
    }
    for (const auto& row : context_->executeFetchRequest_error(DocUpload::fetchRequest()))
      if (auto u = std::dynamic_pointer_cast<DocUpload>(row); u && u->docName() == name) return u;
    return nullptr;
  }
  // Where the share-in put the received file: in the user's cache.
  static std::string sourceOf(const std::shared_ptr<DocUpload>& u) {
    return ns::URL::URLWithString(
               PXDData::getAbsolutePathWithRelativePath_pathHandleType(u->fileUrl().value_or(""), 2).value_or(""))
        ->path();
  }
  // The running-uploads screen, opened by a tap on the summary row.
  std::shared_ptr<PXDUploadingController> openRunningUploads() {
    ui::ListAutomation::selectRow(list_->tableView(), {0, 0});
    ui::Automation::settle();
    ui::Automation::finishAnimations();
    return list_->uploadingController();
  }
  static std::shared_ptr<PXDCategoryCell> rowOf(const std::shared_ptr<PXDUploadingController>& screen) {
    screen->refreshDataView();
    ui::Automation::settle();
    return transferlisttest::categoryCellAt(*screen->tableView(), 0, 0);
  }
  // The running-uploads screen's header button: 全部暂停 or 全部开始.
  static void tapAllOf(const std::shared_ptr<PXDUploadingController>& screen) {
    ui::Automation::settle();
    auto header = screen->tableView()->headerViewForSection(0);
    ASSERT_TRUE(header);
    auto button = std::dynamic_pointer_cast<ui::Button>(header->viewWithTag(PXDUploadViewController::kAllHandleButtonTag));
    ASSERT_TRUE(button);
    ui::Automation::tap(button);
  }
  static void tapControlOf(const std::shared_ptr<PXDUploadingController>& screen) {
    auto row = rowOf(screen);
    ASSERT_TRUE(row);
    ui::Automation::tap(row->progressView());
  }
  bool uploadedFrom(const std::shared_ptr<DocUpload>& u, const std::string& path) {
    return u->docID() && corvane_.matchesUploadedContent(*u->docID(), path);
  }
  std::shared_ptr<PXDshareFileUploadNavigationController> shareIn_;
};

// Each stop in the middle of a part of a shared-in file's upload: within a
// second the row says the stop, drawn from what the record holds; the
// part's late progress and its held answer change neither the row nor the
// engine; and the upload goes on from its stop to a byte-exact file (a row
// swiped away takes the received file and its staged part with it, and the
// same file handed in again is sent whole).
TEST_P(ShareInStopAndGoTest, EveryStopOfASharedInFileShowsItselfWithinASecondAndItsUploadGoesOnToTheFile) {
  for (const ShareInStopRow& row : kShareInStopRows) {
    SCOPED_TRACE(row.name);
    networkBeforeTheStop(row.way == ShareInStop::WiFiOnlySwitchedOn);
    const std::size_t size = 2 * 4 * 1024 * 1024 + 1000;
    const std::string name = std::string("shared-") + row.name + ".bin";
    std::size_t uploadsBefore = 0;
    std::string opened, stateShown, bytesShown, staging, source;
    std::shared_ptr<DocUpload> u;
    std::shared_ptr<PXDUploadingController> screen;
    {
      auto held = corvane_.storage().hold(corvane::test::TestCorvane::uploadPartPattern(2));
      u = shareIn(name, size);
      ASSERT_TRUE(u);
      ASSERT_FALSE(shareIn_->presentingViewController()) << "the share-in screen closed";
      source = sourceOf(u);
      ASSERT_TRUE(std::filesystem::exists(source));
      // The received file is kept aside for the byte check at the end.
      const std::string kept = home_.file("files/kept-" + name);
      std::filesystem::copy_file(source, kept, std::filesystem::copy_options::overwrite_existing);
      ASSERT_TRUE(corvane::test::runMainUntilHeld(held, 1));
      uploadsBefore = corvane_.uploads().size();
      opened = u->docID().value_or("");
      refreshForced();
      screen = openRunningUploads();
      ASSERT_TRUE(screen);
      ASSERT_TRUE(rowOf(screen));
      EXPECT_EQ(rowOf(screen)->subTextLable()->text(), "正在上传...");
      auto session = store_->uploadBackgroundSession();
      auto part = store_->checkUploadTask();
      ASSERT_TRUE(session && part);
      staging = ns::URL::URLWithString(store_->tempUpaloadUrl().value_or(""))->path();
      ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, part, 5, 1024));
      switch (row.way) {
        case ShareInStop::NetworkLost:
          networkBecomes(ns::NetworkKind::None);
          held.drop();
          break;
        case ShareInStop::WiFiOnlySwitchedOn: switchWiFiOnlyOn(); break;
        case ShareInStop::MobileWithWiFiOnly:
          networkBecomes(ns::NetworkKind::Cellular);
          held.drop();
          break;
        case ShareInStop::SignOut: store_->handleWithLogoutWithoutClearCache(); break;
        case ShareInStop::PauseAll: tapAllOf(screen); break;
        case ShareInStop::RowControl: tapControlOf(screen); break;
        case ShareInStop::Deletion:
          ASSERT_EQ(corvane::test::swipeRowAndChoose(screen->tableView(), {0, 0}, "清除"), std::vector<std::string>{"清除"});
          break;
      }
      for (int tenth = 0; tenth < 10; ++tenth) {
        ns::Clock::advance(0.1);
        ui::Automation::settle();
      }
      drainUploadQueue();
      if (row.way == ShareInStop::SignOut) {
        // The sign-in screen covers the lists, which say the stop all the
        // same, as drawn: the next sign-in shows them as they stand.
        EXPECT_EQ(statusOf(u), statusValue(*row.stopped));
        auto drawn = std::dynamic_pointer_cast<PXDCategoryCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->subTextLable()->text(), "已暂停");
        EXPECT_EQ(drawn->subStoreLabel()->text(),
                  UploadList::progressText(u->uploadedSize().value_or(0), u->dataSize().value_or(0)));
        EXPECT_TRUE(std::filesystem::exists(source)) << "the received file stays for the rest";
      } else if (row.stopped) {
        EXPECT_EQ(statusOf(u), statusValue(*row.stopped));
        auto shown = screen->tableView()->cellForRowAtIndexPath({0, 0});
        auto drawn = std::dynamic_pointer_cast<PXDCategoryCell>(shown);
        ASSERT_TRUE(drawn);
        stateShown = drawn->subTextLable()->text();
        bytesShown = drawn->subStoreLabel()->text();
        // Drawn afresh from the record: the same.
        EXPECT_EQ(rowOf(screen)->subTextLable()->text(), stateShown);
        EXPECT_EQ(rowOf(screen)->subStoreLabel()->text(), bytesShown);
        EXPECT_NE(stateShown, "正在上传...");
        if (row.way == ShareInStop::RowControl || row.way == ShareInStop::PauseAll) {
          EXPECT_EQ(stateShown, "已暂停");
        }
        if (row.stopped == DocUploadStatus::WaitingForWiFi) EXPECT_EQ(stateShown, "等待Wi-Fi...");
        EXPECT_TRUE(std::filesystem::exists(source)) << "the received file stays for the rest";
      } else {
        EXPECT_TRUE(u->isDeleted() || !u->managedObjectContext());
        EXPECT_FALSE(std::filesystem::exists(source)) << "the received file goes with its row";
        EXPECT_FALSE(std::filesystem::exists(staging)) << "the staged part goes with the row";
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
      }
      const std::int64_t counted = store_->uploadedLength();
      if (row.stopped) {
        ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, part, 10, 512 * 1024));
        EXPECT_EQ(store_->uploadedLength(), counted);
      }
    }
    ns::RunLoop::main().drain();
    drainUploadQueue();
    ui::Automation::settle();
    if (row.stopped) {
      EXPECT_EQ(statusOf(u), statusValue(*row.stopped));
    }
    if (row.stopped && row.way != ShareInStop::SignOut) {
      EXPECT_EQ(rowOf(screen)->subTextLable()->text(), stateShown);
      EXPECT_EQ(rowOf(screen)->subStoreLabel()->text(), bytesShown);
    }

    auto goesOn = u;
    switch (row.way) {
      case ShareInStop::NetworkLost:
      case ShareInStop::WiFiOnlySwitchedOn:
      case ShareInStop::MobileWithWiFiOnly: networkBecomes(ns::NetworkKind::WiFi); break;
      case ShareInStop::SignOut:
        store_->setAccountInvalidFlag(false);
        store_->setIsIPDisabled(false);
        store_->setSFlagIsLogin(true);
        showWindow(tabs_);
        refreshForced();
        navigation_->popToRootViewControllerAnimated(false);
        screen = openRunningUploads();
        ASSERT_TRUE(screen);
        stateShown = rowOf(screen)->subTextLable()->text();
        EXPECT_EQ(stateShown, "已暂停");
        EXPECT_EQ(rowOf(screen)->subStoreLabel()->text(),
                  UploadList::progressText(u->uploadedSize().value_or(0), u->dataSize().value_or(0)));
        ns::Clock::advance(1);
        tapControlOf(screen);
        break;
      case ShareInStop::PauseAll:
        ns::Clock::advance(1);
        tapAllOf(screen);
        break;
      case ShareInStop::RowControl:
        ns::Clock::advance(1);
        tapControlOf(screen);
        break;
      case ShareInStop::Deletion: {
        // The held answer of the deleted upload ended nothing; the same
        // file handed in again is sent whole.
        ASSERT_TRUE(corvane_.uploadOf(opened));
        EXPECT_NE(corvane_.uploadOf(opened)->phase, corvane::test::TestCorvane::UploadPhase::Ended);
        navigation_->popToRootViewControllerAnimated(false);
        goesOn = shareIn(name, size);
        ASSERT_TRUE(goesOn);
        break;
      }
    }
    runUntilFinished(goesOn);
    ASSERT_TRUE(finished(goesOn)) << "stopped showing " << stateShown << " " << bytesShown;
    EXPECT_TRUE(uploadedFrom(goesOn, home_.file("files/kept-" + name)));
    EXPECT_EQ(corvane_.uploads().size(), uploadsBefore + (row.way == ShareInStop::Deletion ? 1 : 0))
        << "a stopped upload goes on where it stopped, never opened anew";
    navigation_->popToRootViewControllerAnimated(false);
    ui::Automation::settle();
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ShareInStopAndGoTest, testing::Values(kPhone), deviceName);
// A full disk, as a person meets it on the upload list: too little room
// when the upload starts shows the device's no-room text within a second and
// pauses the row, which says so; the progress of a part handed on late
// changes nothing; and the person's tap, once there is room, takes the
// upload on from where it stopped to a byte-exact file, never opened anew.
// A disk that fills on the way stops nothing: the parts go from the file.
using corvane::test::UploadFullDisk;

TEST_P(UploadStopAndGoTest, AFullDiskShowsItsTextWithinASecondAndTheUploadGoesOnToTheFile) {
  corvane::test::NoticesSeen seen;
  seen.listenTo(*store_);
  const std::string noRoom = store_->getLocalizableStringForKey_withTable("本地存储空间不足，请清理后重新上传") + "|" +
                             store_->getLocalizableStringForKey_withTable("哭脸");
  const std::string stagingFolder = PXDUserPathManager::getFileUploadTempURLWithForceCreate(true).path();
  double date = 500;
  for (const auto& row : corvane::test::kUploadFullDiskRows) {
    SCOPED_TRACE(row.name);
    const std::int64_t size = 2 * 4 * 1024 * 1024 + 1000;
    auto u = patternRecord(std::string("full-") + row.name + ".bin", size, date);
    date += 10;
    refreshForced();
    seen.clear();
    const std::size_t uploadsBefore = corvane_.uploads().size();
    std::optional<corvane::test::RefusedStagingWrites> refused;
    if (row.when == UploadFullDisk::AtItsStart) {
      // Exactly the floor: more is needed.
      PXDData::setFreeDiskSpaceForTesting(corvane::test::kUploadFloor);
      list_->delayStartUpload(u);
    } else {
      refused.emplace(corvane_, stagingFolder, ENOSPC, 2, [&] { list_->delayStartUpload(u); });
    }
    if (!row.stops) {
      runUntilFinished(u);
      ASSERT_TRUE(finished(u));
      EXPECT_TRUE(uploadedWhole(u));
      EXPECT_TRUE(seen.all().empty()) << testing::PrintToString(seen.all());
      EXPECT_EQ(corvane_.uploads().size(), uploadsBefore + 1);
      continue;
    }
    ns::RunLoop::main().runUntil([&] { return statusOf(u) == statusValue(DocUploadStatus::Paused); });
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settle();
    }
    drainUploadQueue();
    EXPECT_EQ(seen.all(), std::vector<std::string>{noRoom});
    EXPECT_EQ(statusOf(u), statusValue(DocUploadStatus::Paused));
    auto shownNow = list_->currentCell();
    ASSERT_TRUE(shownNow);
    const std::string stateShown = shownNow->statusLabel()->text();
    const std::string bytesShown = shownNow->subStoreLabel()->text();
    refreshForced();
    EXPECT_EQ(list_->currentCell()->statusLabel()->text(), stateShown);
    EXPECT_EQ(list_->currentCell()->subStoreLabel()->text(), bytesShown);
    EXPECT_NE(stateShown, "");
    // The last part's progress, handed on late, counts nothing.
    if (auto part = store_->checkUploadTask()) {
      const std::int64_t counted = store_->uploadedLength();
      ASSERT_TRUE(corvane::test::deliverLateProgressEvents(store_->uploadBackgroundSession(), part, 10, 512 * 1024));
      ui::Automation::settle();
      EXPECT_EQ(store_->uploadedLength(), counted);
      EXPECT_EQ(list_->currentCell()->subStoreLabel()->text(), bytesShown);
    }
    if (row.when == UploadFullDisk::AtItsStart) {
      EXPECT_EQ(corvane_.uploads().size(), uploadsBefore) << "nothing is opened without room";
    }

    // Room again, and the person's tap on the row.
    refused.reset();
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    ns::Clock::advance(1.1);
    refreshForced();
    tapControlOfFirstRow();
    runUntilFinished(u);
    ASSERT_TRUE(finished(u)) << "stopped showing " << stateShown << " " << bytesShown;
    EXPECT_TRUE(uploadedWhole(u));
    EXPECT_EQ(corvane_.uploads().size(), uploadsBefore + 1) << "one upload opened, gone on where it stopped";
  }
  store_->setNoticePresenter(nullptr);
}

// A full disk as a person meets it with a file another application handed
// in, every row of the full-disk table: too little room at the upload's
// start pauses the row, the device's no-room text told within a second and
// the received file kept, and the row's control on the running-uploads
// screen, once there is room, takes it on to a byte-exact file; a disk that
// refuses the staging folder's writes on the way stops nothing.
TEST_P(ShareInStopAndGoTest, AFullDiskShowsItsTextWithinASecondAndTheSharedInUploadGoesOnToTheFile) {
  corvane::test::NoticesSeen seen;
  seen.listenTo(*store_);
  const std::string noRoom = store_->getLocalizableStringForKey_withTable("本地存储空间不足，请清理后重新上传") + "|" +
                             store_->getLocalizableStringForKey_withTable("哭脸");
  const std::string stagingFolder = PXDUserPathManager::getFileUploadTempURLWithForceCreate(true).path();
  networkBeforeTheStop(false);
  for (const auto& row : corvane::test::kUploadFullDiskRows) {
    SCOPED_TRACE(row.name);
    const std::size_t size = 2 * 4 * 1024 * 1024 + 1000;
    const std::string name = std::string("shared-full-") + row.name + ".bin";
    const std::string kept = home_.file("files/kept-" + name);
    seen.clear();
    const std::size_t uploadsBefore = corvane_.uploads().size();
    std::shared_ptr<DocUpload> u;
    auto handIn = [&] {
      u = shareIn(name, size);
      ASSERT_TRUE(u);
      std::filesystem::copy_file(sourceOf(u), kept, std::filesystem::copy_options::overwrite_existing);
    };
    std::optional<corvane::test::RefusedStagingWrites> refused;
    if (row.when == UploadFullDisk::AtItsStart) {
      // Exactly the floor: more is needed.
      PXDData::setFreeDiskSpaceForTesting(corvane::test::kUploadFloor);
      handIn();
    } else {
      refused.emplace(corvane_, stagingFolder, ENOSPC, 2, handIn);
    }
    ASSERT_TRUE(u);
    if (!row.stops) {
      runUntilFinished(u);
      ASSERT_TRUE(finished(u));
      EXPECT_TRUE(uploadedFrom(u, kept));
      EXPECT_TRUE(seen.all().empty()) << testing::PrintToString(seen.all());
      EXPECT_EQ(corvane_.uploads().size(), uploadsBefore + 1);
      continue;
    }
    ns::RunLoop::main().runUntil([&] { return statusOf(u) == statusValue(DocUploadStatus::Paused); });
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settle();
    }
    drainUploadQueue();
    EXPECT_EQ(seen.all(), std::vector<std::string>{noRoom});
    EXPECT_EQ(statusOf(u), statusValue(DocUploadStatus::Paused));
    EXPECT_TRUE(std::filesystem::exists(sourceOf(u))) << "the received file stays for the upload";
    EXPECT_EQ(corvane_.uploads().size(), uploadsBefore) << "nothing is opened without room";
    refreshForced();
    auto screen = openRunningUploads();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(rowOf(screen));
    EXPECT_EQ(rowOf(screen)->subTextLable()->text(), "已暂停");
    EXPECT_EQ(rowOf(screen)->subStoreLabel()->text(),
              UploadList::progressText(u->uploadedSize().value_or(0), u->dataSize().value_or(0)));

    // Room again, and the person's tap on the row's control.
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    ns::Clock::advance(1.1);
    tapControlOf(screen);
    runUntilFinished(u);
    ASSERT_TRUE(finished(u));
    EXPECT_TRUE(uploadedFrom(u, kept));
    EXPECT_EQ(corvane_.uploads().size(), uploadsBefore + 1) << "one upload opened, gone on where it stopped";
    navigation_->popToRootViewControllerAnimated(false);
    ui::Automation::settle();
  }
  PXDData::setFreeDiskSpaceForTesting(std::nullopt);
  store_->setNoticePresenter(nullptr);
}

// The next upload, once one has ended: the late progress of the ended
// upload's part, handed on while the next one sends, changes neither the
// next row nor what the engine counts, and both end in byte-exact files.
TEST_P(UploadStopAndGoTest, TheNextUploadTakesNoLateEventOfTheOneBefore) {
  auto first = patternRecord("first.bin", 5000, 900);
  auto second = patternRecord("second.bin", 2 * 4 * 1024 * 1024 + 1000, 901);
  refreshForced();
  auto heldFirst = corvane_.storage().hold(corvane::test::TestCorvane::uploadPartPattern(1));
  auto heldSecond = corvane_.storage().hold(corvane::test::TestCorvane::uploadPartPattern(2));
  list_->delayStartUpload(first);
  ASSERT_TRUE(corvane::test::runMainUntilHeld(heldFirst, 1));
  auto session = store_->uploadBackgroundSession();
  auto firstsPart = store_->checkUploadTask();
  ASSERT_TRUE(session && firstsPart);
  heldFirst.release();
  runUntilFinished(first);
  ASSERT_TRUE(finished(first));
  // The next upload starts a moment after the end of the one before.
  ns::Clock::advance(1.1);
  ns::RunLoop::main().drain();
  drainUploadQueue();
  ASSERT_TRUE(corvane::test::runMainUntilHeld(heldSecond, 1));
  drainUploadQueue();
  ui::Automation::settle();
  ASSERT_TRUE(finished(first));
  ASSERT_EQ(statusOf(second), statusValue(DocUploadStatus::Uploading));
  refreshForced();
  ASSERT_TRUE(list_->currentCell());
  const std::string bytesShown = list_->currentCell()->subStoreLabel()->text();
  const std::int64_t counted = store_->uploadedLength();

  ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, firstsPart, 10, 512 * 1024));
  ui::Automation::settle();
  EXPECT_EQ(store_->uploadedLength(), counted);
  EXPECT_EQ(list_->currentCell()->subStoreLabel()->text(), bytesShown);

  heldSecond.release();
  runUntilFinished(second);
  ASSERT_TRUE(finished(second));
  EXPECT_TRUE(uploadedWhole(first));
  EXPECT_TRUE(uploadedWhole(second));
}

INSTANTIATE_TEST_SUITE_P(Devices, UploadStopAndGoTest, testing::Values(kPhone), deviceName);

// An upload stopped by a person's sign-out in the middle of a part, in
// every row of the sign-out table (tests/support/ScreenSignOutTable.h): the
// settings' 退出登录 forgets it with its staged part, the hub's count none,
// and nothing of it is sent; the sign-out that keeps the files holds it
// paused for the same account, whose tap on its row takes it on where it
// stopped to a byte-exact file.
using transferlisttest::kScreenSignOutRows;
using transferlisttest::NextAccount;
using transferlisttest::ScreenSignOutRow;

class ScreenSignOutTest : public UploadStopAndGoTest, public corvane::test::SignedOutTransfer {
 protected:
  using Road = corvane::test::SignOutRoad;
  void SetUp() override {
    UploadStopAndGoTest::SetUp();
    signOut_.setUpShowingTheHub(corvane_, window, *store_, list_, navigation_, tabs_,
                                [](PXDTransferViewController& hub) { return hub.uploadController(); });
  }
  void TearDown() override {
    held_.reset();
    signOut_.tearDown();
    UploadStopAndGoTest::TearDown();
  }
  std::size_t uploadRecords() { return context_->executeFetchRequest_error(DocUpload::fetchRequest()).size(); }

  // ---- the table's hands
  void beforeRoad(Road way) override {
    // Each road starts with alice signed in, as the fixture signs her in;
    // after the sign-out that keeps the files, her id is the one the kept
    // settings file names.
    const std::string alice = corvane_.organisation().userByAccount("alice")->id;
    PXDRequestManager::sharedManager()->setUserID(alice);
    PXDRequestManager::sharedManager()->setTokenID(corvane_.signIn("alice"));
    store_->setSFlagIsLogin(true);
    if (way == Road::KeepingTheFiles) store_->setSUserId(alice);
  }
  void start(const std::string& name) override {
    u_ = patternRecord(name, 2 * 4 * 1024 * 1024 + 1000, date_);
    date_ += 10;
    refreshForced();
    held_.emplace(corvane_.storage().hold(corvane::test::TestCorvane::uploadPartPattern(2)));
    list_->delayStartUpload(u_);
    ASSERT_TRUE(corvane::test::runMainUntilHeld(*held_, 1));
    opened_ = u_->docID().value_or("");
    uploadsBefore_ = corvane_.uploads().size();
    session_ = store_->uploadBackgroundSession();
    part_ = store_->checkUploadTask();
    ASSERT_TRUE(session_ && part_);
    staging_ = ns::URL::URLWithString(store_->tempUpaloadUrl().value_or(""))->path();
  }
  void deliverLateEvents(bool afterTheStop) override {
    ASSERT_TRUE(afterTheStop ? corvane::test::deliverLateProgressEvents(session_, part_, 10, 512 * 1024)
                             : corvane::test::deliverLateProgressEvents(session_, part_, 5, 1024));
  }
  void aTenthBySecond() {
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settle();
    }
    drainUploadQueue();
  }
  void signOutOnTheSettings() override {
    transferlisttest::ScreenSignOut::signOutOnTheSettings(navigation_);
    aTenthBySecond();
    ns::RunLoop::main().runUntil([&] { return signOut_.signInShown(); });
    // The tables go on the tree's own queue right after.
    ns::RunLoop::main().drain();
  }
  void signOutKeepingTheFiles() override {
    store_->handleWithLogoutWithoutClearCache();
    aTenthBySecond();
  }
  void releaseHeld() override {
    held_.reset();
    ns::RunLoop::main().drain();
    drainUploadQueue();
    ui::Automation::settle();
  }
  bool signInShown() const override { return signOut_.signInShown(); }
  bool signedIn() const override { return store_->sFlagIsLogin(); }
  std::size_t records() override { return uploadRecords(); }
  void expectNothingKept() override {
    EXPECT_FALSE(std::filesystem::exists(staging_)) << "nor the part staged for it";
  }
  void expectStoppedForTheAccount() override { EXPECT_EQ(statusOf(u_), statusValue(DocUploadStatus::Paused)); }
  // Nothing is sent after the part held at the stop: no upload is opened.
  void markWhatWasSent() override {}
  void expectNothingMoreSent() override {
    EXPECT_EQ(corvane_.uploads().size(), uploadsBefore_) << "nothing of the forgotten upload is sent";
    ASSERT_TRUE(corvane_.uploadOf(opened_));
    EXPECT_NE(corvane_.uploadOf(opened_)->phase, corvane::test::TestCorvane::UploadPhase::Ended);
  }
  void signIn(const ScreenSignOutRow& row, Road way) override {
    signOut_.signInOnTheScreen(row, *store_);
    EXPECT_EQ(store_->sUserId(), corvane_.organisation().userByAccount(row.account)->id);
    ns::Clock::advance(1.5);
    ui::Automation::settleTransfers();
    drainUploadQueue();
    if (way == Road::KeepingTheFiles) refreshForced();
  }
  void settleFor(int seconds) override {
    for (int second = 0; second < seconds; ++second) {
      ns::Clock::advance(1);
      ui::Automation::settleTransfers();
    }
    drainUploadQueue();
  }
  void expectListsShowNone(Road way) override {
    if (way == Road::KeepingTheFiles) {
      refreshForced();
      EXPECT_EQ(transferlisttest::rowsIn(*list_->tableView(), 0), 0);
      return;
    }
    auto hub = PXDTransferViewController::sharedManager();
    auto shown = hub->uploadController();
    ASSERT_EQ(shown, list_);
    shown->setIsForceRefresh(true);
    shown->refreshDataView();
    ui::Automation::settle();
    EXPECT_EQ(transferlisttest::rowsIn(*shown->tableView(), 0), 0);
    EXPECT_EQ(transferlisttest::rowsIn(*shown->tableView(), 1), 0);
    EXPECT_EQ(hub->getTransferUnCompletedList(), 0);
  }
  void goesOnToTheFile() override {
    ASSERT_TRUE(list_->currentCell());
    EXPECT_EQ(list_->currentCell()->statusLabel()->text(), "已暂停");
    tapControlOfFirstRow();
    runUntilFinished(u_);
    ASSERT_TRUE(finished(u_));
    EXPECT_TRUE(uploadedWhole(u_));
    EXPECT_EQ(corvane_.uploads().size(), uploadsBefore_) << "gone on where it stopped, never opened anew";
  }
  void aNewOneEndsWhole(const ScreenSignOutRow& row) override {
    // A file queued now uploads whole, into the signed-in account's folder.
    auto again = patternRecord(std::string("after-") + row.name + ".bin", 5000, date_);
    again->setParentDocID(signOut_.folderOf(row, folder_));
    context_->save();
    list_->delayStartUpload(again);
    runUntilFinished(again);
    ASSERT_TRUE(finished(again));
    EXPECT_TRUE(uploadedWhole(again));
  }

  transferlisttest::ScreenSignOut signOut_;
  double date_ = 3000;
  std::shared_ptr<DocUpload> u_;
  std::optional<corvane::test::TestServer::Hold> held_;
  std::string opened_, staging_;
  std::size_t uploadsBefore_ = 0;
  ns::URLSessionPtr session_;
  ns::URLSessionTaskPtr part_;
};

TEST_P(ScreenSignOutTest, EverySignOutRoadAndNextAccountEndsTheUploadAsTheTableSays) {
  corvane::test::runSignOutTable(*this, "signout");
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenSignOutTest, testing::Values(kPhone), deviceName);

}  // namespace
}  // namespace uploadlisttest

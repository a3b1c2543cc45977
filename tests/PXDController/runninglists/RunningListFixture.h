// What the running lists' suites stand on: the signed-in store with the
// screens and engines it reaches by name recording their calls, the transfer
// hub with its two lists, a phone or a pad, and a running list pushed on a
// navigation stack in the key window.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PXDController/PXD_TransferModule/PXDDownloadViewController.h"
#include "PXDController/PXD_TransferModule/PXDDownloadingController.h"
#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadingController.h"
#include "common/views/PXDNavigationBar.h"
#include "common/store/TransferSchedule.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Sandbox.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/transfer/DownloadFixture.h"
#include "tests/support/TempDir.h"

namespace runningtest {

enum class Device { Phone, Pad };
inline std::string deviceName(const testing::TestParamInfo<Device>& info) {
  return info.param == Device::Pad ? "Pad" : "Phone";
}

class RunningListFixture : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    ns::Sandbox::setHome(home_.path());
    store_->setSWifiOnly(true);
    TransferSchedule::delAllNoWifiLimitTask();
    resetUploadState();
    useDevice(Device::Phone);
    hub_ = PXDTransferViewController::sharedManager();
    if (!hub_->uploadController()) hub_->setUploadController(PXDUploadViewController::init());
    if (!hub_->downloadController()) hub_->setDownloadController(PXDDownloadViewController::init());
    uploads_ = hub_->uploadController();
    downloads_ = hub_->downloadController();
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    // What the test left due later runs now, not in the next test.
    advance(2);
    if (window_) window_->setHidden(true);
    window_.reset();
    for (const char* entity : {DocUpload::kEntityName, DocDownload::kEntityName})
      for (const auto& record : context_->executeFetchRequest_error(cd::FetchRequest(entity))) context_->deleteObject(record);
    context_->save();
    TransferSchedule::delAllNoWifiLimitTask();
    resetUploadState();
    store_->setSWifiOnly(false);
    store_->setIsDownloadSavingFlag(false);
    PXDTransferViewController::destorySingleton();
    DownloadFixture::TearDown();
  }

  // Nothing of an upload in memory.
  void resetUploadState() {
    store_->setCurrentDocUpload(nullptr);
    store_->setUploadRequestArr({});
    store_->setIsUploadCancelled(false);
    store_->setUploadProgress(0);
    store_->setUploadedLength(0);
  }

  static void useDevice(Device device) {
    // The rows pin their ring where the first one drew it, for the program.
    openSwipeTableViewCell::resetPinnedProgressPositions();
    if (device == Device::Pad)
      viewtest::usePad();
    else
      viewtest::usePhone();
  }

  // Pushes the screen over a plain first screen, as the list's summary row
  // does, and lets it appear.
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    root_ = std::make_shared<ui::ViewController>();
    nav_ = ui::NavigationController::initWithRootViewController(root_);
    // The transfer screen's stack, whose own bar is hidden: the list draws
    // its own.
    nav_->setNavigationBarHidden(true);
    window_ = ui::Window::create();
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    screen->setHidesBottomBarWhenPushed(true);
    nav_->pushViewController_animated(screen, false);
    ui::Automation::settle();
    return screen;
  }
  std::shared_ptr<PXDUploadingController> showUploads() {
    auto screen = PXDUploadingController::init();
    uploads_->setUploadingController(screen);
    return show(screen);
  }
  std::shared_ptr<PXDDownloadingController> showDownloads() {
    auto screen = PXDDownloadingController::init();
    downloads_->setDownloadingController(screen);
    return show(screen);
  }

  // ---- records
  std::shared_ptr<DocUpload> uploadRecord(const std::string& name, std::int64_t status, double age = 0) {
    auto u = insert<DocUpload>();
    u->setDocName(name);
    u->setParentDocID("gns://A/F");
    u->setFileUrl("uploadTemp/" + name);
    u->setStatus(status);
    u->setDataSize(2048);
    u->setUploadedSize(1024);
    u->setProgress(0.5);
    u->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(1767225600.0 - age));
    context_->save();
    return u;
  }
  // The upload list's sections as its fetch would leave them.
  void listUploads(const std::vector<std::shared_ptr<DocUpload>>& running) {
    *uploads_->uploadingArr() = running;
    uploads_->uploadedArr()->clear();
    uploads_->uploadArr() = {uploads_->uploadingArr(), uploads_->uploadedArr()};
  }
  void listDownloads(const std::vector<std::shared_ptr<DocDownload>>& running) {
    *downloads_->loadArr() = running;
    downloads_->loadedArr()->clear();
  }

  // ---- network: 2 transfers may run, 1 cellular with Wi-Fi only, 0 none
  static void useNetState(TransferNetState net) {
    kit::Reachability::setDeviceNetwork(net == TransferNetStateAllowed           ? ns::NetworkKind::WiFi
                                        : net == TransferNetStateCellularLimited ? ns::NetworkKind::Cellular
                                                                                 : ns::NetworkKind::None);
    ASSERT_EQ(PXDData::currentNetState(), net);
  }

  // The row's control button, as a person taps it.
  template <class Screen>
  static void tapControl(const std::shared_ptr<Screen>& screen, std::int64_t row) {
    auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(screen->tableView()->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell) << "row " << row;
    // A failed row hides its ring: what the button would send.
    if (ui::Automation::isShown(*cell->controlProgressBtn()))
      ui::Automation::tap(cell->progressView());
    else
      cell->progressControlByButton(cell->controlProgressBtn());
  }
  template <class Screen>
  static std::shared_ptr<PXDCategoryCell> rowAt(const std::shared_ptr<Screen>& screen, std::int64_t row) {
    return std::dynamic_pointer_cast<PXDCategoryCell>(screen->tableView()->cellForRowAtIndexPath({0, row}));
  }
  static std::vector<std::string> titlesOf(const std::vector<std::shared_ptr<ui::View>>& items) {
    std::vector<std::string> titles;
    for (const auto& item : items)
      if (auto button = std::dynamic_pointer_cast<ui::Button>(item)) titles.push_back(button->titleForState(ui::ControlState::Normal).value_or(""));
    return titles;
  }

  // How often the store's next-upload step asked for the upload in flight.
  std::size_t nextStepCalls() { return world_.recorded.count("PXDUpload.PXDUploadGetIsUploading"); }

  // Runs the upload queue dry and the main queue after it.
  void drainQueues() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    if (hub_) {
      hub_->upQueue()->async([done] { *done = true; });
      ns::RunLoop::main().runUntil([done] { return done->load(); });
    }
    ns::RunLoop::main().drain();
  }
  // Moves the virtual clock on and runs what fell due.
  void advance(double seconds) {
    ns::Clock::advance(seconds);
    drainQueues();
  }

  corvane::test::TempDir home_;
  std::shared_ptr<PXDTransferViewController> hub_;
  std::shared_ptr<PXDUploadViewController> uploads_;
  std::shared_ptr<PXDDownloadViewController> downloads_;
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<ui::Window> window_;
};

}  // namespace runningtest

// The old transfer hub as the transfer tab's root on a phone, signed in on
// the old server, with download and upload records in the folder the test
// names, and what its lists and bar show.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/views/SingleAlertView.h"
#include "common/views/PXDNavigationBar.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/oldgen/transfer/OldDownloadFixture.h"
#include "tests/support/TestServer.h"

class OldTransferHubFixture : public OldDownloadFixture {
 protected:
  void SetUp() override {
    OldDownloadFixture::SetUp();
    // A hub an earlier test built (laid out for its screen) is not this one's.
    TransferViewController::destorySingleton();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store().setViewShouldUpdateArr({});
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    if (window_) window_->setHidden(true);
    TransferViewController::destorySingleton();
    store().setOpenDocRelation(nullptr);
    kit::Reachability::useMachineNetwork();
    OldDownloadFixture::TearDown();
  }

  // The hub as the transfer tab's root, shown on a phone unless told.
  std::shared_ptr<TransferViewController> showHub(bool pad = false, double width = 375, double height = 667) {
    viewtest::useDevice(pad ? ns::Idiom::Pad : ns::Idiom::Phone, width, height);
    if (window_) window_->setHidden(true);
    hub_ = TransferViewController::sharedManager();
    auto stack = ui::NavigationController::initWithRootViewController(hub_);
    tabs_ = std::make_shared<ui::TabBarController>();
    tabs_->setViewControllers({std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>(), stack,
                               std::make_shared<ui::ViewController>()});
    tabs_->setSelectedIndex(2);
    window_ = ui::Window::create();
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    hub_->loadViewIfNeeded();
    ui::Automation::settle();
    return hub_;
  }

  std::shared_ptr<DocRelation> folderEntry() {
    if (!folderEntry_) {
      folderEntry_ = insert<DocRelation>();
      folderEntry_->setDocID(folder_);
    }
    return folderEntry_;
  }
  // A download record in the folder, or in none.
  std::shared_ptr<DocDownload> download(const std::string& name, DocDownloadStatus status, bool inFolder = true) {
    auto record = insert<DocDownload>();
    record->setDocID(folder_ + "/" + name);
    record->setDocName(name);
    record->setStatus(statusValue(status));
    record->setDownloadDate(ns::Date::date());
    auto entry = insert<DocRelation>();
    entry->setDocID(folder_ + "/" + name);
    if (inFolder) entry->setParent(folderEntry());
    record->setDocRelation(entry);
    context_->save();
    return record;
  }
  std::shared_ptr<DocUpload> upload(const std::string& name, DocUploadStatus status) {
    auto record = insert<DocUpload>();
    record->setDocID(folder_ + "/" + name);
    record->setDocName(name);
    record->setFileUrl("uploadCache/" + name);
    record->setStatus(statusValue(status));
    record->setUploadDate(ns::Date::date());
    context_->save();
    return record;
  }
  // A cached copy under the user's cache; its relative path.
  static std::string cachedCopy(const std::string& name) {
    const std::string relative = "downloadCache/" + name;
    const auto path = ns::URL::URLWithString(*KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1))->path();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(ns::File::writeAtomically(path, std::string_view("a copy")));
    return relative;
  }
  static bool cachedExists(const std::string& relative) {
    return std::filesystem::exists(
        ns::URL::URLWithString(*KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 2))->path());
  }

  std::vector<std::string> leftTitles() const {
    std::vector<std::string> titles;
    for (const auto& item : hub_->navigationBar()->leftBarButtonItems())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(item)) titles.push_back(button->currentTitle());
    return titles;
  }
  std::vector<std::string> rightTitles() const {
    std::vector<std::string> titles;
    for (const auto& item : hub_->navigationBar()->rightBarButtonItems())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(item)) titles.push_back(button->currentTitle());
    return titles;
  }
  std::string clearTitle() const { return hub_->deleteButton()->currentTitle(); }
  void tapRow(std::int64_t section, std::int64_t row) {
    ui::ListAutomation::selectRow(hub_->downloadController()->tableView(),
                                  ui::IndexPath::indexPathForRow_inSection(row, section));
  }
  void askToClear() {
    ui::Automation::tap(hub_->deleteButton());
    ns::RunLoop::main().drain();
  }
  static std::optional<std::string> askedTitle() {
    auto sheet = SingleAlertView::sharedAlertView()->actionSheet();
    return sheet ? sheet->title() : std::nullopt;
  }
  void confirmClearing() {
    askToClear();
    ui::ListAutomation::pickAlertButton("确定清除");
    ns::RunLoop::main().drain();
  }

  std::shared_ptr<TransferViewController> hub_;
  std::shared_ptr<ui::TabBarController> tabs_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<DocRelation> folderEntry_;
};


// The old main tab interface on a package of the test's own (edition, OEM
// colour, the tabs' pictures), the old store signed in as a user with a
// document tree of the test's own, on a device on Wi-Fi with room to spare.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/screens/main/KMTabBarController.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TreeRows.h"

class OldTabsFixture : public ShellFixture {
 protected:
  static constexpr const char* kUser = "u-1";

  void SetUp() override {
    ShellFixture::SetUp();
    writeConfig(false);
    ns::Dictionary oem;
    oem.set("KAppMainColor", "221-51-51-1");
    writePackagePlist("CorvaneOEMConfig", oem);
    for (const char* name : {"tab_files_icon", "tab_files_icon_selected", "云盘-灰", "云盘-红", "tab_recent_icon",
                             "tab_recent_icon_selected", "tab_transfer_icon", "tab_transfer_icon_selected",
                             "tab_settings_icon", "tab_settings_icon_selected"})
      writePackageFile(std::string(name) + "@2x.png",
                       ui::Image::imageWithColor(ui::Color::colorWithRed_green_blue_alpha(0.1, 0.5, 0.2, 1), {25, 25}, 2)
                           ->PNGRepresentation());
    auto store = KMData::sharedInstance();
    store->setSUserId(std::string(kUser));
    store->setSFlagIsLogin(true);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    DataStoreCore::setFreeDiskSpaceForTesting(std::int64_t{1} << 40);
  }

  void TearDown() override {
    settle();
    if (window_) window_->setHidden(true);
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    kit::Reachability::useMachineNetwork();
    ShellFixture::TearDown();
  }

  static void setDevice(ns::Idiom idiom, double width, double height) {
    viewtest::useDevice(idiom, width, height, ns::DeviceSettings::current().screenScale);
  }

  // The controller as the window's root, loaded and shown, with what its
  // loading queued for now run.
  std::shared_ptr<KMTabBarController> show() {
    tabs_ = KMTabBarController::init();
    KMData::sharedInstance()->setTabBarController(tabs_);
    window_ = ui::Window::create();
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    ui::Automation::settle();
    settle();
    return tabs_;
  }

  static void settle() {
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }
  // Time moves on; what fell due runs, on the main queue and the others.
  static void advance(double seconds) {
    ns::Clock::advance(seconds);
    settle();
  }

  static std::shared_ptr<DownloadViewController> downloads() {
    return TransferViewController::sharedManager()->downloadController();
  }

  // ---- the document tree
  static std::shared_ptr<cd::ManagedObjectContext> tree() {
    return KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
  }
  template <class T>
  static std::shared_ptr<T> insert() {
    return corvane::test::insertRow<T>(tree());
  }
  static std::shared_ptr<DocRelation> entry(const std::string& docID, std::optional<std::int64_t> rootType = {}) {
    return corvane::test::entryRow(tree(), docID, rootType);
  }
  // A download record queued `age` seconds ago, with its entry.
  static std::shared_ptr<DocDownload> download(const std::string& docID, std::int64_t status, double age = 0) {
    auto record = insert<DocDownload>();
    record->setDocID(docID);
    record->setDocName(docID + ".txt");
    record->setStatus(status);
    record->setDataSize(1000);
    record->setDownloadedSize(0);
    record->setDownloadDate(ns::Date::dateWithTimeIntervalSince1970(ns::Clock::now() - age));
    record->setDocRelation(entry(docID));
    return record;
  }
  static void saveTree() { ASSERT_TRUE(tree()->save()); }

  static std::shared_ptr<ui::View> markWithTag(KMTabBarController& tabs, std::int64_t tag) {
    for (const auto& view : tabs.tabBar()->subviews())
      if (view->tag() == tag) return view;
    return nullptr;
  }

  std::shared_ptr<KMTabBarController> tabs_;
  std::shared_ptr<ui::Window> window_;
};

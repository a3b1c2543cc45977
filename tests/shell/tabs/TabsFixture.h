// The new main tab interface on a package of the test's own (edition, OEM
// colour, the tabs' pictures), the new store signed in as alice on the local
// Corvane, and module targets of the test's own that stand for the screens
// and engines the tabs reach by name: they answer plain screens and record
// every call with its parameters.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PXDController/PXD_MainModule/PXDTabBarController.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/TreeRows.h"

// A module target whose actions the test gives.
class ScriptedTarget : public kit::RouterTarget {
 public:
  void add(const std::string& member, Action action) { addAction(member, std::move(action)); }
};

class TabsFixture : public ShellFixture {
 protected:
  struct Call {
    std::string action;
    ns::Value params;
  };

  void SetUp() override {
    ShellFixture::SetUp();
    writeConfig(false);
    // The store reads the OEM configuration once, when it is made.
    writeMainColour(mainColour());
    for (const char* name : {"tab_files_icon", "tab_files_icon_selected", "云盘-灰", "云盘-红", "tab_recent_icon",
                             "tab_recent_icon_selected", "tab_transfer_icon", "tab_transfer_icon_selected",
                             "tab_settings_icon", "tab_settings_icon_selected"})
      writePackageFile(std::string(name) + "@2x.png",
                       ui::Image::imageWithColor(ui::Color::colorWithRed_green_blue_alpha(0.1, 0.5, 0.2, 1), {25, 25}, 2)
                           ->PNGRepresentation());
    server_ = std::make_unique<corvane::test::TestCorvane>();
    server_->addPermissionAndMessageResources();
    server_->addEntryResources();
    corvane::test::pointStoreAtServerSignedInAsAlice(*server_, *PXDData::sharedInstance(), nullptr);
    registerTargets();
  }

  void TearDown() override {
    settle();
    for (const char* name : kTargets) kit::Router::sharedInstance().unregisterTargetClass(name);
    PXDRequestManager::sharedManager()->cancelAllRequests();
    server_.reset();
    ShellFixture::TearDown();
  }

  virtual std::optional<std::string> mainColour() const { return "221-51-51-1"; }
  void writeMainColour(const std::optional<std::string>& colour) {
    ns::Dictionary oem;
    if (colour) oem.set("KAppMainColor", *colour);
    writePackagePlist("CorvaneOEMConfig", oem);
  }

  static void setDevice(ns::Idiom idiom, double width, double height) {
    viewtest::useDevice(idiom, width, height, ns::DeviceSettings::current().screenScale);
  }

  // The controller as the window's root, loaded and shown, with the
  // requests its loading sent answered and what they queued run.
  std::shared_ptr<PXDTabBarController> show() {
    tabs_ = PXDTabBarController::initWithNibName_bundle(std::nullopt, std::nullopt);
    window_ = ui::Window::create();
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    ui::Automation::settle();
    settle();
    ui::Automation::settle();
    return tabs_;
  }

  static void settle() {
    ns::RunLoop::main().runUntilIdle();
  }

  // The calls the module targets received, in order ("Target.Action").
  std::vector<Call> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<std::string> callNames() {
    std::vector<std::string> out;
    for (const auto& c : calls()) out.push_back(c.action);
    return out;
  }
  std::vector<Call> callsOf(const std::string& action) {
    std::vector<Call> out;
    for (const auto& c : calls())
      if (c.action == action) out.push_back(c);
    return out;
  }

  // ---- the document tree (the case tables seed it too)
 public:
  static std::shared_ptr<cd::ManagedObjectContext> tree() {
    return PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  }
  template <class T>
  static std::shared_ptr<T> insert() {
    return corvane::test::insertRow<T>(tree());
  }
  // An entry with a detail; a library root of `rootType` when given.
  static std::shared_ptr<DocRelation> entry(const std::string& docID, std::optional<std::int64_t> rootType = {}) {
    return corvane::test::entryRow(tree(), docID, rootType);
  }
  static std::shared_ptr<DocDownload> download(const std::string& docID, std::int64_t status) {
    auto record = insert<DocDownload>();
    record->setDocID(docID);
    record->setStatus(status);
    record->setDocRelation(entry(docID));
    return record;
  }
  static void saveTree() { ASSERT_TRUE(tree()->save()); }


 protected:
  corvane::test::TestCorvane& server() { return *server_; }
  std::shared_ptr<ui::ViewController> transferScreen() const { return transferScreen_; }

  // What the download list answers as its running record.
  std::shared_ptr<DocDownload> runningDownload;
  // Whether the screens' modules exist.
  bool hasScreens = true;

 private:
  static constexpr const char* kTargets[] = {"Target_PXDDocumentModule", "Target_PXDRecent", "Target_PersonalModule",
                                             "Target_PXDTransfer",       "Target_PXDDownload", "Target_PXDAutoSave"};

  void record(const std::string& action, const ns::Value& params) {
    std::lock_guard lock(mutex_);
    calls_.push_back({action, params});
  }

  // Each action records its call; screen creators answer a new plain
  // screen, the transfer screen is one for the test.
  void registerTargets() {
    transferScreen_ = std::make_shared<ui::ViewController>();
    using Actions = std::map<std::string, std::function<ns::Value(const ns::Value&)>>;
    auto screen = [this](const ns::Value&) -> ns::Value {
      return hasScreens ? ns::Value(std::make_shared<ui::ViewController>()) : ns::Value();
    };
    auto nothing = [](const ns::Value&) { return ns::Value(); };
    std::map<std::string, Actions> targets = {
        {"PXDDocumentModule", {{"PXDCategoryTableViewController", screen}}},
        {"PXDRecent", {{"PXDUpdatesVC", screen}}},
        {"PersonalModule", {{"PXDSettingController", screen}}},
        {"PXDTransfer",
         {{"PXDTransferSharedManager",
           [this](const ns::Value&) { return hasScreens ? ns::Value(transferScreen_) : ns::Value(); }},
          {"PXDTransferIsShowFlagOfDownloadAndUpload", nothing},
          {"PXDDownloadSetLoadQueue", nothing},
          {"PXDDownloadStartLoadAfterKill", nothing},
          {"PXDDownloadStartDownload", nothing},
          {"PXDDownloadIsFileDownloading", [this](const ns::Value&) { return routerRecordValue(runningDownload); }}}},
        {"PXDDownload", {{"PXDDownloadRequestGetBackgroundSession", nothing}}},
        {"PXDAutoSave",
         {{"PXDAutoSaveCheckAlbumForStartBackupType", nothing},
          {"PXDAutoSaveSetFinishTime", nothing},
          {"PXDAutoSaveSetVideoFinishTime", nothing},
          {"PXDAutoSaveSetIsCanceled", nothing},
          {"PXDAutoSaveSetUploadPathID", nothing}}},
    };
    for (const auto& [target, actions] : targets) {
      kit::Router::sharedInstance().registerTargetClass("Target_" + target, [this, name = target, list = actions] {
        auto t = std::make_shared<ScriptedTarget>();
        for (const auto& [action, body] : list) {
          t->add("Action_" + action, [this, call = name + "." + action, run = body](const ns::Value& params) {
            record(call, params);
            return run(params);
          });
        }
        return t;
      });
    }
  }

  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<PXDTabBarController> tabs_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::ViewController> transferScreen_;
  std::mutex mutex_;
  std::vector<Call> calls_;
};

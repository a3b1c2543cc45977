// The album backup's folder opened from the upload list for the fault
// matrix, both generations: photo backup on, its header over the list of the transfers tab
// tapped as a person taps it. The list asks the server for the folder's
// path, looks the path up, then opens the folder over the transfers tab;
// done once the folder shown is the backup's own.
#include <mutex>

#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadViewController.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "platform/foundation/Bundle.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "shell/Target_PXDDocumentModule.h"
#include "shell/Target_PXDTransfer.h"
#include "shell/Target_PXDUpload.h"
#include "tests/PXDController/TransferListHost.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/matrix/Roads.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/oldgen/transfer/OldUploadListFixture.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/UploadStoreReset.h"

namespace corvane::test {

namespace backupfolder {

// Alice signed in on the local Corvane, her library's "我的相册" the
// backup's folder, photo backup on, and the upload list with its header
// as the selected transfers tab of a phone.
class NewBackupFolderWorld : public viewtest::ScreenTest {
 public:
  NewBackupFolderWorld() {
    SetUp();
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    transferlisttest::useDevice(false);
    store_ = PXDData::sharedInstance();
    corvane_.addUploadResources();
    corvane_.addEntryResources();
    corvane_.addPermissionAndMessageResources();
    pointStoreAtServerSignedInAsAlice(corvane_, *store_, [this](const std::string& text, const std::string&) {
      std::lock_guard lock(mu_);
      notices_.push_back(text);
    });
    store_->setSFlagIsLogin(true);
    Organisation& org = corvane_.organisation();
    const auto library = org.librariesOf(org.userByAccount("alice")->id).at(0);
    album_ = org.addFolder(library.docid, "我的相册").docid;
    Target_PXDTransfer::registerWithRouter();
    Target_PXDUpload::registerWithRouter();
    Target_PXDDocumentModule::registerWithRouter();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    resetUploadStoreState(*store_);
    PXDAutoSaveObjectUploader::shareManger()->setUploadPathID(album_);
    list_ = PXDUploadViewController::init();
    hub_ = PXDTransferViewController::sharedManager();
    hub_->setUploadController(list_);
    // The hub in its tab's stack, as the main interface has it.
    host_ = transferlisttest::hostInTransfersTab(hub_, *store_);
    hubStack_ = host_.navigation;
    showWindow(host_.tabs);
    // Its upload page, as a person picks it.
    hub_->clickUploadBtn();
    // As the backup settings do: the header, then the list.
    store_->setIsAutoSavePhotoOpen(true);
    list_->showAutoSaveHeaderView();
    list_->refreshDataView();
    ui::Automation::settle();
  }
  ~NewBackupFolderWorld() override {
    ns::RunLoop::main().drain();
    PXDAutoSaveObjectUploader::shareManger()->setUploadPathID(std::nullopt);
    store_->setIsAutoSavePhotoOpen(false);
    resetUploadStoreState(*store_);
    store_->setTabBarController(nullptr);
    store_->setNoticePresenter(nullptr);
    PXDTransferViewController::destorySingleton();
    for (const char* target : {"Target_PXDTransfer", "Target_PXDUpload", "Target_PXDDocumentModule"})
      kit::Router::sharedInstance().unregisterTargetClass(target);
    kit::Reachability::useMachineNetwork();
    TearDown();
    ns::Bundle::setMainBundlePath("");
  }
  void TestBody() override {}
  TestCorvane& corvane() { return corvane_; }
  std::shared_ptr<ui::Button> header() { return list_->headerView(); }
  // The id of the folder the hub opened, once on its stack.
  std::optional<std::string> opened() {
    ui::Automation::finishAnimations();
    auto shown = std::dynamic_pointer_cast<PXDCategoryTableViewController>(hub_->myPhotoVC());
    if (!shown || hubStack_->topViewController() != shown) return std::nullopt;
    return shown->parentDoc() ? shown->parentDoc()->docID().value_or("") : std::string();
  }
  const std::string& album() const { return album_; }
  std::vector<std::string> told() {
    ns::RunLoop::main().drain();
    std::vector<std::string> out;
    {
      std::lock_guard lock(mu_);
      for (const auto& n : notices_) out.push_back("notice:" + n);
    }
    // The lookup's check tells some refusals in an alert.
    addShownAlertTexts(out);
    return out;
  }

 private:
  TestCorvane corvane_;
  std::string album_;
  std::shared_ptr<PXDData> store_;
  std::shared_ptr<PXDUploadViewController> list_;
  std::shared_ptr<PXDTransferViewController> hub_;
  std::shared_ptr<ui::NavigationController> hubStack_;
  transferlisttest::TransfersTab host_;
  std::mutex mu_;
  std::vector<std::string> notices_;
};

// The old upload list's suites' world with the same folder, backup and
// header; the hub in its tab's stack.
class OldBackupFolderWorld : public olduploadlisttest::OldUploadListFixture {
 public:
  OldBackupFolderWorld() {
    SetUp();
    Organisation& org = corvane().organisation();
    const auto library = org.librariesOf(org.userByAccount("alice")->id).at(0);
    album_ = org.addFolder(library.docid, "我的相册").docid;
    KMAutoSaveObjectUploader::shareManger()->setUploadPathID(album_);
    hub_ = TransferViewController::sharedManager();
    // The hub in the transfers tab's stack, its upload page picked.
    hubStack_ = ui::NavigationController::initWithRootViewController(hub_);
    tabs_->setViewControllers({std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>(), hubStack_});
    tabs_->setSelectedIndex(2);
    ui::Automation::settle();
    hub_->clickUploadBtn();
    store().setIsAutoSavePhotoOpen(true);
    list_->showAutoSaveHeaderView();
    list_->refreshDataView();
    ui::Automation::settle();
  }
  ~OldBackupFolderWorld() override {
    KMAutoSaveObjectUploader::shareManger()->setUploadPathID(std::nullopt);
    TearDown();
  }
  void TestBody() override {}
  using OldUploadListFixture::corvane;
  std::shared_ptr<ui::Button> header() { return list_->headerView(); }
  std::optional<std::string> opened() {
    ui::Automation::finishAnimations();
    auto shown = std::dynamic_pointer_cast<yvCategoryTableViewController>(hub_->myPhotoVC());
    if (!shown || hubStack_->topViewController() != shown) return std::nullopt;
    return shown->parentDoc() ? shown->parentDoc()->docID().value_or("") : std::string();
  }
  const std::string& album() const { return album_; }
  std::vector<std::string> told() {
    std::vector<std::string> out;
    for (const auto& n : notices()) out.push_back("notice:" + n);
    for (const auto& c : performer().recorded())
      if (c.rfind("alert:", 0) == 0 || c.rfind("notice:", 0) == 0) out.push_back(c);
    return out;
  }

 private:
  std::string album_;
  std::shared_ptr<TransferViewController> hub_;
  std::shared_ptr<ui::NavigationController> hubStack_;
};

template <class World>
class BackupFolderRoad : public MatrixRoad {
 public:
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.corvane().korp()}, {"vlsp", &w_.corvane().vlsp()}};
  }
  void start() override {
    try {
      ui::Automation::tap(w_.header());
      tapped_ = true;
    } catch (const std::exception& covered) {
      blocked_ = covered.what();
    }
  }
  // The folder is looked up on the main queue as the tap runs: at rest
  // once the queues have run dry.
  bool settled() override {
    ui::Automation::settle();
    return true;
  }
  RoadOutcome outcome() override {
    ui::Automation::settle();
    RoadOutcome out;
    out.texts = w_.told();
    const std::optional<std::string> shown = w_.opened();
    out.toldDone = tapped_ && shown.has_value();
    out.identical = out.toldDone && *shown == w_.album();
    out.state = std::string(tapped_ ? "tapped" : "not tapped " + blocked_) +
                (shown ? ", folder " + *shown + " shown" : "");
    return out;
  }

 private:
  World w_;
  bool tapped_ = false;
  std::string blocked_;
};

}  // namespace backupfolder

std::vector<RoadKind> backupFolderRoads() {
  using namespace backupfolder;
  return {
      {"new-backup-folder", [] { return std::make_unique<BackupFolderRoad<NewBackupFolderWorld>>(); }},
      {"old-backup-folder", [] { return std::make_unique<BackupFolderRoad<OldBackupFolderWorld>>(); }},
  };
}

}  // namespace corvane::test

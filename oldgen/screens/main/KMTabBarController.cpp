#include "oldgen/screens/main/KMTabBarController.h"

#include "common/views/PXDRedNumberView.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/DownloadSchedule.h"
#include "oldgen/browser/pullDownNavView.h"
#include "oldgen/screens/browser/KMRecentFilesController.h"
#include "oldgen/screens/browser/yvCategoryNavigationController.h"
#include "oldgen/screens/main/MainNavigationController.h"
#include "oldgen/screens/settings/yvSettingController.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "oldgen/transfer/KMDownloadRequest.h"
#include "platform/foundation/Dispatch.h"

namespace {

constexpr double kAlbumCheckDelay = 0.6;

std::shared_ptr<MainNavigationController> plainStackWithRoot(const std::shared_ptr<ui::ViewController>& root) {
  auto stack = std::make_shared<MainNavigationController>();
  stack->pushViewController_animated(root, false);
  return stack;
}

}  // namespace

void KMTabBarController::viewDidLoad() {
  MainTabBarControllerCore::viewDidLoad();
  setUpPlatformTabBar();
  SetupMainTabBar();
  setUpBackGroudColorForiPhoneX();
  SetupAllControllers();
  startDownload();
  auto store = KMData::sharedInstance();
  store->checkShareLinkAuthority();
  store->checkMessageNumberNotRead();
}

void KMTabBarController::SetupAllControllers() {
  // The documents stack opens its own root folder once its view loads.
  auto documents = yvCategoryNavigationController::init();

  auto settings = yvSettingController::init();
  auto me = plainStackWithRoot(settings);
  auto transferScreen = TransferViewController::sharedManager();
  auto transfer = plainStackWithRoot(transferScreen);
  auto recentScreen = KMRecentFilesController::init();
  auto recent = plainStackWithRoot(recentScreen);

  // Tabs 0 and 3 show their stacks' own items, tabs 1 and 2 their root
  // screens'.
  documents->setTabBarItem(std::make_shared<ui::TabBarItem>());
  me->setTabBarItem(std::make_shared<ui::TabBarItem>());
  giveItemLook(*documents->tabBarItem(), 0);
  giveItemLook(*recentScreen->tabBarItem(), 1);
  giveItemLook(*transferScreen->tabBarItem(), 2);
  giveItemLook(*me->tabBarItem(), 3);

  addBarButtonsAndChildren({documents, recent, transfer, me});

  ns::DispatchQueue::global()->async([] {
    KMData::sharedInstance()->initPhotoInfoFromFile();
    ns::dispatchAfter(kAlbumCheckDelay, ns::DispatchQueue::main(),
                      [] { KMAutoSaveObjectUploader::shareManger()->checkAlbumForStartBackupType("isAll"); });
  });
}

void KMTabBarController::startDownload() {
  auto store = KMData::sharedInstance();
  auto transfer = TransferViewController::sharedManager();
  auto list = transfer->downloadController();
  store->saveDownloadFileToCoreData();
  transfer->isShowFlagOfDownloadAndUpload();
  store->setAccountInvalidFlag(false);
  KMDownloadRequest::init()->getBackgroundSession();
  list->setLoadQueue(ns::DispatchQueue::serial("loading.queue"));

  if (auto record = TransferSchedule::takeUpReloginDownload(
          KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCDOWNLOAD_ACCOUNTRELOGIN", std::nullopt))) {
    store->saveDownloadFileToCoreData();
    list->startLoad_afterKill(record);
    return;
  }
  auto running = list->isFileDownloading();
  if (running && running->status() == statusValue(DocDownloadStatus::Downloading)) {
    const auto task = store->downloadingTask();
    switch (DownloadSchedule::launchStepForRunningRecord(
        running, std::dynamic_pointer_cast<DocDownload>(store->docDownload_downloading()),
        task && task->state() == ns::NSURLSessionTaskStateRunning)) {
      case DownloadSchedule::LaunchStep::ListStep:
        store->startDownloadKMData();
        break;
      case DownloadSchedule::LaunchStep::Pause:
        store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(
            statusValue(DocDownloadStatus::Paused), running, running, false);
        break;
      case DownloadSchedule::LaunchStep::Restart:
        list->startLoad_afterKill(running);
        break;
    }
    return;
  }
  store->startDownloadKMData();
}

bool KMTabBarController::isPullDownMenuOpen() const { return pullDownNavView::sharedManger()->isNotDismiss(); }

void KMTabBarController::closePullDownMenu() { pullDownNavView::sharedManger()->removePullDownView(); }

std::shared_ptr<RedNumberViewCore> KMTabBarController::makeRedNumberView() const {
  return std::make_shared<KMRedNumberView>();
}

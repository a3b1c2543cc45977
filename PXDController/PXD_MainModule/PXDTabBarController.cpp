/*
 * Builds the signed-in tabs and then takes transfers up again. Loading the view sets up the bar,
 * then the four stacks, then the downloads, and last asks the store for the share-link and
 * unread-message checks. The root screens come from the module router, so a tab whose module gives
 * no screen keeps an empty stack. Downloads resume in one of three ways: from a record waiting for
 * a new sign-in, from a record marked as running, or from the store's own list.
 */
#include "PXDController/PXD_MainModule/PXDTabBarController.h"

#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"
#include "PXDController/PXD_MainModule/PXDMainNavigationController.h"
#include "common/views/PXDRedNumberView.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/store/TransferSchedule.h"
#include "common/store/VirtualRoot.h"
#include "common/transfer/DownloadSchedule.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URLSession.h"

namespace {

constexpr double kAlbumCheckDelay = 0.6;

// The documents tab's top-level entry: the personal library's root, or a
// placeholder "/" of type 1 in the context (stored by the next save).
std::shared_ptr<DocRelation> topLevelEntry() {
  return virtualRootOfType(PXDData::sharedInstance()->coreDataOperator()->managedObjectContext(), 1);
}

// A stack for a tab whose root screen the router gives; a stack without a
// root when the module is missing.
std::shared_ptr<PXDMainNavigationController> plainStackWithRoot(const std::shared_ptr<ui::ViewController>& root) {
  auto stack = std::make_shared<PXDMainNavigationController>();
  if (root) stack->pushViewController_animated(root, false);
  return stack;
}

}  // namespace

std::shared_ptr<PXDTabBarController> PXDTabBarController::initWithNibName_bundle(
    const std::optional<std::string>& nibName, const std::optional<std::string>& bundle) {
  (void)nibName, (void)bundle;
  return std::make_shared<PXDTabBarController>();
}

void PXDTabBarController::viewDidLoad() {
  MainTabBarControllerCore::viewDidLoad();
  setUpPlatformTabBar();
  // The answer is dropped by the empty callback; only the request itself is wanted here.
  PXDData::sharedInstance()->getisEnableWaterMark([](bool) {});
  SetupMainTabBar();
  setUpBackGroudColorForiPhoneX();
  SetupAllControllers();
  startDownload();
  auto store = PXDData::sharedInstance();
  store->checkShareLinkAuthority();
  store->checkMessageNumberNotRead();
}

// Gets each root screen from the router, wraps it in a stack, gives the bar items their look and
// hands the stacks over in tab order.
void PXDTabBarController::SetupAllControllers() {
  auto& router = ModuleRouter::sharedInstance();

  auto documents = PXDMainNavigationController::initWithHandleType("normalDocument");
  auto entry = topLevelEntry();
  // A missing entry is passed as an explicit null, so the DocRelation key is present either way.
  auto folder = router.Action_PXDCategoryTableViewController(ns::Dictionary{
      {"DocRelation", entry ? routerRecordValue(entry) : ns::Value::null()},
      {"handleType", "normalDocument"},
      {"InternalFile", ""},
      {"rootFolderType", std::int64_t{1}},
  });
  if (folder) pushViewControllerRoot_animated(*documents, folder, true);

  auto settings = router.Action_PXDSettingController();
  auto me = plainStackWithRoot(settings);
  auto transferScreen = router.PXDTransfer_SharedManager().objectAs<ui::ViewController>();
  auto transfer = plainStackWithRoot(transferScreen);
  auto updates = router.PXDUpdates_VC().objectAs<ui::ViewController>();
  auto recent = plainStackWithRoot(updates);

  // Tabs 0 and 3 show their stacks' own items, tabs 1 and 2 their root
  // screens' (the stack's own when the module gave no screen).
  documents->setTabBarItem(std::make_shared<ui::TabBarItem>());
  // New items are set before giveItemLook writes to them; a look given earlier would be lost with
  // the replaced item.
  me->setTabBarItem(std::make_shared<ui::TabBarItem>());
  giveItemLook(*documents->tabBarItem(), 0);
  giveItemLook(*(updates ? updates->tabBarItem() : recent->tabBarItem()), 1);
  giveItemLook(*(transferScreen ? transferScreen->tabBarItem() : transfer->tabBarItem()), 2);
  giveItemLook(*me->tabBarItem(), 3);

  // The list order fixes the tab indexes, 0 documents, 1 recent, 2 transfer and 3 me, and has to
  // match the indexes passed to giveItemLook above.
  addBarButtonsAndChildren({documents, recent, transfer, me});

  // The photo information is loaded off the main queue. The album check is scheduled only after
  // that call returns, then runs on the main queue 0.6 seconds later. Neither block captures the
  // controller.
  ns::DispatchQueue::global()->async([] {
    PXDData::sharedInstance()->initPhotoInfoFromFile();
    ns::dispatchAfter(kAlbumCheckDelay, ns::DispatchQueue::main(), [] {
      ModuleRouter::sharedInstance().PXDAutoSave_CheckAlbumForStartBackupType(std::string("isAll"));
    });
  });
}

void PXDTabBarController::startDownload() {
  auto store = PXDData::sharedInstance();
  auto& router = ModuleRouter::sharedInstance();
  // Saved before the fetch below, which also stores a placeholder root entry that
  // SetupAllControllers may just have created in this context.
  store->coreDataOperator()->managedObjectContext()->save();
  router.PXDTransfer_IsShowFlagOfDownloadAndUpload();
  store->setAccountInvalidFlag(false);
  // The session and queue calls come before every branch that can start a load.
  router.PXDDownloadRequest_GetBackgroundSession();
  router.PXDDownload_SetLoadQueue();

  // A record waiting for a new sign-in goes first: once one is taken up, the running record and
  // the list are not looked at. The store is saved before the router starts the load.
  if (auto record = TransferSchedule::takeUpReloginDownload(
          PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCDOWNLOAD_ACCOUNTRELOGIN", std::nullopt))) {
    store->saveDownloadFileToCoreData();
    router.PXDDownload_StartLoadAfterKill(record);
    return;
  }

  // A null answer or a record of another type fails the cast, and a status other than 1 fails the
  // test; both fall through to the list at the end.
  auto running = std::dynamic_pointer_cast<DocDownload>(router.PXDDownload_IsFileDownloading());
  if (running && running->status() == 1) {
    const auto task = store->downloadingTask();
    // The step is chosen from the router's running record, the record the store holds as
    // downloading, and whether the store's task is in the running state. A missing task counts as
    // not running.
    switch (DownloadSchedule::launchStepForRunningRecord(
        running, std::dynamic_pointer_cast<DocDownload>(store->docDownload_downloading()),
        task && task->state() == ns::NSURLSessionTaskStateRunning)) {
      case DownloadSchedule::LaunchStep::ListStep:
        // The list's step keeps it running, or pauses it when the network
        // no longer admits it.
        store->startDownloadKMData();
        break;
      case DownloadSchedule::LaunchStep::Pause:
        store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(2, running, running, false);
        break;
      case DownloadSchedule::LaunchStep::Restart:
        // Takes the same router call as the sign-in case above, here for the record marked as
        // running.
        router.PXDDownload_StartLoadAfterKill(running);
        break;
    }
    return;
  }
  store->startDownloadKMData();
}

// This and closePullDownMenu address the same shared menu view, so the base class can ask about it
// and close it without knowing its type.
bool PXDTabBarController::isPullDownMenuOpen() const { return PXDpullDownNavView::sharedManger()->isNotDismiss(); }

void PXDTabBarController::closePullDownMenu() { PXDpullDownNavView::sharedManger()->removePullDownView(); }

std::shared_ptr<RedNumberViewCore> PXDTabBarController::makeRedNumberView() const {
  return std::make_shared<PXDRedNumberView>();
}

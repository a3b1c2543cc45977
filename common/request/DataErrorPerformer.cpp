#include "common/request/DataErrorPerformer.h"

#include <map>

#include "common/AppServices.h"
#include "common/views/MyDefineView.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/views/SingleAlertView.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewController.h"

namespace {

// Runs the block on the main queue, after the delay when there is one.
void onMainQueue(double delay, std::function<void()> block) {
  if (delay > 0) {
    ns::dispatchAfter(delay, ns::DispatchQueue::main(), std::move(block));
  } else {
    ns::DispatchQueue::main()->async(std::move(block));
  }
}

std::shared_ptr<SingleAlertViewCore> alertViewFor(AlertView view) {
  if (view == AlertView::SingleAlertView) return SingleAlertView::sharedAlertView();
  return PXDSingleAlertView::sharedAlertView();
}

}  // namespace

DataErrorPerformer::DataErrorPerformer(Generation generation) : generation_(std::move(generation)) {}

bool DataErrorPerformer::sFlagIsLogin() { return generation_.store()->sFlagIsLogin(); }

void DataErrorPerformer::setSIsAvailableNetwork(bool available) {
  generation_.store()->setSIsAvailableNetwork(available);
}

void DataErrorPerformer::record(SignOutKind kind) {
  std::lock_guard lock(mutex_);
  signOuts_.push_back(kind);
}

void DataErrorPerformer::handleWithIPDisabled() { signOut(SignOutKind::IPDisabled); }

void DataErrorPerformer::handleWithLogoutWithoutClearCache() { signOut(SignOutKind::LogoutWithoutClearCache); }

void DataErrorPerformer::invalidDeviceAndLogout(const std::optional<std::string>& kind) {
  signOut(kind == "erase" ? SignOutKind::InvalidDeviceErase : SignOutKind::InvalidDevice);
}

void DataErrorPerformer::signOut(SignOutKind kind) {
  record(kind);
  SignOutRoads roads;
  {
    std::lock_guard lock(mutex_);
    roads = roads_;
  }
  if (roads) {
    roads(kind);
    return;
  }
  if (generation_.storeSignOut) generation_.storeSignOut(kind);
}

void DataErrorPerformer::setSignOutRoads(SignOutRoads roads) {
  std::lock_guard lock(mutex_);
  roads_ = std::move(roads);
}

std::vector<SignOutKind> DataErrorPerformer::recordedSignOuts() const {
  std::lock_guard lock(mutex_);
  return signOuts_;
}

void DataErrorPerformer::clearRecordedSignOuts() {
  std::lock_guard lock(mutex_);
  signOuts_.clear();
}

void DataErrorPerformer::showAlert(const ErrorAlert& alert, AlertBlock block) {
  showAwaitedAlert(alert, std::move(block), nullptr);
}

void DataErrorPerformer::showAwaitedAlert(const ErrorAlert& alert, AlertBlock block, std::function<void()> replaced) {
  auto view = alertViewFor(alert.viewChosenByTable ? alert.view : generation_.alertView.value_or(alert.view));
  auto create = [view, alert, block = std::move(block), replaced = std::move(replaced)] {
    view->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block_replaced(
        alert.title, alert.message, alert.cancelButtonTitle, alert.otherButtonTitle,
        [block](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          if (block && index >= 0) block(static_cast<std::size_t>(index));
        },
        replaced);
    // The create's own work is queued on the main queue; the show goes after it.
    ns::DispatchQueue::main()->async([view] { view->show(); });
  };
  if (alert.delay > 0) {
    onMainQueue(alert.delay, std::move(create));
  } else {
    create();
  }
}

void DataErrorPerformer::showNotice(const ErrorNotice& notice) {
  auto store = generation_.store;
  if (notice.delay > 0) {
    onMainQueue(notice.delay, [store, notice] { store()->createMyDefineViewWithTitle_image(notice.text, notice.imageName); });
  } else {
    store()->createMyDefineViewWithTitle_image(notice.text, notice.imageName);
  }
}

void DataErrorPerformer::showNoticeBox(const ErrorNotice& notice) {
  if (!generation_.noticeBox) {
    showNotice(notice);
    return;
  }
  onMainQueue(notice.delay, [store = generation_.store, makeBox = generation_.noticeBox, notice] {
    auto shown = store();
    if (shown->isMyDefineViewAppeared()) return;
    shown->setIsMyDefineViewAppeared(true);
    auto box = makeBox();
    box->ncreatMyHUDShowTitle_status_images("", notice.text, notice.imageName);
    box->dismissAfterDelayInSecond(1.0);
  });
}

void DataErrorPerformer::presentChangePasswordFromRoot(bool dismissFirst) {
  auto makeScreen = generation_.changePasswordScreen;
  onMainQueue(0, [dismissFirst, makeScreen] {
    auto screen = makeScreen ? makeScreen() : nullptr;
    if (!screen) {
      ns::Log("the change-password screen is not available");
      return;
    }
    auto services = AppServices::current();
    auto root = services ? services->rootViewController() : nullptr;
    if (!root) {
      ns::Log("no screen to present the change-password screen from");
      return;
    }
    auto navigation = ui::NavigationController::initWithRootViewController(screen);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    if (!dismissFirst) {
      root->presentViewController_animated_completion(navigation, true, nullptr);
      return;
    }
    std::weak_ptr<ui::ViewController> weakRoot = root;
    root->dismissViewControllerAnimated_completion(true, [weakRoot, navigation] {
      if (auto r = weakRoot.lock()) r->presentViewController_animated_completion(navigation, true, nullptr);
    });
  });
}

void DataErrorPerformer::presentChangePassword() { presentChangePasswordFromRoot(false); }

namespace {

struct BatchProperty {
  std::function<std::int64_t(const DataStoreCore&)> get;
  std::function<void(DataStoreCore&, std::int64_t)> set;
};

BatchProperty flag(bool (DataStoreCore::*get)() const, void (DataStoreCore::*set)(bool)) {
  return {[get](const DataStoreCore& d) -> std::int64_t { return (d.*get)() ? 1 : 0; },
          [set](DataStoreCore& d, std::int64_t v) { (d.*set)(v != 0); }};
}

BatchProperty number(std::int64_t (DataStoreCore::*get)() const, void (DataStoreCore::*set)(std::int64_t)) {
  return {[get](const DataStoreCore& d) { return (d.*get)(); }, [set](DataStoreCore& d, std::int64_t v) { (d.*set)(v); }};
}

const std::map<std::string, BatchProperty, std::less<>>& batchProperties() {
  static const std::map<std::string, BatchProperty, std::less<>> properties = {
      {"isAlertAppeared", flag(&DataStoreCore::isAlertAppeared, &DataStoreCore::setIsAlertAppeared)},
      {"isIPDisabled", flag(&DataStoreCore::isIPDisabled, &DataStoreCore::setIsIPDisabled)},
      {"isNotFileType", flag(&DataStoreCore::isNotFileType, &DataStoreCore::setIsNotFileType)},
      {"doingReplaceOrMerge", flag(&DataStoreCore::doingReplaceOrMerge, &DataStoreCore::setDoingReplaceOrMerge)},
      {"appearSameFileNoChangeException", flag(&DataStoreCore::appearSameFileNoChangeException, &DataStoreCore::setAppearSameFileNoChangeException)},
      {"appearDifferentTypeSameNameException", flag(&DataStoreCore::appearDifferentTypeSameNameException, &DataStoreCore::setAppearDifferentTypeSameNameException)},
      {"noEnoughSecurityForFile", flag(&DataStoreCore::noEnoughSecurityForFile, &DataStoreCore::setNoEnoughSecurityForFile)},
      {"noEnoughSecurityForFolder", flag(&DataStoreCore::noEnoughSecurityForFolder, &DataStoreCore::setNoEnoughSecurityForFolder)},
      {"notWarnFileNotExist", flag(&DataStoreCore::notWarnFileNotExist, &DataStoreCore::setNotWarnFileNotExist)},
      {"notWarnFolderNotExist", flag(&DataStoreCore::notWarnFolderNotExist, &DataStoreCore::setNotWarnFolderNotExist)},
      {"notWarnNoRightMove", flag(&DataStoreCore::notWarnNoRightMove, &DataStoreCore::setNotWarnNoRightMove)},
      {"notWarnFolderNoRightMove", flag(&DataStoreCore::notWarnFolderNoRightMove, &DataStoreCore::setNotWarnFolderNoRightMove)},
      {"notWarnPathNotExist", flag(&DataStoreCore::notWarnPathNotExist, &DataStoreCore::setNotWarnPathNotExist)},
      {"notWarnPathForFolderNotExist", flag(&DataStoreCore::notWarnPathForFolderNotExist, &DataStoreCore::setNotWarnPathForFolderNotExist)},
      {"notWarnNotCreateAuthorization", flag(&DataStoreCore::notWarnNotCreateAuthorization, &DataStoreCore::setNotWarnNotCreateAuthorization)},
      {"notWarnNoSpaceWhenReplace", flag(&DataStoreCore::notWarnNoSpaceWhenReplace, &DataStoreCore::setNotWarnNoSpaceWhenReplace)},
      {"notWarnNoSpaceWhenMerge", flag(&DataStoreCore::notWarnNoSpaceWhenMerge, &DataStoreCore::setNotWarnNoSpaceWhenMerge)},
      {"notWarnNoSpace", flag(&DataStoreCore::notWarnNoSpace, &DataStoreCore::setNotWarnNoSpace)},
      {"notWarnDestinationFileLocked", flag(&DataStoreCore::notWarnDestinationFileLocked, &DataStoreCore::setNotWarnDestinationFileLocked)},
      {"notWarnSourceFileLocked", flag(&DataStoreCore::notWarnSourceFileLocked, &DataStoreCore::setNotWarnSourceFileLocked)},
      {"notWarnIsLocked", flag(&DataStoreCore::notWarnIsLocked, &DataStoreCore::setNotWarnIsLocked)},
      {"notWarnSameNameNoChangeAuthorization", flag(&DataStoreCore::notWarnSameNameNoChangeAuthorization, &DataStoreCore::setNotWarnSameNameNoChangeAuthorization)},
      {"notWarnSameNameNoChangeAuthorizationForFolder", flag(&DataStoreCore::notWarnSameNameNoChangeAuthorizationForFolder, &DataStoreCore::setNotWarnSameNameNoChangeAuthorizationForFolder)},
      {"notWarnDifferentTypeSameNameAuthorization", flag(&DataStoreCore::notWarnDifferentTypeSameNameAuthorization, &DataStoreCore::setNotWarnDifferentTypeSameNameAuthorization)},
      {"notWarnFolderWithDifferentTypeSameNameAuthorization", flag(&DataStoreCore::notWarnFolderWithDifferentTypeSameNameAuthorization, &DataStoreCore::setNotWarnFolderWithDifferentTypeSameNameAuthorization)},
      {"isSelectRemember", flag(&DataStoreCore::isSelectRemember, &DataStoreCore::setIsSelectRemember)},
      {"isSelectRememberForFolder", flag(&DataStoreCore::isSelectRememberForFolder, &DataStoreCore::setIsSelectRememberForFolder)},
      {"chooseAlertStatus", number(&DataStoreCore::chooseAlertStatus, &DataStoreCore::setChooseAlertStatus)},
      {"chooseAlertStatusForFolder", number(&DataStoreCore::chooseAlertStatusForFolder, &DataStoreCore::setChooseAlertStatusForFolder)},
      {"isAuthorityNotice", flag(&DataStoreCore::isAuthorityNotice, &DataStoreCore::setIsAuthorityNotice)},
      {"isAuthorityClicked", flag(&DataStoreCore::isAuthorityClicked, &DataStoreCore::setIsAuthorityClicked)},
      {"isDeleteFileLockedNotice", flag(&DataStoreCore::isDeleteFileLockedNotice, &DataStoreCore::setIsDeleteFileLockedNotice)},
  };
  return properties;
}

}  // namespace

std::optional<std::int64_t> DataErrorPerformer::batchValue(std::string_view name) {
  auto it = batchProperties().find(name);
  if (it == batchProperties().end()) return std::nullopt;
  return it->second.get(*generation_.store());
}

void DataErrorPerformer::setBatchValue(std::string_view name, std::int64_t value) {
  auto it = batchProperties().find(name);
  if (it == batchProperties().end()) {
    ns::Log("no batch value " + std::string(name));
    return;
  }
  it->second.set(*generation_.store(), value);
}

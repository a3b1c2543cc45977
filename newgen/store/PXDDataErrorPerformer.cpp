#include "newgen/store/PXDDataErrorPerformer.h"

#include <map>

#include "common/AppServices.h"
#include "common/MyDefineView.h"
#include "common/PXDSingleAlertView.h"
#include "common/SingleAlertView.h"
#include "common/errors/ErrorTables.h"
#include "common/router/ModuleRouter.h"
#include "newgen/request/PXDBaseRequest.h"
#include "newgen/store/PXDData.h"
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

std::shared_ptr<PXDDataErrorPerformer> PXDDataErrorPerformer::sharedPerformer() {
  static ns::SharedInstance<PXDDataErrorPerformer> instance;
  return instance.get([] { return std::make_shared<PXDDataErrorPerformer>(); });
}

bool PXDDataErrorPerformer::sFlagIsLogin() { return PXDData::sharedInstance()->sFlagIsLogin(); }

void PXDDataErrorPerformer::setSIsAvailableNetwork(bool available) {
  PXDData::sharedInstance()->setSIsAvailableNetwork(available);
}

void PXDDataErrorPerformer::record(SignOutKind kind) {
  std::lock_guard lock(mutex_);
  signOuts_.push_back(kind);
}

void PXDDataErrorPerformer::handleWithIPDisabled() { signOut(SignOutKind::IPDisabled); }

void PXDDataErrorPerformer::handleWithLogoutWithoutClearCache() { signOut(SignOutKind::LogoutWithoutClearCache); }

void PXDDataErrorPerformer::invalidDeviceAndLogout(const std::optional<std::string>& kind) {
  signOut(kind == "erase" ? SignOutKind::InvalidDeviceErase : SignOutKind::InvalidDevice);
}

void PXDDataErrorPerformer::signOut(SignOutKind kind) {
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
  switch (kind) {
    case SignOutKind::IPDisabled: PXDData::sharedInstance()->handleWithIPDisabled(); break;
    case SignOutKind::LogoutWithoutClearCache: PXDData::sharedInstance()->handleWithLogoutWithoutClearCache(); break;
    case SignOutKind::InvalidDevice: PXDData::invalidDeviceAndLogout(std::nullopt); break;
    case SignOutKind::InvalidDeviceErase: PXDData::invalidDeviceAndLogout(std::string("erase")); break;
  }
}

void PXDDataErrorPerformer::setSignOutRoads(SignOutRoads roads) {
  std::lock_guard lock(mutex_);
  roads_ = std::move(roads);
}

std::vector<SignOutKind> PXDDataErrorPerformer::recordedSignOuts() const {
  std::lock_guard lock(mutex_);
  return signOuts_;
}

void PXDDataErrorPerformer::clearRecordedSignOuts() {
  std::lock_guard lock(mutex_);
  signOuts_.clear();
}

void PXDDataErrorPerformer::showAlert(const ErrorAlert& alert, AlertBlock block) {
  showAwaitedAlert(alert, std::move(block), nullptr);
}

void PXDDataErrorPerformer::showAwaitedAlert(const ErrorAlert& alert, AlertBlock block, std::function<void()> replaced) {
  auto view = alertViewFor(alert.view);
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

void PXDDataErrorPerformer::showNotice(const ErrorNotice& notice) {
  if (notice.delay > 0) {
    onMainQueue(notice.delay, [notice] {
      PXDData::sharedInstance()->createMyDefineViewWithTitle_image(notice.text, notice.imageName);
    });
  } else {
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image(notice.text, notice.imageName);
  }
}

namespace {

// The change-password screen in a navigation controller, from the window's
// root, after the root has dismissed what it presents when asked.
void presentChangePasswordFromRoot(bool dismissFirst) {
  onMainQueue(0, [dismissFirst] {
    auto screen = ModuleRouter::sharedInstance().PXDChangePassword_Init().objectAs<ui::ViewController>();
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

}  // namespace

void PXDDataErrorPerformer::showNoticeBox(const ErrorNotice& notice) {
  onMainQueue(notice.delay, [notice] {
    auto store = PXDData::sharedInstance();
    if (store->isMyDefineViewAppeared()) return;
    store->setIsMyDefineViewAppeared(true);
    auto box = std::make_shared<PXDMyDefineView>();
    box->ncreatMyHUDShowTitle_status_images("", notice.text, notice.imageName);
    box->dismissAfterDelayInSecond(1.0);
  });
}

void PXDDataErrorPerformer::presentChangePassword() { presentChangePasswordFromRoot(false); }

void PXDDataErrorPerformer::presentChangePasswordOverCodeScreen() {
  presentChangePasswordFromRoot(!PXDData::sharedInstance()->isLoginPage());
}

namespace {

struct BatchProperty {
  std::function<std::int64_t(const PXDData&)> get;
  std::function<void(PXDData&, std::int64_t)> set;
};

BatchProperty flag(bool (PXDData::*get)() const, void (PXDData::*set)(bool)) {
  return {[get](const PXDData& d) -> std::int64_t { return (d.*get)() ? 1 : 0; },
          [set](PXDData& d, std::int64_t v) { (d.*set)(v != 0); }};
}

BatchProperty number(std::int64_t (PXDData::*get)() const, void (PXDData::*set)(std::int64_t)) {
  return {[get](const PXDData& d) { return (d.*get)(); }, [set](PXDData& d, std::int64_t v) { (d.*set)(v); }};
}

const std::map<std::string, BatchProperty, std::less<>>& batchProperties() {
  static const std::map<std::string, BatchProperty, std::less<>> properties = {
      {"isAlertAppeared", flag(&PXDData::isAlertAppeared, &PXDData::setIsAlertAppeared)},
      {"isIPDisabled", flag(&PXDData::isIPDisabled, &PXDData::setIsIPDisabled)},
      {"isNotFileType", flag(&PXDData::isNotFileType, &PXDData::setIsNotFileType)},
      {"doingReplaceOrMerge", flag(&PXDData::doingReplaceOrMerge, &PXDData::setDoingReplaceOrMerge)},
      {"appearSameFileNoChangeException", flag(&PXDData::appearSameFileNoChangeException, &PXDData::setAppearSameFileNoChangeException)},
      {"appearDifferentTypeSameNameException", flag(&PXDData::appearDifferentTypeSameNameException, &PXDData::setAppearDifferentTypeSameNameException)},
      {"noEnoughSecurityForFile", flag(&PXDData::noEnoughSecurityForFile, &PXDData::setNoEnoughSecurityForFile)},
      {"noEnoughSecurityForFolder", flag(&PXDData::noEnoughSecurityForFolder, &PXDData::setNoEnoughSecurityForFolder)},
      {"notWarnFileNotExist", flag(&PXDData::notWarnFileNotExist, &PXDData::setNotWarnFileNotExist)},
      {"notWarnFolderNotExist", flag(&PXDData::notWarnFolderNotExist, &PXDData::setNotWarnFolderNotExist)},
      {"notWarnNoRightMove", flag(&PXDData::notWarnNoRightMove, &PXDData::setNotWarnNoRightMove)},
      {"notWarnFolderNoRightMove", flag(&PXDData::notWarnFolderNoRightMove, &PXDData::setNotWarnFolderNoRightMove)},
      {"notWarnPathNotExist", flag(&PXDData::notWarnPathNotExist, &PXDData::setNotWarnPathNotExist)},
      {"notWarnPathForFolderNotExist", flag(&PXDData::notWarnPathForFolderNotExist, &PXDData::setNotWarnPathForFolderNotExist)},
      {"notWarnNotCreateAuthorization", flag(&PXDData::notWarnNotCreateAuthorization, &PXDData::setNotWarnNotCreateAuthorization)},
      {"notWarnNoSpaceWhenReplace", flag(&PXDData::notWarnNoSpaceWhenReplace, &PXDData::setNotWarnNoSpaceWhenReplace)},
      {"notWarnNoSpaceWhenMerge", flag(&PXDData::notWarnNoSpaceWhenMerge, &PXDData::setNotWarnNoSpaceWhenMerge)},
      {"notWarnNoSpace", flag(&PXDData::notWarnNoSpace, &PXDData::setNotWarnNoSpace)},
      {"notWarnDestinationFileLocked", flag(&PXDData::notWarnDestinationFileLocked, &PXDData::setNotWarnDestinationFileLocked)},
      {"notWarnSourceFileLocked", flag(&PXDData::notWarnSourceFileLocked, &PXDData::setNotWarnSourceFileLocked)},
      {"notWarnIsLocked", flag(&PXDData::notWarnIsLocked, &PXDData::setNotWarnIsLocked)},
      {"notWarnSameNameNoChangeAuthorization", flag(&PXDData::notWarnSameNameNoChangeAuthorization, &PXDData::setNotWarnSameNameNoChangeAuthorization)},
      {"notWarnSameNameNoChangeAuthorizationForFolder", flag(&PXDData::notWarnSameNameNoChangeAuthorizationForFolder, &PXDData::setNotWarnSameNameNoChangeAuthorizationForFolder)},
      {"notWarnDifferentTypeSameNameAuthorization", flag(&PXDData::notWarnDifferentTypeSameNameAuthorization, &PXDData::setNotWarnDifferentTypeSameNameAuthorization)},
      {"notWarnFolderWithDifferentTypeSameNameAuthorization", flag(&PXDData::notWarnFolderWithDifferentTypeSameNameAuthorization, &PXDData::setNotWarnFolderWithDifferentTypeSameNameAuthorization)},
      {"isSelectRemember", flag(&PXDData::isSelectRemember, &PXDData::setIsSelectRemember)},
      {"isSelectRememberForFolder", flag(&PXDData::isSelectRememberForFolder, &PXDData::setIsSelectRememberForFolder)},
      {"chooseAlertStatus", number(&PXDData::chooseAlertStatus, &PXDData::setChooseAlertStatus)},
      {"chooseAlertStatusForFolder", number(&PXDData::chooseAlertStatusForFolder, &PXDData::setChooseAlertStatusForFolder)},
      {"isAuthorityNotice", flag(&PXDData::isAuthorityNotice, &PXDData::setIsAuthorityNotice)},
      {"isAuthorityClicked", flag(&PXDData::isAuthorityClicked, &PXDData::setIsAuthorityClicked)},
      {"isDeleteFileLockedNotice", flag(&PXDData::isDeleteFileLockedNotice, &PXDData::setIsDeleteFileLockedNotice)},
  };
  return properties;
}

}  // namespace

std::optional<std::int64_t> PXDDataErrorPerformer::batchValue(std::string_view name) {
  auto it = batchProperties().find(name);
  if (it == batchProperties().end()) return std::nullopt;
  return it->second.get(*PXDData::sharedInstance());
}

void PXDDataErrorPerformer::setBatchValue(std::string_view name, std::int64_t value) {
  auto it = batchProperties().find(name);
  if (it == batchProperties().end()) {
    ns::Log("no batch value " + std::string(name));
    return;
  }
  it->second.set(*PXDData::sharedInstance(), value);
}

void PXDDataErrorPerformer::installRequestErrorMapping() {
  PXDBaseRequest::setErrorMappingHook([](PXDBaseRequest& request, PXDBaseRequest::Checker checker,
                                         const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                         const ns::ErrorPtr& error) {
    std::shared_ptr<const ErrorTable> table;
    switch (checker) {
      case PXDBaseRequest::Checker::BaseCheck: table = ErrorTables::baseCheck(); break;
      case PXDBaseRequest::Checker::BaseMapping: table = ErrorTables::base(); break;
      case PXDBaseRequest::Checker::Probe: table = ErrorTables::probe(); break;
    }
    ErrorAnswer answer;
    answer.data = data;
    answer.statusCode = PXDRequestOutcome{data, response, error}.statusCode();
    answer.error = error;
    answer.requestKinds = {request.className()};
    if (request.className() != "PXDBaseRequest") answer.requestKinds.push_back("PXDBaseRequest");
    answer.requestFlag = request.requestFlag();
    answer.strDeviceMsg = request.strDeviceMsg();
    const ErrorDecision decision = ErrorChecker(table, sharedPerformer()).check(std::move(answer));
    if (decision.setsErrorMessage) request.setErrorMessage(decision.errorMessage);
    if (decision.strDeviceMsg) request.setStrDeviceMsg(decision.strDeviceMsg);
  });
}

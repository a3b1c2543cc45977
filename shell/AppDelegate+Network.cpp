// The application delegate's answers to a change of network and its closing
// of the application.

#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDData.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/QuickExit.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/View.h"
#include "shell/AppDelegate.h"

namespace {

// The two names tell the generations apart at the end of the closing animation:
// closeWindowWithAnimation compares its argument with the first to choose the finish handler, and
// each handler ends the process only for its own name.
constexpr const char* kNewExitAnimation = "newVersionExitApplication";
constexpr const char* kOldExitAnimation = "exitApplication";
constexpr double kExitAnimationDuration = 0.5;

// Reads the status at the moment of the call, from the first source there is: the notification's
// monitor, then the delegate's own, then one fetched on the spot. The static cast checks nothing
// at run time, so a notification that carries an object must carry a Reachability.
kit::NetworkStatus statusOf(const ns::Notification& notification, const std::shared_ptr<kit::Reachability>& own) {
  // The notification's object is the monitor that changed.
  if (auto monitor = std::static_pointer_cast<kit::Reachability>(notification.objectRef))
    return monitor->currentReachabilityStatus();
  if (own) return own->currentReachabilityStatus();
  return kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
}

}  // namespace

// ---------------------------------------------------------------- network changes

void AppDelegate::newVersionReachabilityChanged(const ns::Notification& notification) {
  auto store = PXDData::sharedInstance();
  store->setIsNetChanged(true);
  auto main = ns::DispatchQueue::main();
  // The login flag is tested when the block runs, not when it is queued, so a sign-out in between
  // leaves the uploads alone. The two blocks below do the same.
  main->async([] {
    if (PXDData::sharedInstance()->sFlagIsLogin()) PXDData::getIsUploadingAndStartUpload();
  });
  // Downloads are tried one second after the change, while uploads and the auto-save handler are
  // queued at once.
  ns::dispatchAfter(1.0, main, [] {
    if (PXDData::sharedInstance()->sFlagIsLogin()) ModuleRouter::sharedInstance().PXDDownload_StartDownload();
  });
  // Captured by value, because the block can run after the caller's reference is gone.
  main->async([notification] {
    if (PXDData::sharedInstance()->sFlagIsLogin())
      ModuleRouter::sharedInstance().PXDAutoSave_HandleNetChangeWith(notification);
  });

  switch (statusOf(notification, reachability_)) {
    case kit::kNetworkReachableViaWiFi:
      // Only Wi-Fi clears this flag; it then falls through to the same server ping as cellular,
      // which leaves the flag as it was.
      store->setWifiPromptAppeared(false);
      [[fallthrough]];
    case kit::kNetworkReachableViaCellular:
      PXDData::pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer(nullptr, false, true);
      break;
    case kit::kNetworkNotReachable:
      // Losing the network shows a notice only while one of these two open states holds; otherwise
      // just the net-changed flag and the queued blocks react.
      if (store->isCommonOpen() || ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_IsThirdAppOpen())
        store->ncreateMyDefineViewWithTitle_image("网络连接失败", "哭脸");
      break;
  }
}

// The old generation's twin: the same roads on its own store and engines.
// Its opening overlay keeps no "opening in another app" flag, so only a
// file opened in the client warns.
void AppDelegate::oldVersionReachabilityChanged(const ns::Notification& notification) {
  auto store = KMData::sharedInstance();
  store->setIsNetChanged(true);
  auto main = ns::DispatchQueue::main();
  main->async([] {
    if (KMData::sharedInstance()->sFlagIsLogin()) KMData::getIsUploadingAndStartUpload();
  });
  ns::dispatchAfter(1.0, main, [] {
    if (!KMData::sharedInstance()->sFlagIsLogin()) return;
    // The list may be null, and then no download is started here.
    if (auto list = TransferViewController::sharedManager()->downloadController()) list->startDownload();
  });
  main->async([notification] {
    if (KMData::sharedInstance()->sFlagIsLogin())
      KMAutoSaveObjectUploader::shareManger()->handleNetChangeWith(notification);
  });

  // Read once, so that the log line and the switch work on the same status even if the network
  // changes again in between.
  const kit::NetworkStatus status = statusOf(notification, reachability_);
  ns::Log("network status " + std::to_string(static_cast<int>(status)));
  switch (status) {
    case kit::kNetworkReachableViaWiFi:
      store->setWifiPromptAppeared(false);
      [[fallthrough]];
    case kit::kNetworkReachableViaCellular:
      KMData::pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer(nullptr, false, true);
      break;
    case kit::kNetworkNotReachable:
      if (store->isCommonOpen()) store->ncreateMyDefineViewWithTitle_image("网络连接失败", "哭脸");
      break;
  }
}

// ---------------------------------------------------------------- closing

void AppDelegate::newVersionExitApplication() { closeWindowWithAnimation(kNewExitAnimation); }

void AppDelegate::exitApplication() { closeWindowWithAnimation(kOldExitAnimation); }

// Without a window it returns at once and the process keeps running. Otherwise the window's bounds
// shrink to an empty rectangle during a half-second flip, and the completion hands over to the
// generation's finish handler.
void AppDelegate::closeWindowWithAnimation(const std::string& animationID) {
  auto window = window_;
  if (!window) return;
  // The completion holds the delegate weakly: if it is gone by then, no handler is called.
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  const bool isNewGeneration = animationID == kNewExitAnimation;
  ui::View::transitionWithView_duration_options_animations_completion(
      window, kExitAnimationDuration, ui::ViewAnimationOptions::TransitionFlipFromRight,
      [window] { window->setBounds(ui::Rect{}); },
      [weak, animationID, isNewGeneration](bool finished) {
        auto self = weak.lock();
        if (!self) return;
        if (isNewGeneration)
          self->newVersionAnimationFinished_finished_context(animationID, finished, nullptr);
        else
          self->animationFinished_finished_context(animationID, finished, nullptr);
      });
}

// The finished flag is ignored, so an animation that was cut short ends the process too.
void AppDelegate::newVersionAnimationFinished_finished_context(const std::string& animationID, bool, void*) {
  if (animationID == kNewExitAnimation) endProcess();
}

void AppDelegate::animationFinished_finished_context(const std::string& animationID, bool, void*) {
  if (animationID == kOldExitAnimation) endProcess();
}

void AppDelegate::endProcess() {
  ns::Log("the application closes");
  // Network workers may still be inside a transfer. What the application
  // keeps is already written.
  ns::quickExit(0);
}

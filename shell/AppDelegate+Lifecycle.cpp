// The platform's life-cycle events: the start-up guard, the dispatch to the
// running generation, and the new generation's handlers (saving on the way
// out, the fixed-time sign-out, the interrupted download's resumption and
// the token refresh on the way back).
#include <cmath>
#include <cstdio>

#include "common/views/PXDAutoCatchLinkAlertControl.h"
#include "common/helpers/PXUtility.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/DownloadStageRun.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/requests/account/PXDRefreshTokenRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "oldgen/request/KMPingRequest.h"
#include "oldgen/requests/account/KMRefreshTokenRequest.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "oldgen/transfer/KMFileObjectUploader.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSession.h"
#include "platform/uikit/Color.h"
#include "shell/AppDelegate.h"
#include "shell/LaunchPlaceholder.h"

namespace {

constexpr ns::TimeInterval kForegroundDelay = 1.5;
// The customer whose users are signed out at a fixed time of day.
constexpr const char* kFixedTimeCustomer = "plvrk";

bool isNewGeneration() { return PXUtility::sharedInstance()->isNewBigVersion(); }

// Now as the stores keep times: whole seconds since 1970.
std::int64_t nowInWholeSeconds() { return static_cast<std::int64_t>(ns::Date::date().timeIntervalSince1970()); }

// "HH:mm" as hour and minute; nothing for any other form.
std::optional<std::pair<long, long>> timeOfDay(const std::string& text) {
  int hour = -1, minute = -1;
  char rest = 0;
  if (text.size() != 5 || text[2] != ':' || std::sscanf(text.c_str(), "%2d:%2d%c", &hour, &minute, &rest) != 2)
    return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  return std::pair<long, long>{hour, minute};
}

// The latest time at or before `now` when the clock in the device's time
// zone read hour:minute (today's, else yesterday's), in whole seconds.
std::optional<std::int64_t> latestExitTime(long hour, long minute, ns::Date now) {
  ns::Calendar calendar;
  auto day = calendar.components_fromDate(ns::CalendarUnitYear | ns::CalendarUnitMonth | ns::CalendarUnitDay, now);
  for (long back = 0; back <= 1; ++back) {
    ns::DateComponents at = day;
    at.day = *day.day - back;
    at.hour = hour;
    at.minute = minute;
    at.second = 0;
    auto exit = calendar.dateFromComponents(at);
    if (exit && *exit <= now) return static_cast<std::int64_t>(exit->timeIntervalSince1970());
  }
  return std::nullopt;
}

// The fixed-time customer, signed in, left before the latest exit time at
// or before now (the departure stamp and the store's exit entry say so).
template <class Store>
bool exitTimePassedWhileAway(Store& store) {
  const auto customer = store.sCustomerAuthTypeID();
  if (customer != kFixedTimeCustomer || !store.sFlagIsLogin()) return false;
  const ns::Value entry = ns::Value(store.customerFixTimeExitDic().value_or(ns::Dictionary{}))[*customer];
  const ns::Value exitText = entry["FixExitTime"];
  auto at = exitText.isString() ? timeOfDay(exitText.string()) : std::nullopt;
  if (!at) {
    ns::Log("fixed-time sign-out: no exit time of the form HH:mm");
    return false;
  }
  // Without a recorded departure there is nothing to compare with.
  const ns::Value left = store.sLastHandleTime();
  if (!left.isNumber()) return false;
  auto exit = latestExitTime(at->first, at->second, ns::Date::date());
  return exit && left.integerValue() < *exit;
}

enum class AuthorisingStep { Nothing, Open, Install };

// A customer that signs in only through its authorising application, back
// in the foreground signed out: just back from that application (the mark
// is cleared), to be sent there, or told to install it.
template <class Store>
AuthorisingStep authorisingApplicationStep(Store& store, const std::optional<std::string>& appUrl) {
  if (!appUrl || appUrl->empty() || !ui::Application::sharedApplication().canOpenURL(*appUrl))
    return AuthorisingStep::Install;
  if (store.isThirdAppHandleOpenAuthorized()) {
    store.setIsThirdAppHandleOpenAuthorized(false);
    return AuthorisingStep::Nothing;
  }
  return AuthorisingStep::Open;
}

// What the generations' transfer steps differ in: the store, where the
// upload and download in flight come from, the probe and the download list.
struct NewGeneration {
  using Store = PXDData;
  static std::shared_ptr<DocUpload> uploadInFlight() {
    return std::dynamic_pointer_cast<DocUpload>(ModuleRouter::sharedInstance().PXDUpload_GetIsUploading());
  }
  static std::shared_ptr<DocDownload> downloadInFlight() {
    return std::dynamic_pointer_cast<DocDownload>(ModuleRouter::sharedInstance().PXDDownload_IsFileDownloading());
  }
  static std::optional<ns::URLRequest> probe(const Store& store) {
    return PXDPingRequest::initWithPort_withType(static_cast<std::uint64_t>(store.sPortKORP()), "korp")
        ->sendRequestNativeSync();
  }
  static void refreshDownloadList() { ModuleRouter::sharedInstance().PXDDownload_RefreshDataView(); }
};

struct OldGeneration {
  using Store = KMData;
  static std::shared_ptr<DocUpload> uploadInFlight() { return KMFileObjectUploader::init()->getIsUploading(); }
  static std::shared_ptr<DocDownload> downloadInFlight() {
    return TransferViewController::sharedManager()->downloadController()->isFileDownloading();
  }
  static std::optional<ns::URLRequest> probe(const Store& store) {
    return KMPingRequest::initWithPort_withType(static_cast<std::uint64_t>(store.sPortKORP()), "korp")
        ->sendRequestNativeSync();
  }
  static void refreshDownloadList() { TransferViewController::sharedManager()->downloadController()->refreshDataView(); }
};

// The upload in flight keeps the progress the store has counted, so that a
// process that does not come back resumes from there.
template <class G>
void keepUploadProgress(typename G::Store& store) {
  auto context = store.coreDataOperator()->managedObjectContext();
  if (!context) return;
  context->performBlockAndWait([&] {
    auto upload = G::uploadInFlight();
    auto current = std::dynamic_pointer_cast<DocUpload>(store.currentDocUpload());
    if (upload && current && upload->docID() == current->docID() &&
        upload->status() == statusValue(DocUploadStatus::Uploading)) {
      upload->setProgress(static_cast<double>(store.uploadProgress()));
      upload->setUploadedSize(store.uploadedLength());
    }
    context->save();
  });
}

// The download the background interrupted goes on from where its task
// stopped: the task is cancelled into resume state, which the store keeps
// beside the record's cache file, and the download list starts it again.
template <class G>
void resumeInterruptedDownload(const std::shared_ptr<typename G::Store>& store,
                               const std::shared_ptr<DocDownload>& record) {
  auto task = store->downloadingTask();
  if (!task) return;
  const std::string host = G::Store::storageHostOfDownloadTask(task);
  // A task over before the cancel: its end settles the record.
  DownloadStageRun::cancelForResume(
      task,
      [store, record, host](std::optional<ns::Data> data) {
        auto context = store->coreDataOperator()->managedObjectContext();
        if (!context) return;
        context->performBlockAndWait([&] {
          store->keepResumeDataOfDownload(record, data, host);
          record->setStatus(statusValue(DocDownloadStatus::Downloading));
          store->saveDownloadFileToCoreData();
        });
        store->startLoadDownloadKMData(record);
        ns::DispatchQueue::main()->async([] { G::refreshDownloadList(); });
      },
      [] {});
}

// The download list's running record, when the store's task for it still
// runs.
template <class G>
std::shared_ptr<DocDownload> interruptedDownload(const typename G::Store& store) {
  auto record = G::downloadInFlight();
  if (!record || record->status() != statusValue(DocDownloadStatus::Downloading)) return nullptr;
  auto task = store.downloadingTask();
  if (!task || task->state() != ns::NSURLSessionTaskStateRunning) return nullptr;
  auto running = std::dynamic_pointer_cast<DocDownload>(store.docDownload_downloading());
  if (!running || running->docID() != record->docID()) return nullptr;
  return record;
}

// Probes the server; only when it answers is the interrupted download
// handed on. The download list is started either way.
template <class G>
void probeThenResume(const std::shared_ptr<typename G::Store>& store, const std::shared_ptr<DocDownload>& record) {
  auto request = G::probe(*store);
  if (!request) {
    store->startDownloadKMData();
    return;
  }
  // No delegate: the server's certificate meets the platform's standard
  // evaluation.
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), nullptr, nullptr);
  auto task = session->dataTaskWithRequest_completionHandler(
      *request, [store, record](std::optional<ns::Data>, ns::URLResponsePtr response, ns::ErrorPtr error) {
        auto http = std::dynamic_pointer_cast<ns::HTTPURLResponse>(response);
        if (!error && http && http->statusCode() == 200)
          ns::DispatchQueue::main()->async([store, record] { resumeInterruptedDownload<G>(store, record); });
        store->startDownloadKMData();
      });
  task->resume();
  session->finishTasksAndInvalidate();
}

// 1.5 s after a return: with a session, the album check (not in the
// launch's own call) and the interrupted download's probe.
template <class G>
void foregroundWork(const AppDelegate& delegate, const std::function<void()>& checkAlbum) {
  auto store = G::Store::sharedInstance();
  if (!store->sFlagIsLogin()) return;
  if (delegate.launchFlag() == "0") checkAlbum();
  if (auto record = interruptedDownload<G>(*store)) probeThenResume<G>(store, record);
}

// Entering the background: the fixed-time stamp, the cover, the saved
// settings, the token refresh, the hand-over view let go and the silent
// sound while a transfer runs.
template <class Store>
void backgroundWork(Store& store, const std::function<void()>& cover, const std::function<void()>& refresh) {
  if (store.sCustomerAuthTypeID() == kFixedTimeCustomer) store.setSLastHandleTime(ns::Value(nowInWholeSeconds()));
  cover();
  store.saveDataToFile();
  if (store.sFlagIsLogin()) refresh();
  if (!store.isOnlyJumpAuthorizedLogin()) {
    if (auto view = store.authorizedLoginView()) view->removeFromSuperview();
    store.setAuthorizedLoginView(nullptr);
  }
  if (store.transferFlag() != 0) store.playBGM();
}

}  // namespace

// ---------------------------------------------------------------- the platform's events

bool AppDelegate::isPastStartUp() const {
  auto root = rootViewController();
  return launchFlag_ == "0" && !std::dynamic_pointer_cast<PXDTempMainViewController>(root);
}

void AppDelegate::applicationWillResignActive(ui::Application& app) {
  launchFlag_ = "0";
  if (!isPastStartUp()) return;
  if (isNewGeneration())
    newVersionApplicationWillResignActive(app);
  else
    oldVersionApplicationWillResignActive(app);
}

void AppDelegate::applicationDidEnterBackground(ui::Application& app) {
  if (!isPastStartUp()) return;
  if (isNewGeneration())
    newVersionApplicationDidEnterBackground(app);
  else
    oldVersionApplicationDidEnterBackground(app);
}

void AppDelegate::applicationWillEnterForeground(ui::Application&) {
  isEnterFromBackgroud_ = true;
  if (!isPastStartUp()) return;
  if (isNewGeneration()) {
    newVersionExecuteHandleApplicationWillEnterForeground();
    newVersionExecuteHandleApplicationDidBecomeActive();
  } else {
    executeHandleApplicationWillEnterForeground();
    executeHandleApplicationDidBecomeActive();
  }
}

// The becoming-active work runs only on the way back from the background, so
// an interruption that never left the foreground does none.
void AppDelegate::applicationDidBecomeActive(ui::Application&) {}

void AppDelegate::applicationWillTerminate(ui::Application&) {
  if (!isPastStartUp()) return;
  PXDData::delAllNoWifiLimitTask();
  if (isNewGeneration())
    PXDData::pauseUpload_Preview();
  else
    KMData::pauseUpload_Preview();
}

void AppDelegate::application_handleEventsForBackgroundURLSession_completionHandler(
    ui::Application&, const std::string& identifier, std::function<void()> completionHandler) {
  backgroundSessionCompletionHandler_ = completionHandler;
  backgroundSessionCompletionIdentifier_ = identifier;
  completionHandlerDictionary_[identifier] = std::move(completionHandler);
}

std::function<void()> AppDelegate::takeBackgroundSessionCompletionHandler(const std::string& identifier) {
  std::function<void()> handler;
  if (auto it = completionHandlerDictionary_.find(identifier); it != completionHandlerDictionary_.end()) {
    handler = std::move(it->second);
    completionHandlerDictionary_.erase(it);
  }
  if (backgroundSessionCompletionIdentifier_ == identifier) {
    if (!handler) handler = std::move(backgroundSessionCompletionHandler_);
    backgroundSessionCompletionHandler_ = nullptr;
    backgroundSessionCompletionIdentifier_.clear();
  }
  return handler;
}

std::optional<ui::InterfaceOrientationMask> AppDelegate::application_supportedInterfaceOrientationsForWindow(
    ui::Application&, ui::Window*) {
  if (ns::DeviceSettings::current().idiom == ns::Idiom::Pad) return ui::InterfaceOrientationMask::Landscape;
  return isLandscape_ ? ui::InterfaceOrientationMask::Portrait : ui::InterfaceOrientationMask::All;
}

// ---------------------------------------------------------------- the new generation

void AppDelegate::newVersionApplicationWillResignActive(ui::Application&) {
  auto store = PXDData::sharedInstance();
  keepUploadProgress<NewGeneration>(*store);
  newVersionStampLocalLock();
  store->saveDataToFile();
}

void AppDelegate::newVersionApplicationDidEnterBackground(ui::Application&) {
  backgroundWork(
      *PXDData::sharedInstance(), [this] { newVersionCoverAndTidy(); },
      [] { PXDRefreshTokenRequest::refreshWhileSignedIn(); });
}

void AppDelegate::newVersionExecuteHandleApplicationWillEnterForeground() {
  // Held weakly: a block still pending when the process ends must not be
  // what destroys the delegate.
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  ns::dispatchAfter(kForegroundDelay, ns::DispatchQueue::main(), [weak] {
    if (auto self = weak.lock())
      foregroundWork<NewGeneration>(
          *self, [] { ModuleRouter::sharedInstance().PXDAutoSave_CheckAlbumForStartBackupType("isAll"); });
  });
}

void AppDelegate::newVersionExecuteHandleApplicationDidBecomeActive() {
  auto store = PXDData::sharedInstance();
  store->stopBGM();
  store->restartUpload();
  if (auto alert = PXDAutoCatchLinkAlertControl::shared()) alert->setIsEnterFromBackgroud(isEnterFromBackgroud_);
  isEnterFromBackgroud_ = false;

  if (newVersionSignOutAtFixedTime()) return;
  newVersionReturnCheck();

  if (store->sFlagIsLogin()) {
    PXDRefreshTokenRequest::refreshWhileSignedIn();
    return;
  }
  if (!store->isOnlyJumpAuthorizedLogin()) return;
  switch (authorisingApplicationStep(*store, appUrl_)) {
    case AuthorisingStep::Open:
      ns::DispatchQueue::main()->async([url = *appUrl_] { ui::Application::sharedApplication().openURL(url); });
      break;
    case AuthorisingStep::Install:
      if (window_) window_->setBackgroundColor(ui::Color::whiteColor());
      newVersionNoticeCustomerInstallApp();
      break;
    case AuthorisingStep::Nothing:
      break;
  }
}

bool AppDelegate::newVersionSignOutAtFixedTime() {
  auto store = PXDData::sharedInstance();
  if (!exitTimePassedWhileAway(*store)) return false;
  store->handleWithLogoutWithoutClearCache();
  store->createMyDefineViewWithTitle_image("登录已超时，请重新登录", "哭脸");
  return true;
}

// ---------------------------------------------------------------- the old generation
// The same steps over the old store, with the old upload driver, probe,
// token refresh, photo backup and download list. The old generation opens
// nothing when the authorising application could be opened.

void AppDelegate::oldVersionApplicationWillResignActive(ui::Application&) {
  launchFlag_ = "0";
  auto store = KMData::sharedInstance();
  keepUploadProgress<OldGeneration>(*store);
  oldVersionStampLocalLock();
  store->saveDataToFile();
}

void AppDelegate::oldVersionApplicationDidEnterBackground(ui::Application&) {
  if (!isPastStartUp()) return;
  backgroundWork(
      *KMData::sharedInstance(), [this] { oldVersionCoverAndTidy(); },
      [] { KMRefreshTokenRequest::init()->sendRequestNativeSync(); });
}

void AppDelegate::executeHandleApplicationWillEnterForeground() {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  ns::dispatchAfter(kForegroundDelay, ns::DispatchQueue::main(), [weak] {
    if (auto self = weak.lock())
      foregroundWork<OldGeneration>(
          *self, [] { KMAutoSaveObjectUploader::shareManger()->checkAlbumForStartBackupType("isAll"); });
  });
}

void AppDelegate::executeHandleApplicationDidBecomeActive() {
  auto store = KMData::sharedInstance();
  store->stopBGM();
  // The old upload engine's restart of a stalled upload (restartUpload)
  // joins here when that engine is built.

  if (exitTimePassedWhileAway(*store)) {
    store->handleWithLogoutWithoutClearCache();
    // The text is the new store's, shown in the old store's notice box.
    store->createMyDefineViewWithTitle_image(
        PXDData::sharedInstance()->getLocalizableStringForKey_withTable("登录已超时，请重新登录"), "哭脸");
    return;
  }

  // The session first, then the lock.
  if (store->sFlagIsLogin()) {
    KMRefreshTokenRequest::init()->sendRequestNativeSync();
  } else if (store->isOnlyJumpAuthorizedLogin() &&
             authorisingApplicationStep(*store, appUrl_) == AuthorisingStep::Install) {
    if (window_) window_->setBackgroundColor(ui::Color::whiteColor());
    noticeCustomerInstallApp();
  }
  oldVersionReturnCheck();
}

// Stand-ins of the screens and engines the store reaches by name, and of the
// application services: each records what it was asked, in order, on one
// list ("PXDTransfer.PXDUploadRemoveAllObjects", "app.presentMain", ...), so
// that a test reads what was sent and in which order. The answers they give
// (the upload and download in flight, the backup's cancelled flag, the
// transfer screen's lists) are set by the test.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/AppServices.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterObjects.h"
#include "platform/coredata/ManagedObject.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/ViewController.h"

// A list of call names in order of arrival. Each method holds the mutex for its whole run, so
// queues may add while the test reads; touching the calls field directly goes round that lock.
struct RecordedCalls {
  std::mutex m;
  std::vector<std::string> calls;
  void add(std::string call) {
    std::lock_guard lock(m);
    calls.push_back(std::move(call));
  }
  // Returns a copy, so the caller can walk it without the lock while further calls are added.
  std::vector<std::string> get() {
    std::lock_guard lock(m);
    return calls;
  }
  void clear() {
    std::lock_guard lock(m);
    calls.clear();
  }
  // The position of the first call with this name; -1 when none.
  int indexOf(const std::string& call) {
    // Whole strings are compared, suffix included: a call recorded as "app.presentLogin YES NO" is
    // not found under "app.presentLogin".
    std::lock_guard lock(m);
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == call) return static_cast<int>(i);
    return -1;
  }
  std::size_t count(const std::string& call) {
    std::lock_guard lock(m);
    std::size_t n = 0;
    // The comparison adds 1 or 0; as with indexOf, only a full match counts.
    for (const auto& c : calls) n += c == call;
    return n;
  }
};

// The latest parameters of each action: written by the action's caller on
// whatever queue it runs (an album backup's worker, too) while the test reads.
class LastParams {
 public:
  // A copy, so that a later call cannot change what the test holds.
  ns::Value operator[](const std::string& call) {
    std::lock_guard lock(m_);
    auto found = params_.find(call);
    // An action that was not called gives an empty value, and looking it up adds no entry to the
    // map.
    return found == params_.end() ? ns::Value() : found->second;
  }
  // Replaces the earlier parameters of the same action; how often it was called is known only from
  // RecordedCalls.
  void set(const std::string& call, const ns::Value& params) {
    std::lock_guard lock(m_);
    params_[call] = params;
  }
  void clear() {
    std::lock_guard lock(m_);
    params_.clear();
  }

 private:
  std::mutex m_;
  std::map<std::string, ns::Value> params_;
};

// Plays the transfer screen: what it is told goes into public fields, and what it is asked is
// answered from fields the test can set. These fields have no lock, unlike the recorded calls, so
// read them when no other thread is writing.
class FakeTransferScreen : public ui::ViewController, public PXDTransferScreen {
 public:
  // What the download list heard of the running download.
  struct ProgressCall {
    float progress = 0;
    std::int64_t downloadedLen = 0;
  };
  std::vector<ProgressCall> progressCalls;
  std::vector<std::string> finishedDocIDs;  // downloadDidFinishWithFile, by the entry's id
  std::size_t completeAlerts = 0;
  void downloadProgressUpdated_downloadedLen(float progress, std::int64_t downloadedLen,
                                             const TransferRun&) override {
    progressCalls.push_back({progress, downloadedLen});
  }
  void downloadDidFinishWithFile(const std::shared_ptr<cd::ManagedObject>& docRelation) override {
    // A null record is kept as an empty string, so the number of entries still equals the number
    // of callbacks.
    finishedDocIDs.push_back(docRelation ? docRelation->valueForKey("docID").stringValue() : "");
  }
  void showDownloadCompleteAlert() override { ++completeAlerts; }

  // The answer of uploadArrCount. At 0 a sign-in schedules no upload restart, so a test of the
  // restart sets it to 1 first.
  std::size_t rows = 0;
  // Getter and setter share this field, so a screen set by the code under test is visible here,
  // and one set by the test is what the code gets.
  std::shared_ptr<ui::ViewController> openScreen;
  std::shared_ptr<ns::Object> currentDownloader;
  std::size_t uploadArrCount() const override { return rows; }
  std::shared_ptr<ui::ViewController> viewControllerIPhone() const override { return openScreen; }
  void setViewControllerIPhone(std::shared_ptr<ui::ViewController> screen) override { openScreen = std::move(screen); }
  std::shared_ptr<ns::Object> downloader() const override { return currentDownloader; }
  void setDownloader(std::shared_ptr<ns::Object> downloader) override { currentDownloader = std::move(downloader); }

  // What the upload list heard of the running upload.
  struct UploadProgressCall {
    float progress = 0;
    std::int64_t totalUploaded = 0;
    std::int64_t totalExpected = 0;
  };
  std::vector<UploadProgressCall> uploadProgressCalls;
  // Counts direct calls of refreshUploadDataView only; a refresh sent through the router is
  // recorded as "PXDTransfer.PXDUploadRefreshDataView" instead.
  std::size_t uploadRefreshes = 0;
  // Empty until a text is set, which keeps "no text yet" apart from an empty text.
  std::optional<std::string> cellText;
  std::shared_ptr<ns::Object> uploader;
  // One serial queue for the life of the screen, so work from different callers of upQueue runs
  // one piece after another.
  std::shared_ptr<ns::DispatchQueue> uploadQueue = ns::DispatchQueue::serial("PXDUploading.queue");
  std::shared_ptr<ns::DispatchQueue> upQueue() override { return uploadQueue; }
  void uploadProgressUpdated_totalUploaded_totalExpected(float progress, std::int64_t totalUploaded,
                                                         std::int64_t totalExpected, const TransferRun&) override {
    uploadProgressCalls.push_back({progress, totalUploaded, totalExpected});
  }
  void refreshUploadDataView() override { ++uploadRefreshes; }
  std::optional<std::string> currentCellMainText() const override { return cellText; }
  void setCurrentCellMainText(const std::string& text) override { cellText = text; }
  std::shared_ptr<ns::Object> currentUploader() const override { return uploader; }
  void setCurrentUploader(std::shared_ptr<ns::Object> next) override { uploader = std::move(next); }

  // What the album backup header heard (main queue only).
  struct HeaderTextCall {
    std::int64_t uploaded = 0;
    std::int64_t total = 0;
    std::int64_t status = 0;
  };
  std::vector<HeaderTextCall> headerTextCalls;
  // Image and text states go to separate lists, so the order between an image change and a text
  // change is not kept.
  std::vector<std::int64_t> headerImageStates;
  std::vector<std::int64_t> headerTextStates;
  void changeStatusImageWith(std::int64_t status) override { headerImageStates.push_back(status); }
  void changeAutoSaveStatusTxtWith(std::int64_t status) override { headerTextStates.push_back(status); }
  void updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(std::int64_t uploaded, std::int64_t total,
                                                                 std::int64_t status,
                                                                 std::optional<TransferRun> run) override {
    // An update from a run that has ended is dropped and leaves no entry. An update that names no
    // run is recorded.
    if (run && !run->goesOn()) return;
    headerTextCalls.push_back({uploaded, total, status});
  }
};

// What the targets answer and where they record.
struct TargetWorld {
  // Router targets and application services add to this same list, which is what lets a test
  // compare the order of, say, "PXDTransfer.PXDTransferDestorySingleton" and "app.presentMain".
  RecordedCalls recorded;
  // Created with the world, so PXDTransferSharedManager has a screen to answer before the test
  // sets anything.
  std::shared_ptr<FakeTransferScreen> transferScreen = std::make_shared<FakeTransferScreen>();
  std::shared_ptr<cd::ManagedObject> uploadInFlight;
  std::shared_ptr<cd::ManagedObject> downloadInFlight;
  bool backupCanceled = false;
  // The open-with-another-app view: the document it waits for and its busy
  // mark (its setter writes here too).
  std::shared_ptr<cd::ManagedObject> otherAppPreviewItem;
  // Written by a call that carries isThirdAppOpen and read back by
  // PXDOpenFileWithOtherappViewIsThirdAppOpen, so a get after a set gives the value just set.
  bool otherAppIsOpen = false;
  // The parameters of the latest call of each action ("target.action").
  LastParams lastParams;
};

// Serves every module with one class: the constructor adds a handler for each action name, and the
// handler records the call, keeps its parameters and then picks an answer by name. The state is in
// TargetWorld, none of it in the target.
class RecordingTarget : public kit::RouterTarget {
 public:
  RecordingTarget(TargetWorld& world, std::string target, const std::vector<std::string>& actions) {
    for (const auto& action : actions) {
      // Target and action are captured by value because the handler runs long after the
      // constructor and its loop have ended. The world is captured by reference and must outlive
      // the target.
      addAction("Action_" + action, [&world, target, action](const ns::Value& params) -> ns::Value {
        std::string call = target + "." + action;
        // Some parameters become part of the recorded text, so that tests can tell calls of one
        // action apart: PXDTransferSetInitMode with isInit true reads
        // "PXDTransfer.PXDTransferSetInitMode YES". Parameters that are no dictionary, or lack the
        // key, add nothing.
        if (params.isDictionary() && params.dictionary().find("isInit"))
          call += params.dictionary().get("isInit").boolValue() ? " YES" : " NO";
        if (params.isDictionary() && params.dictionary().find("isCanceled"))
          call += params.dictionary().get("isCanceled").boolValue() ? " YES" : " NO";
        if (params.isDictionary() && params.dictionary().find("isThirdAppOpen")) {
          // Stored before the answers below are chosen, so they already see the new mark.
          world.otherAppIsOpen = params.dictionary().get("isThirdAppOpen").boolValue();
          call += world.otherAppIsOpen ? " YES" : " NO";
        }
        if (params.isDictionary() && params.dictionary().find("noticeString"))
          call += " " + params.dictionary().get("noticeString").stringValue();
        // The name is listed before the parameters are stored, under two separate locks. A reader
        // on another thread can therefore see the call and still get the parameters of the one
        // before.
        world.recorded.add(call);
        // The key has no suffix, so one lookup finds the latest parameters whether the call was
        // recorded with YES or NO.
        world.lastParams.set(target + "." + action, params);
        // From here on only the action name is compared, not the target, so an action of the same
        // name added to another target would get the same answer.
        if (action == "PXDOpenFileWithOtherappViewPreviewItemDocID")
          return world.otherAppPreviewItem ? world.otherAppPreviewItem->valueForKey("docID") : ns::Value();
        if (action == "PXDOpenFileWithOtherappViewIsThirdAppOpen") return ns::Value(world.otherAppIsOpen);
        // Hands out the test's own screen object, not a copy, so what callers do to it can be
        // checked in its fields.
        if (action == "PXDTransferSharedManager") return ns::Value(std::static_pointer_cast<ns::Object>(world.transferScreen));
        if (action == "PXDUploadGetIsUploading") return routerRecordValue(world.uploadInFlight);
        // The queue is asked for at each call, so one the test swaps in later is the one handed
        // out.
        if (action == "PXDTransferGetUpQueue")
          return ns::Value(std::make_shared<RouterQueue>(world.transferScreen->upQueue()));
        if (action == "PXDDownloadIsFileDownloading") return routerRecordValue(world.downloadInFlight);
        if (action == "PXDAutoSaveGetIsCanceled") return ns::Value(world.backupCanceled);
        // Actions without an answer of their own are only recorded.
        return ns::Value();
      });
    }
  }
};

// Stands in for the application: the two present calls and the handler request go on the shared
// list, the window and root controller are null, and main answers what the test put into split.
class FakeAppServices : public AppServices {
 public:
  explicit FakeAppServices(RecordedCalls& recorded) : recorded_(recorded) {}
  std::shared_ptr<ui::Window> keyWindow() const override { return nullptr; }
  std::shared_ptr<ui::ViewController> rootViewController() const override { return nullptr; }
  std::shared_ptr<ui::ViewController> main() const override { return split; }
  void newVersionPresentMainViewController() override {
    recorded_.add("app.presentMain");
    // Runs inside the call, after the entry is on the list, so the hook sees the store exactly as
    // the main interface would find it.
    if (onPresentMain) onPresentMain();
  }
  void newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(bool hide, bool animation) override {
    // Hide comes first, then animation: true and false give "app.presentLogin YES NO".
    recorded_.add(std::string("app.presentLogin") + (hide ? " YES" : " NO") + (animation ? " YES" : " NO"));
  }
  // The handlers the system handed over with background-session events, by
  // the session's identifier; taking one removes it.
  std::function<void()> takeBackgroundSessionCompletionHandler(const std::string& identifier) override {
    // Recorded even when there is no handler for the identifier.
    recorded_.add("app.takeBackgroundSessionCompletionHandler " + identifier);
    auto it = backgroundHandlers.find(identifier);
    // The result is then an empty function, which the caller must test before calling it.
    if (it == backgroundHandlers.end()) return {};
    // Moved out before the erase, which destroys the map entry; a second request for the same
    // identifier finds nothing.
    auto handler = std::move(it->second);
    backgroundHandlers.erase(it);
    return handler;
  }
  std::map<std::string, std::function<void()>> backgroundHandlers;
  std::shared_ptr<ui::ViewController> split;
  // Runs as the main interface is shown: what the store holds at that moment.
  std::function<void()> onPresentMain;

 private:
  RecordedCalls& recorded_;
};

// Registers the stand-ins for the life of the object.
class RecordingTargets {
 public:
  // Registers the targets with the shared router and then the services. The world is kept by
  // reference and must outlive this object.
  explicit RecordingTargets(TargetWorld& world) : world_(world) {
    // Names are matched as plain strings, so spellings such as "Destory" and "Uplaod" have to stay
    // equal to what callers send and what the tests look up.
    add("PXDTransfer", {"PXDTransferSharedManager", "PXDTransferSetInitMode", "PXDTransferIsShowFlagOfDownloadAndUpload",
                        "PXDTransferDestorySingleton", "PXDDownloadIsFileDownloading", "PXDDownloadRefreshDataView",
                        "PXDDownloadRemoveAllObjects", "PXDUploadChangeAutoSaveNumberLeft", "PXDUploadCancelUplaod",
                        "PXDUploadRemoveAllObjects", "PXDUploadRefreshDataView", "PXDDownloadStartDownload",
                        "PXDTransferGetUpQueue"});
    add("PXDUpload", {"PXDUploadGetIsUploading", "PXDUploadStartUploadWithDocUpload", "PXDUploadPauseUpload",
                      "PXDUploadRequestTaskPartUploadPutCancel"});
    add("PXDDownload", {"PXDDownloadCancelDownload"});
    add("PXDAutoSave", {"PXDAutoSaveGetIsCanceled", "PXDAutoSaveSetIsCanceled", "PXDAutoSaveAutoSavePause",
                        "PXDAutoSaveChangeFinishTimeWhenLogout", "PXDAutoSaveGetFinishTime",
                        "PXDAutoSaveGetVideoFinishTime", "PXDAutoSaveGetUploadPathID"});
    add("DocumentOpenModule", {"CloseCurrentPreview_PXDPhoneNewDetailViewController",
                               "PXDOpenFileWithOtherappViewPreviewItemDocID", "PXDOpenFileWithOtherappViewIsThirdAppOpen",
                               "PXDOpenFileWithOtherappViewSetIsThirdAppOpen",
                               "PXDOpenFileWithOtherappViewRemoveMyDefineView",
                               "ShowDownloadFileIndicator_PXDPhoneNewDetailViewController",
                               "ProgressUpdated_PXDPhoneNewDetailViewController",
                               "DidFinishDownloadOpenFile_PXDPhoneNewDetailViewController",
                               "PXDOpenFileWithOtherappViewSetOpenProgress",
                               "PXDOpenFileWithOtherappViewDownloadDidFinishWithFile"});
    add("WebPreviewModule", {"CloseCurrentPreview_PXDPreviewWebViewController"});
    add("ImagePreviewModule", {"PreviewHide_PXDPreviewViewController"});
    add("ExternalLinkPreviewMoudle", {"CloseCurrentPreview_PXDExternalLinkPreviewViewController"});
    add("OnlinePlayerModule", {"Dismiss_PXDAVPlayerController"});
    add("NativePlayerModule", {"Stop_PXDVLCPlayController"});
    services_ = std::make_shared<FakeAppServices>(world.recorded);
    AppServices::registerServices(services_);
  }
  ~RecordingTargets() {
    // The router is shared and its factories hold the world's address, so they must be gone before
    // the world is.
    for (const auto& name : names_) kit::Router::sharedInstance().unregisterTargetClass(name);
    AppServices::registerServices(nullptr);
  }
  // Gives the test the hooks of the services, such as onPresentMain.
  FakeAppServices& services() { return *services_; }

 private:
  void add(const std::string& target, std::vector<std::string> actions) {
    // The router knows a target under a prefixed name: "PXDUpload" is registered as
    // "Target_PXDUpload". The recorded calls use the name without the prefix.
    const std::string name = "Target_" + target;
    // Remembered for the destructor, which unregisters exactly these names.
    names_.push_back(name);
    // A plain pointer lets the factory capture the world without capturing this object.
    TargetWorld* world = &world_;
    // Each run of the factory makes a new target; nothing is lost by that, as records and answers
    // are in the world.
    kit::Router::sharedInstance().registerTargetClass(name, [world, target, actions] {
      return std::make_shared<RecordingTarget>(*world, target, actions);
    });
  }

  TargetWorld& world_;
  std::vector<std::string> names_;
  std::shared_ptr<FakeAppServices> services_;
};

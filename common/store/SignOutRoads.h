// The roads by which a session ends, as both data stores take them: the
// first step every road shares, the album backup's pause, the device's
// sign-out with its acknowledgement, the refused session's, and the
// sign-out that keeps the local data. Each store hands in its screens,
// engines and requests; where the generations order a step differently the
// store says so here.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class DataStoreCore;
class DocDownload;
class DocUpload;
namespace cd {
class ManagedObjectContext;
}
namespace ns {
class URLSessionDownloadTask;
}

class SignOutSteps {
 public:
  virtual ~SignOutSteps() = default;
  virtual DataStoreCore& store() = 0;
  virtual std::shared_ptr<cd::ManagedObjectContext> treeContext() = 0;
  // Saves the document tree (from any queue).
  virtual void saveTree() = 0;
  // The pad's detail pane stops and releases its players.
  virtual void stopDetailPlayers() = 0;
  // The part uploads stop and the store forgets them.
  virtual void cancelPartUploads() = 0;
  virtual std::shared_ptr<DocUpload> uploadInFlight() = 0;
  // The upload lists, and the running-uploads screen over them, are drawn
  // again from their records (queued on the main queue), where the stop of
  // the upload in flight reaches them by no other way.
  virtual void redrawUploadLists() {}
  virtual void pausePreview() = 0;
  // The album-backup engine.
  virtual bool backupIsCanceled() = 0;
  virtual void backupPause() = 0;
  virtual void setBackupCanceled(bool canceled) = 0;
  virtual void recountBackupLeft() = 0;
  virtual void changeFinishTimeWhenLogout() = 0;
  virtual void savePhotoInfoToFile() = 0;
  // The transfer screen leaves its multi-selection mode.
  virtual void leaveMultiSelection() = 0;
  virtual void presentSignIn(bool hideLoginInfo) = 0;
  virtual void removeLockPattern() = 0;
  virtual void clearCache() = 0;
  virtual void clearAllInfo() = 0;
  virtual void clearDocPhotoAutoUpload() = 0;
  virtual bool saveDataToFile() = 0;
  // An open link alert goes first (where the generation has one).
  virtual void dismissLinkAlert() {}
  // The device's sign-out sets the backup's finish time before the transfer
  // screen's mode (else after it).
  virtual bool finishTimeBeforeMultiSelection() const = 0;
  // The wipe acknowledgement is sent; `ended` runs once it has ended, on any
  // queue, with no answer too.
  virtual void acknowledgeErase(std::function<void()> ended) = 0;
  // The download list's record in flight; the list then drops its
  // downloader.
  virtual std::shared_ptr<DocDownload> takeDownloadInFlight() = 0;
  // Runs `keep` where the store keeps the resume data of the stopped
  // download (its queue rule for the tree), saving the tree when it kept
  // some.
  virtual void onResumeData(std::function<bool()> keep) = 0;
  virtual void keepResumeDataOfDownload(const std::shared_ptr<DocDownload>& record,
                                        const std::optional<ns::Data>& data, const std::string& storageHost) = 0;
  // The host the task's partial data comes from.
  virtual std::string storageHostOf(const std::shared_ptr<ns::URLSessionDownloadTask>& task) = 0;
};

class SignOutRoads {
 public:
  // Delays the roads keep between their queued pieces.
  static constexpr double kEraseAcknowledgementDelay = 0.6;
  static constexpr double kRefusedSessionClearDelay = 1;

  // Main queue: the pad's players, the part uploads, the upload in flight's
  // progress and the preview download, with the tree saved between.
  static void conformLogout(SignOutSteps& steps);
  // A backup the user had paused stays paused; a running one is left marked
  // not paused (with the count of photos left taken again when asked).
  static void pauseBackup(SignOutSteps& steps, bool recount);
  // Signed out: nothing. Otherwise conformLogout, then queued the local
  // clean-up and, 0.6 s later, the acknowledgement, after which the session
  // flags go. `flagReadOnCaller`: the sign-in flag is read on the calling
  // queue (else on the main queue with the rest).
  static void invalidDeviceAndLogout(const std::shared_ptr<SignOutSteps>& steps, bool flagReadOnCaller);
  // Queued on the main queue, whatever the session.
  static void handleWithIPDisabled(const std::shared_ptr<SignOutSteps>& steps);
  static void handleWithLogoutWithoutClearCache(const std::shared_ptr<SignOutSteps>& steps);
  // Main queue: the backup and uploads stop, the backup rows go, and the
  // download in flight stops in state 7 with its resume data kept.
  static void accountInvalidAndLogout(const std::shared_ptr<SignOutSteps>& steps);
  // The download list drops its downloader; the download in flight, when
  // downloading, stops in state 7 with its resume data kept.
  static void stopDownloadInFlight(const std::shared_ptr<SignOutSteps>& steps);
  // The session's flags once a road has ended it.
  static void signedOut(SignOutSteps& steps);
  // What every road and the settings' sign-out end with: the sign-in flag
  // and the pass code go, the settings file keeps it (`save`; the store's
  // own when empty), no staged upload file (a part cut, a picture exported)
  // is left, and no page's site data (storage, caches, databases) is left
  // for the next account.
  static void endSession(DataStoreCore& store, const std::function<bool()>& save = {});
};

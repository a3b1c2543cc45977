// The old generation's photo backup: one engine that finds the camera roll's
// photos and videos newer than its cut-offs and queues a backup record for
// each, over the scan both generations share (common/transfer/
// AlbumBackupScan). The cut-offs, the pause mark and the backup folder are
// the user's photo-backup state, which the old store reads and writes; the
// asset in flight is the shared road (common/transfer/AlbumBackupRoad).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/transfer/AlbumBackupRoad.h"
#include "common/transfer/AlbumBackupState.h"
#include "platform/foundation/Value.h"

class DocPhotoAutoUpload;
namespace AlbumBackupScan {
class ClickGuard;
}
namespace ns {
class DispatchQueue;
class Object;
class URLSessionTask;
}  // namespace ns

class KMAutoSaveObjectUploader : public AlbumBackupState, public AlbumBackupRoad {
 public:
  KMAutoSaveObjectUploader();
  static std::shared_ptr<KMAutoSaveObjectUploader> shareManger();
  // The change inside one perform-and-wait of the old tree's context, then
  // saved there (without a store: the change alone).
  static void changeRecordAndSave(const std::function<void()>& change);

  // The serial queue "autoSave.queue" on which the backup goes on.
  std::shared_ptr<ns::DispatchQueue> autoSaveQueue() const { return autoSaveQueue_; }

  // "photo", "video" or "isAll" (each kind whose backup is on): adds a
  // waiting backup record for every new asset of the kinds that has none
  // yet, stores them, then moves a kind's cut-off to when the library was
  // read and saves the backup state. Nothing while both backups are off;
  // nothing is read without access to the photos.
  void checkAlbumForStartBackupType(const std::string& type);
  // Signed in: the backup is marked paused, its state saved, the step and
  // part transfers of the road in flight cancelled and its row (or the row
  // left uploading) paused; signed out, nothing.
  void autoSavePause();
  // On mobile data with the backup going on: the upload in flight stops and
  // the header shows the wait for Wi-Fi; the backup is not marked paused.
  void pauseUploadWhenWiFiOnly();

  // A part's transfer ended well (from the backup request's session): only
  // for the part the road waits for, of the record in flight. The part's
  // ETag ("Etag", or none: "") and length are recorded under the part's
  // number, after the parts recorded before, with the progress, and saved;
  // the step requests are let go. The old engine cuts no parts of its own:
  // its road ends there, and a later take resumes after the recorded part.
  void sendEtagAndSendNextPart_inTask(const std::optional<ns::Dictionary>& etagDic,
                                      const std::shared_ptr<ns::URLSessionTask>& task);
  // After one asset, on autoSaveQueue: the road in flight ends and the
  // backup header counts again what is left.
  void onePhotoUploadFinishWith(const std::shared_ptr<ns::Object>& answer);
  // A part's send progress (bytes since the previous event) of a record of
  // dataSize bytes: ignored while signed out or with both backups off;
  // otherwise counted, and every fifth event the backup header shows the
  // bytes sent of the record's size (state 3).
  void partUploadDidSendBodyData_ofDataSize(std::int64_t bytesSent, std::int64_t dataSize);
  // The backup row in flight (of the backups that are on), or null.
  std::shared_ptr<DocPhotoAutoUpload> getIsUploading() const;
  // Before a sign-out each kind's cut-off that is set moves to the newest
  // confirmed backup of that kind (else just before its oldest row), so
  // the next sign-in takes again what was not confirmed; the state is
  // saved.
  void changeFinishTimeWhenLogout();

  // ---- the backup header's pause / resume button
  // When the tap guard takes the tap: resumes a paused backup, else pauses
  // it.
  void clickPauseBtn();
  // The tap guard: YES when the tap may act.
  bool changeFlagWhenClickBtn();
  void delayClick();
  // The backup is no longer paused and the state is saved.
  void autoSaveStart();

  // ---- what the folder preparation learns of the backup folder
  // The folder's pictures and videos already there (listing entries with
  // "name" and "client_mtime").
  ns::Array existPhotoArr() const;
  void setExistPhotoArr(ns::Array entries);
  // The lookup's answer about the backup folder.
  std::optional<ns::Dictionary> folderDic() const;
  void setFolderDic(std::optional<ns::Dictionary> entry);

 private:
  mutable std::mutex folderMutex_;
  ns::Array existPhotoArr_;
  std::optional<ns::Dictionary> folderDic_;
  std::shared_ptr<ns::DispatchQueue> autoSaveQueue_;
  std::shared_ptr<AlbumBackupScan::ClickGuard> clickGuard_;
};

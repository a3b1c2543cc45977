// The album backup engine of the new generation: one per process. It scans
// the camera roll for photos and videos newer than its two high-water marks,
// keeps one backup record per item, takes one record at a time (paused ones
// first, then waiting ones, oldest first), starts, pauses and resumes the
// work behind the header button's click guard, follows the network and the
// Wi-Fi-only switch, shows finished files in the backup folder's list, and
// moves the marks back before sign-out. The scan, the order, the guard and
// the network rule are shared with the old engine (common/transfer/
// AlbumBackupScan); the upload of one item is the per-asset road.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/transfer/AlbumBackupRoad.h"
#include "common/transfer/AlbumBackupState.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class DocPhotoAutoUpload;
namespace ns {
struct Notification;
class DispatchQueue;
}  // namespace ns
namespace ph {
struct Asset;
}
namespace ui {
class AlertView;
}
namespace AlbumBackupScan {
class ClickGuard;
}
// One asset's road (PXDAutoSaveObjectUploader+Asset.cpp).
class PXDPhotoAutoUploadRequest;
namespace ns {
class URLSessionTask;
}

class PXDAutoSaveObjectUploader : public ns::Object,
                                  public AlbumBackupState,
                                  public AlbumBackupRoad,
                                  public std::enable_shared_from_this<PXDAutoSaveObjectUploader> {
 public:
  PXDAutoSaveObjectUploader();
  static std::shared_ptr<PXDAutoSaveObjectUploader> shareManger();
  std::string className() const override { return "PXDAutoSaveObjectUploader"; }
  // The change inside one synchronous perform of the document tree's
  // context, then saved there (without a store: the change alone).
  static void changeRecordAndSave(const std::function<void()>& change);

  // The serial queue "autoSave.queue" on which each item's road starts.
  std::shared_ptr<ns::DispatchQueue> autoSaveQueue() const { return autoSaveQueue_; }

  // ---- commands
  // "photo", "video" or "isAll": new items become waiting records (stored
  // before the marks move to the time the library was read), the header is
  // told, and the next record is taken. Nothing while both backups are off.
  void checkAlbumForStartBackupType(const std::string& type);
  // Records for the items, skipping those the backup folder already holds
  // (first scan); the second form compares nothing. Both store the records.
  void makeUploadModelWithArray(const std::vector<ph::Asset>& assets);
  void makeUploadModelWithArrayNewAlbum(const std::vector<ph::Asset>& assets);
  // Signed in and not paused: a record found uploading joins the paused
  // ones; the next record starts, or is parked for the network (11) or for
  // Wi-Fi (10); with none left the header shows completion. Nothing while a
  // record is in flight (its end takes the next). Runs on autoSaveQueue.
  void readyToUploadNext();
  // Not paused any more, the state stored, the next record taken.
  void autoSaveStart();
  // Signed in only: paused, the state stored, the part transfers cancelled,
  // the record in flight paused. Signed out, only the road in flight stops.
  void autoSavePause();
  // Moves the marks back to what was confirmed uploaded, then stores them.
  void changeFinishTimeWhenLogout();
  // Resume when paused, else pause; taps are ignored for 0.5 s after an
  // accepted one, and each tap meanwhile adds one more step of 0.5 s.
  void clickPauseBtn();
  bool changeFlagWhenClickBtn();
  void delayClick();
  // Unless paused: no network parks the record in flight (11); a network
  // stops the transfer and takes the next record again.
  void handleNetChangeWith(const ns::Notification& notification);
  // After one item: the folder's list shows it (with an answer), the road
  // in flight ends, and the next record is taken (on autoSaveQueue).
  void onePhotoUploadFinishWith(const std::shared_ptr<ns::Object>& answer);
  // Wi-Fi-only switched on while on a cellular network: the transfer stops.
  void pauseUploadWhenWiFiOnly();
  // Shows a backed-up file in the backup folder's list, or marks the folder
  // for a refresh when it shows next.
  void refreshFolderIfNeed(const std::shared_ptr<DocPhotoAutoUpload>& record);
  // Dismisses the alert with its cancel button, on the main queue.
  void dimissAlert(const std::shared_ptr<ui::AlertView>& alert);

  // What the preparation step found: the pictures and videos already in the
  // backup folder (its listing's entries) and the folder's own entry.
  ns::Array existPhotoArr() const;
  void setExistPhotoArr(ns::Array entries);
  std::optional<ns::Dictionary> folderDic() const;
  void setFolderDic(std::optional<ns::Dictionary> entry);

  // Every record the scans of this process made.
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> autoSaveArray() const;

  // ---- records
  // The first record uploading (3), or null.
  std::shared_ptr<DocPhotoAutoUpload> getIsUploading() const;
  // The waiting (0, 10, 11) / paused record created first, or null.
  std::shared_ptr<DocPhotoAutoUpload> getIsWaiting() const;
  std::shared_ptr<DocPhotoAutoUpload> getIsPaused() const;
  // Kind 1 uploading, 2 still to upload, 3 waiting, 6 paused, 7 succeeded,
  // 8 all; type "photo", "video", "isAll", or nothing for the kinds whose
  // backup is switched on. Nothing for an unknown kind, or with no type
  // while both backups are off.
  std::optional<std::vector<std::shared_ptr<DocPhotoAutoUpload>>> fetchRequestDocPhotoArray_fetchType(
      std::int64_t kind, const std::optional<std::string>& type) const;

  // ---- one asset's road, from the photo library to a confirmed file in
  // the backup folder (PXDAutoSaveObjectUploader+Asset.cpp)
  // Exports the record's asset (or finds the library's own file), then
  // starts it on autoSaveQueue. A record whose asset cannot be read fails.
  // Only for the record the queue took (its road in flight); the road's
  // steps run on autoSaveQueue.
  void getAssetRepresentationWith(const std::shared_ptr<DocPhotoAutoUpload>& record);
  void startUploadWith(const std::shared_ptr<DocPhotoAutoUpload>& record);
  void uploadWithOriginalPath_withDocupload(const std::optional<std::string>& path,
                                            const std::shared_ptr<DocPhotoAutoUpload>& record);
  std::optional<ns::Dictionary> startNewUpload();
  std::optional<ns::Data> bodyDataWithFileData(const ns::Array& fileData);
  void circleUploadRequestWithIndexCircleReuquest(std::uint64_t index);
  // Cuts part index into the part file, a chunk at a time: the file's path,
  // or nothing when the asset's file cannot give the part's bytes.
  std::optional<std::string> getSubBufferDataWithIndexUplaodTimes_withTotalExpectTimes(std::uint64_t index,
                                                                                        std::uint64_t total);
  // A part's transfer ended well (from the backup request's session).
  void sendEtagAndSendNextPart_inTask(const std::optional<ns::Dictionary>& etagDic,
                                      const std::shared_ptr<ns::URLSessionTask>& task);
  static void addSliceMessage_sliceDic_sliceLength_subIndex(ns::Dictionary& table,
                                                            const std::optional<ns::Dictionary>& etagDic,
                                                            std::int64_t length, std::int64_t index);
  std::optional<ns::Dictionary> partsUploadComplete();
  static ns::Array getHeaderAndBodyData(const ns::Data& answer);

  // The record in flight, its road, step requests, part transfer and
  // progress are the shared AlbumBackupRoad's.
  std::int64_t reptSize() const;
  std::uint64_t indexUploadTimes() const;
  std::uint64_t totalUploadTimes() const;
  // The number of parts (decimal text) and the fileUrl they were made for.
  ns::Array uploadTimesInfoArr() const;
  ns::Dictionary messageDic() const;
  std::optional<std::string> tempUpaloadUrl() const;
  std::int64_t uploadExpectedLength() const;

 private:
  // One asset's road.
  mutable std::mutex assetMutex_;
  std::int64_t reptSize_ = 0;
  std::uint64_t indexUploadTimes_ = 0;
  std::uint64_t totalUploadTimes_ = 0;
  ns::Array uploadTimesInfoArr_;
  ns::Dictionary messageDic_;
  std::optional<std::string> tempUpaloadUrl_;
  std::int64_t uploadExpectedLength_ = 0;
  // ---- end of one asset's road

 private:
  void makeRecordsFrom(const std::vector<ph::Asset>& assets, bool compareWithFolder);
  // A record in state 3 at the next take becomes 2 (paused ones go first).
  void pauseRecordLeftUploading(const std::shared_ptr<DocPhotoAutoUpload>& record);
  void setStatusInStore(const std::shared_ptr<DocPhotoAutoUpload>& record, std::int64_t status);

  std::shared_ptr<ns::DispatchQueue> autoSaveQueue_;
  std::shared_ptr<AlbumBackupScan::ClickGuard> clickGuard_;
  mutable std::mutex foundMutex_;
  ns::Array existPhotoArr_;
  std::optional<ns::Dictionary> folderDic_;
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> autoSaveArray_;
  // ---- progress of the asset in flight, as the backup header shows it
  // (PXDAutoSaveObjectUploader+Progress.cpp)
 public:
  // A part's send progress (bytes sent since the previous event) of a record
  // of dataSize bytes: ignored while signed out or with both backups off;
  // otherwise counted, and every fifth event, across parts and assets, the
  // header shows the bytes sent of the record's size.
  void partUploadDidSendBodyData_ofDataSize(std::int64_t bytesSent, std::int64_t dataSize);
};

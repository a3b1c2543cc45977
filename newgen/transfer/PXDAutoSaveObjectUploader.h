// The album backup engine of the new generation, as far as the rest of the
// system reaches it so far: the backup state the data store saves and loads
// (the two high-water marks, the pause mark and the backup folder), pause
// and resume with the header button's click guard, the marks before
// sign-out, the records' states on network changes, and the record queries
// the transfer tab counts with. Scanning the camera roll and moving its
// items to the server are not here yet: nothing runs a transfer.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/transfer/AlbumBackupState.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class DocPhotoAutoUpload;
namespace ns {
struct Notification;
}
// One asset's road (PXDAutoSaveObjectUploader+Asset.cpp).
class PXDPhotoAutoUploadRequest;
namespace ns {
class DispatchQueue;
class URLSessionTask;
}

class PXDAutoSaveObjectUploader : public ns::Object,
                                  public AlbumBackupState,
                                  public std::enable_shared_from_this<PXDAutoSaveObjectUploader> {
 public:
  static std::shared_ptr<PXDAutoSaveObjectUploader> shareManger();
  std::string className() const override { return "PXDAutoSaveObjectUploader"; }

  // ---- commands
  // Not yet: the album scan.
  void checkAlbumForStartBackupType(const std::string& type);
  // Signed in only: paused, the state stored, the record in flight paused.
  void autoSavePause();
  // Not paused any more, the state stored.
  void autoSaveStart();
  // Moves the marks back to what was confirmed uploaded, then stores them.
  void changeFinishTimeWhenLogout();
  // Resume when paused, else pause; taps are ignored for 0.5 s after an
  // accepted one, and each tap meanwhile adds one more step of 0.5 s.
  void clickPauseBtn();
  bool changeFlagWhenClickBtn();
  void delayClick();
  // Unless paused: no network parks the record in flight (11); a network
  // resumes.
  void handleNetChangeWith(const ns::Notification& notification);
  // The header's remaining count is refreshed.
  void onePhotoUploadFinishWith(const std::shared_ptr<ns::Object>& answer);
  // Nothing to stop while no transfer runs.
  void pauseUploadWhenWiFiOnly();

  // What the preparation step found: the pictures and videos already in the
  // backup folder (its listing's entries) and the folder's own entry.
  ns::Array existPhotoArr() const;
  void setExistPhotoArr(ns::Array entries);
  std::optional<ns::Dictionary> folderDic() const;
  void setFolderDic(std::optional<ns::Dictionary> entry);

  // The record in flight (state 3), or null.
  std::shared_ptr<DocPhotoAutoUpload> getIsUploading() const;

  // ---- record queries
  // Kind 1 uploading, 2 still to upload, 3 waiting, 6 paused, 7 succeeded,
  // 8 all; type "photo", "video", "isAll", or nothing for the kinds whose
  // backup is switched on. Nothing for an unknown kind, or with no type
  // while both backups are off.
  std::optional<std::vector<std::shared_ptr<DocPhotoAutoUpload>>> fetchRequestDocPhotoArray_fetchType(
      std::int64_t kind, const std::optional<std::string>& type) const;

  // ---- one asset's road, from the photo library to a confirmed file in
  // the backup folder (PXDAutoSaveObjectUploader+Asset.cpp)
  // The serial queue "autoSave.queue" assets start on.
  std::shared_ptr<ns::DispatchQueue> autoSaveQueue();
  // Exports the record's asset (or finds the library's own file), then
  // starts it on autoSaveQueue. A record whose asset cannot be read fails.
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

  // The asset in flight.
  std::shared_ptr<DocPhotoAutoUpload> currentUpload() const;
  void setCurrentUpload(std::shared_ptr<DocPhotoAutoUpload> record);
  std::int64_t reptSize() const;
  std::uint64_t indexUploadTimes() const;
  std::uint64_t totalUploadTimes() const;
  // The number of parts (decimal text) and the fileUrl they were made for.
  ns::Array uploadTimesInfoArr() const;
  ns::Dictionary messageDic() const;
  std::optional<std::string> tempUpaloadUrl() const;
  // The part transfer the engine waits for (the first element).
  std::vector<std::shared_ptr<ns::URLSessionTask>> checkUploadArr() const;
  void setCheckUploadArr(std::vector<std::shared_ptr<ns::URLSessionTask>> tasks);
  // The step requests of the asset in flight.
  std::vector<std::shared_ptr<PXDPhotoAutoUploadRequest>> autoUploadRequestArr() const;
  void setAutoUploadRequestArr(std::vector<std::shared_ptr<PXDPhotoAutoUploadRequest>> requests);
  void addAutoUploadRequest(const std::shared_ptr<PXDPhotoAutoUploadRequest>& request);
  // Cancels the task of every listed request (a pause, a network change).
  void cancelAutoUploadRequests();
  float uploadProgress() const;
  void setUploadProgress(float progress);
  std::int64_t uploadedLength() const;
  void setUploadedLength(std::int64_t length);
  std::int64_t uploadExpectedLength() const;
  std::uint64_t uploadRefreshCount() const;
  void setUploadRefreshCount(std::uint64_t count);

 private:
  // One asset's road.
  mutable std::mutex assetMutex_;
  std::shared_ptr<ns::DispatchQueue> autoSaveQueue_;
  std::shared_ptr<DocPhotoAutoUpload> currentUpload_;
  std::int64_t reptSize_ = 0;
  std::uint64_t indexUploadTimes_ = 0;
  std::uint64_t totalUploadTimes_ = 0;
  ns::Array uploadTimesInfoArr_;
  ns::Dictionary messageDic_;
  std::optional<std::string> tempUpaloadUrl_;
  std::vector<std::shared_ptr<ns::URLSessionTask>> checkUploadArr_;
  std::vector<std::shared_ptr<PXDPhotoAutoUploadRequest>> autoUploadRequestArr_;
  float uploadProgress_ = 0;
  std::int64_t uploadedLength_ = 0;
  std::int64_t uploadExpectedLength_ = 0;
  std::uint64_t uploadRefreshCount_ = 0;
  // ---- end of one asset's road

 private:
  mutable std::mutex foundMutex_;
  ns::Array existPhotoArr_;
  std::optional<ns::Dictionary> folderDic_;
  std::mutex clickMutex_;
  bool cannotClick_ = false;
  bool oneSecFlag_ = false;
};

// The album backup engine of the new generation, as far as the rest of the
// system reaches it so far: the backup state the data store saves and loads
// (the two high-water marks, the pause mark and the backup folder), pause
// and resume with the header button's click guard, the marks before
// sign-out, the records' states on network changes, and the record queries
// the transfer tab counts with. Scanning the camera roll and moving its
// items to the server are not here yet: nothing runs a transfer.
#pragma once

#include <atomic>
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

 private:
  mutable std::mutex foundMutex_;
  ns::Array existPhotoArr_;
  std::optional<ns::Dictionary> folderDic_;
  std::mutex clickMutex_;
  bool cannotClick_ = false;
  bool oneSecFlag_ = false;

  // ---- progress of the asset in flight, as the backup header shows it
  // (PXDAutoSaveObjectUploader+Progress.cpp)
 public:
  // Bytes of the record in flight sent so far.
  std::int64_t uploadedLength() const { return uploadedLength_.load(); }
  void setUploadedLength(std::int64_t length) { uploadedLength_.store(length); }
  // 0 to 1.
  float uploadProgress() const { return uploadProgress_.load(); }
  void setUploadProgress(float progress) { uploadProgress_.store(progress); }
  // Progress events since the header last showed the bytes.
  std::uint64_t uploadRefreshCount() const { return uploadRefreshCount_.load(); }
  void setUploadRefreshCount(std::uint64_t count) { uploadRefreshCount_.store(count); }
  // A part's send progress (bytes sent since the previous event) of a record
  // of dataSize bytes: ignored while signed out or with both backups off;
  // otherwise counted, and every fifth event, across parts and assets, the
  // header shows the bytes sent of the record's size.
  void partUploadDidSendBodyData_ofDataSize(std::int64_t bytesSent, std::int64_t dataSize);

 private:
  std::atomic<std::int64_t> uploadedLength_{0};
  std::atomic<float> uploadProgress_{0};
  std::atomic<std::uint64_t> uploadRefreshCount_{0};
};

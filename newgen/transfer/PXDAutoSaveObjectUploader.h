// The album backup engine of the new generation, as far as the rest of the
// system reaches it so far: the backup state the data store saves and loads
// (the two high-water marks, the pause mark and the backup folder), the
// commands of its router target, and the record queries the transfer tab
// counts with. Moving the camera roll's items to the server is not here.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

class DocPhotoAutoUpload;
namespace ns {
struct Notification;
}

class PXDAutoSaveObjectUploader : public ns::Object {
 public:
  static std::shared_ptr<PXDAutoSaveObjectUploader> shareManger();
  std::string className() const override { return "PXDAutoSaveObjectUploader"; }

  // ---- backup state
  // Backup is paused.
  bool isCanceled() const;
  void setIsCanceled(bool canceled);
  // Document id of the backup folder; new records take it as their parent.
  std::optional<std::string> uploadPathID() const;
  void setUploadPathID(std::optional<std::string> id);
  // High-water marks in microseconds since 1970; nothing: never scanned.
  std::optional<std::int64_t> finishTime() const;
  void setFinishTime(std::optional<std::int64_t> time);
  std::optional<std::int64_t> videoFinishTime() const;
  void setVideoFinishTime(std::optional<std::int64_t> time);

  // ---- commands
  void checkAlbumForStartBackupType(const std::string& type);
  void autoSavePause();
  void changeFinishTimeWhenLogout();
  void clickPauseBtn();
  void handleNetChangeWith(const ns::Notification& notification);
  void onePhotoUploadFinishWith(const std::shared_ptr<ns::Object>& answer);
  void pauseUploadWhenWiFiOnly();

  // ---- record queries
  // Kind 1 uploading, 2 still to upload, 3 waiting, 6 paused, 7 succeeded,
  // 8 all; type "photo", "video", "isAll", or nothing for the kinds whose
  // backup is switched on. Nothing for an unknown kind, or with no type
  // while both backups are off.
  std::optional<std::vector<std::shared_ptr<DocPhotoAutoUpload>>> fetchRequestDocPhotoArray_fetchType(
      std::int64_t kind, const std::optional<std::string>& type) const;

 private:
  mutable std::mutex mutex_;
  bool isCanceled_ = false;
  std::optional<std::string> uploadPathID_;
  std::optional<std::int64_t> finishTime_;
  std::optional<std::int64_t> videoFinishTime_;
};

#include "newgen/transfer/PXDAutoSaveObjectUploader.h"

#include "common/model/FolderStructEntities.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

std::shared_ptr<PXDAutoSaveObjectUploader> PXDAutoSaveObjectUploader::shareManger() {
  static ns::SharedInstance<PXDAutoSaveObjectUploader> instance;
  return instance.get([] { return std::make_shared<PXDAutoSaveObjectUploader>(); });
}

bool PXDAutoSaveObjectUploader::isCanceled() const {
  std::lock_guard lock(mutex_);
  return isCanceled_;
}
void PXDAutoSaveObjectUploader::setIsCanceled(bool canceled) {
  std::lock_guard lock(mutex_);
  isCanceled_ = canceled;
}
std::optional<std::string> PXDAutoSaveObjectUploader::uploadPathID() const {
  std::lock_guard lock(mutex_);
  return uploadPathID_;
}
void PXDAutoSaveObjectUploader::setUploadPathID(std::optional<std::string> id) {
  std::lock_guard lock(mutex_);
  uploadPathID_ = std::move(id);
}
std::optional<std::int64_t> PXDAutoSaveObjectUploader::finishTime() const {
  std::lock_guard lock(mutex_);
  return finishTime_;
}
void PXDAutoSaveObjectUploader::setFinishTime(std::optional<std::int64_t> time) {
  std::lock_guard lock(mutex_);
  finishTime_ = time;
}
std::optional<std::int64_t> PXDAutoSaveObjectUploader::videoFinishTime() const {
  std::lock_guard lock(mutex_);
  return videoFinishTime_;
}
void PXDAutoSaveObjectUploader::setVideoFinishTime(std::optional<std::int64_t> time) {
  std::lock_guard lock(mutex_);
  videoFinishTime_ = time;
}

void PXDAutoSaveObjectUploader::checkAlbumForStartBackupType(const std::string& type) { (void)type; }
void PXDAutoSaveObjectUploader::autoSavePause() {}
void PXDAutoSaveObjectUploader::changeFinishTimeWhenLogout() {}
void PXDAutoSaveObjectUploader::clickPauseBtn() {}
void PXDAutoSaveObjectUploader::handleNetChangeWith(const ns::Notification& notification) { (void)notification; }
void PXDAutoSaveObjectUploader::onePhotoUploadFinishWith(const std::shared_ptr<ns::Object>& answer) { (void)answer; }
void PXDAutoSaveObjectUploader::pauseUploadWhenWiFiOnly() {}

std::optional<std::vector<std::shared_ptr<DocPhotoAutoUpload>>> PXDAutoSaveObjectUploader::fetchRequestDocPhotoArray_fetchType(
    std::int64_t kind, const std::optional<std::string>& type) const {
  (void)kind;
  (void)type;
  return std::nullopt;
}

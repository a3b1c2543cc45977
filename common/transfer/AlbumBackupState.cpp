/*
 * Every accessor locks the same mutex for just one field and returns or stores a whole value, so a
 * getter's copy is made before the lock is released. Two calls in a row are not one step: another
 * thread may change the state between them, so values read separately need not belong together.
 */
#include "common/transfer/AlbumBackupState.h"

std::optional<std::int64_t> AlbumBackupState::finishTime() const {
  std::lock_guard lock(backupStateMutex_);
  return finishTime_;
}
void AlbumBackupState::setFinishTime(std::optional<std::int64_t> time) {
  std::lock_guard lock(backupStateMutex_);
  finishTime_ = time;
}
std::optional<std::int64_t> AlbumBackupState::videoFinishTime() const {
  std::lock_guard lock(backupStateMutex_);
  return videoFinishTime_;
}
void AlbumBackupState::setVideoFinishTime(std::optional<std::int64_t> time) {
  std::lock_guard lock(backupStateMutex_);
  videoFinishTime_ = time;
}
bool AlbumBackupState::isCanceled() const {
  std::lock_guard lock(backupStateMutex_);
  return isCanceled_;
}
void AlbumBackupState::setIsCanceled(bool canceled) {
  std::lock_guard lock(backupStateMutex_);
  isCanceled_ = canceled;
}
std::optional<std::string> AlbumBackupState::uploadPathID() const {
  std::lock_guard lock(backupStateMutex_);
  return uploadPathID_;
}
void AlbumBackupState::setUploadPathID(std::optional<std::string> id) {
  std::lock_guard lock(backupStateMutex_);
  uploadPathID_ = std::move(id);
}

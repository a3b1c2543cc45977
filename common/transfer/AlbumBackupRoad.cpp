/*
 * Keeps the state of one upload in flight behind a single mutex and lets late callbacks find out
 * whether they still count. beginRoad gives the record a fresh number, installPartTask ties a
 * transfer to it, countPartBytesSent adds up that transfer's progress, and stopRoad sets the
 * number back to 0 so that the same checks fail from then on. Getters hand out copies, so callers
 * work on a snapshot without holding the lock. The byte count, fraction and refresh count are
 * atomics that neither beginRoad nor stopRoad resets.
 */
#include "common/transfer/AlbumBackupRoad.h"

#include <algorithm>

#include "common/transfer/UploadStepFrame.h"
#include "platform/foundation/URLSessionTask.h"

std::shared_ptr<DocPhotoAutoUpload> AlbumBackupRoad::currentUpload() const {
  std::lock_guard lock(roadMutex_);
  return currentUpload_;
}

void AlbumBackupRoad::setCurrentUpload(std::shared_ptr<DocPhotoAutoUpload> record) {
  std::lock_guard lock(roadMutex_);
  currentUpload_ = std::move(record);
}

std::uint64_t AlbumBackupRoad::road() const {
  std::lock_guard lock(roadMutex_);
  return road_;
}

std::uint64_t AlbumBackupRoad::lastRoad() const {
  std::lock_guard lock(roadMutex_);
  return lastRoad_;
}

bool AlbumBackupRoad::isRoad(std::uint64_t road) const {
  std::lock_guard lock(roadMutex_);
  return road != 0 && road_ == road;
}

bool AlbumBackupRoad::isRoadOf(const std::shared_ptr<DocPhotoAutoUpload>& record) const {
  // Compares pointers, so another object for the same stored row does not match.
  std::lock_guard lock(roadMutex_);
  return record && road_ != 0 && currentUpload_ == record;
}

std::uint64_t AlbumBackupRoad::beginRoad(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  std::lock_guard lock(roadMutex_);
  // Counting up before use makes the first number 1, which leaves 0 free to mean that none is in
  // flight. stopRoad keeps lastRoad_, so stopping 1 and beginning again gives 2, and work still
  // holding 1 fails isRoad.
  road_ = ++lastRoad_;
  currentUpload_ = record;
  checkUploadArr_.clear();
  return road_;
}

void AlbumBackupRoad::stopRoad() {
  {
    std::lock_guard lock(roadMutex_);
    road_ = 0;
    currentUpload_ = nullptr;
    checkUploadArr_.clear();
  }
  // Must run after the block above has released roadMutex_: the call locks it again through
  // autoUploadRequestArr(), and a std::mutex locked twice by one thread deadlocks.
  cancelAutoUploadRequests();
}

void AlbumBackupRoad::stopRoadOfPartTask(const std::shared_ptr<ns::URLSessionTask>& task) {
  if (isPartTaskInFlight(task)) stopRoad();
}

std::vector<std::shared_ptr<ns::URLSessionTask>> AlbumBackupRoad::checkUploadArr() const {
  std::lock_guard lock(roadMutex_);
  return checkUploadArr_;
}

void AlbumBackupRoad::setCheckUploadArr(std::vector<std::shared_ptr<ns::URLSessionTask>> tasks) {
  std::lock_guard lock(roadMutex_);
  checkUploadArr_ = std::move(tasks);
}

bool AlbumBackupRoad::installPartTask(const std::shared_ptr<ns::URLSessionTask>& task) {
  std::lock_guard lock(roadMutex_);
  // Tested under the same lock as the store, so a stop cannot slip in between and leave a transfer
  // attached to a stopped road. setCheckUploadArr makes no such test.
  if (road_ == 0 || !task) return false;
  checkUploadArr_ = {task};
  return true;
}

bool AlbumBackupRoad::isPartTaskInFlight(const std::shared_ptr<ns::URLSessionTask>& task) const {
  std::lock_guard lock(roadMutex_);
  return partTaskInFlightLocked(task);
}

// The caller must already hold roadMutex_; this takes no lock itself, so that countPartBytesSent
// can judge and count under one.
bool AlbumBackupRoad::partTaskInFlightLocked(const std::shared_ptr<ns::URLSessionTask>& task) const {
  return task && road_ != 0 && !checkUploadArr_.empty() && checkUploadArr_.front() == task;
}

bool AlbumBackupRoad::isCheckedPartTask(const std::shared_ptr<ns::URLSessionTask>& task) const {
  std::lock_guard lock(roadMutex_);
  return task && !checkUploadArr_.empty() && checkUploadArr_.front() == task;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> AlbumBackupRoad::partSourceRange() const {
  std::lock_guard lock(roadMutex_);
  return partSourceRange_;
}

void AlbumBackupRoad::setPartSourceRange(std::optional<std::pair<std::uint64_t, std::uint64_t>> range) {
  std::lock_guard lock(roadMutex_);
  partSourceRange_ = range;
}

std::optional<UploadParts::PartTaskName> AlbumBackupRoad::partTaskName() const {
  std::lock_guard lock(roadMutex_);
  return partTaskName_;
}

void AlbumBackupRoad::setPartTaskName(std::optional<UploadParts::PartTaskName> name) {
  std::lock_guard lock(roadMutex_);
  partTaskName_ = std::move(name);
}

void AlbumBackupRoad::partTaskEnded(const std::shared_ptr<ns::URLSessionTask>& task) {
  std::lock_guard lock(roadMutex_);
  // Held weakly, so remembering the ended task does not keep it alive.
  endedPartTask_ = task;
}

std::vector<std::shared_ptr<UploadStepSender>> AlbumBackupRoad::autoUploadRequestArr() const {
  std::lock_guard lock(roadMutex_);
  return autoUploadRequestArr_;
}

void AlbumBackupRoad::setAutoUploadRequestArr(std::vector<std::shared_ptr<UploadStepSender>> requests) {
  std::lock_guard lock(roadMutex_);
  autoUploadRequestArr_ = std::move(requests);
}

void AlbumBackupRoad::addAutoUploadRequest(const std::shared_ptr<UploadStepSender>& request) {
  if (!request) return;
  std::lock_guard lock(roadMutex_);
  if (std::find(autoUploadRequestArr_.begin(), autoUploadRequestArr_.end(), request) == autoUploadRequestArr_.end())
    autoUploadRequestArr_.push_back(request);
}

void AlbumBackupRoad::cancelAutoUploadRequests() {
  // Walks a copy, so cancel() runs without the lock and may lead back into this object. The
  // requests stay listed afterwards.
  for (const auto& request : autoUploadRequestArr())
    if (auto task = request->heldUploadTask()) task->cancel();
}

std::optional<std::int64_t> AlbumBackupRoad::countPartBytesSent(const std::shared_ptr<ns::URLSessionTask>& task,
                                                                std::int64_t bytesSent, std::int64_t dataSize) {
  std::lock_guard lock(roadMutex_);
  if (!partTaskInFlightLocked(task) || endedPartTask_.lock() == task) return std::nullopt;
  // fetch_add returns the old total, hence the second addition: with 100 bytes counted, an event
  // of 50 gives 150, and for a dataSize of 400 the fraction becomes 0.375.
  const std::int64_t sent = uploadedLength_.fetch_add(bytesSent) + bytesSent;
  setUploadProgress(dataSize != 0 ? static_cast<float>(sent) / static_cast<float>(dataSize) : 0.0f);
  // The fifth event finds 4, makes it 5 and passes; the four before it return nullopt although
  // their bytes were counted.
  if (uploadRefreshCount_.fetch_add(1) + 1 != kHeaderRefreshEvery) return std::nullopt;
  setUploadRefreshCount(0);
  return sent;
}

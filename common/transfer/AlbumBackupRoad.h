// What both generations' album backup engines keep of the asset in flight:
// the record, the number of its road, the step requests that run for it,
// the part transfer it waits for and its progress. One road at a time: a
// take begins a road; its end, a pause, a network change or a sign-out
// stops it, and whatever of a stopped road arrives later is ignored. Safe
// from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "common/transfer/UploadParts.h"

class DocPhotoAutoUpload;
class UploadStepSender;
namespace ns {
class URLSessionTask;
}

class AlbumBackupRoad {
 public:
  // Every this many progress events the backup header shows the bytes.
  static constexpr std::uint64_t kHeaderRefreshEvery = 5;

  // The asset in flight.
  std::shared_ptr<DocPhotoAutoUpload> currentUpload() const;
  void setCurrentUpload(std::shared_ptr<DocPhotoAutoUpload> record);

  // The road in flight (a number never reused), or 0.
  std::uint64_t road() const;
  bool isRoad(std::uint64_t road) const;
  bool roadInFlight() const { return road() != 0; }
  // The number of the road begun last (0: none yet).
  std::uint64_t lastRoad() const;
  // The road in flight is the record's.
  bool isRoadOf(const std::shared_ptr<DocPhotoAutoUpload>& record) const;
  // Marks the record's road in flight and returns its number.
  std::uint64_t beginRoad(const std::shared_ptr<DocPhotoAutoUpload>& record);
  // Leaves the road in flight where it is, its record unchanged: the step
  // and part transfers are cancelled and nothing of it goes on.
  void stopRoad();
  // As stopRoad, when task is the part transfer the road waits for.
  void stopRoadOfPartTask(const std::shared_ptr<ns::URLSessionTask>& task);

  // The part transfer the road waits for (the first element).
  std::vector<std::shared_ptr<ns::URLSessionTask>> checkUploadArr() const;
  void setCheckUploadArr(std::vector<std::shared_ptr<ns::URLSessionTask>> tasks);
  // The part transfer becomes the one the road waits for; false (nothing
  // changed) when no road is in flight any more.
  bool installPartTask(const std::shared_ptr<ns::URLSessionTask>& task);
  bool isPartTaskInFlight(const std::shared_ptr<ns::URLSessionTask>& task) const;
  // The task is the first of checkUploadArr, whatever the road.
  bool isCheckedPartTask(const std::shared_ptr<ns::URLSessionTask>& task) const;
  // The part transfer has ended (its answer is in): a progress event of it
  // handed on after its end counts nothing, whatever its answer leads to.
  void partTaskEnded(const std::shared_ptr<ns::URLSessionTask>& task);

  // The part of the asset in flight last started, as its task names it:
  // taken before the record's save begins, so that the task waits for no
  // read of the record.
  std::optional<UploadParts::PartTaskName> partTaskName() const;
  void setPartTaskName(std::optional<UploadParts::PartTaskName> name);
  // Where that part lies in the file it is read from (offset, length) when
  // it goes from its asset's file itself; none when it was cut into the
  // part file.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> partSourceRange() const;
  void setPartSourceRange(std::optional<std::pair<std::uint64_t, std::uint64_t>> range);
  // The step requests of the asset in flight (each once).
  std::vector<std::shared_ptr<UploadStepSender>> autoUploadRequestArr() const;
  void setAutoUploadRequestArr(std::vector<std::shared_ptr<UploadStepSender>> requests);
  void addAutoUploadRequest(const std::shared_ptr<UploadStepSender>& request);
  // Cancels the task of every listed request (a pause, a network change).
  void cancelAutoUploadRequests();

  // Bytes of the record in flight sent so far, their fraction of it, and
  // the progress events since the header last showed them.
  std::int64_t uploadedLength() const { return uploadedLength_.load(); }
  void setUploadedLength(std::int64_t length) { uploadedLength_.store(length); }
  float uploadProgress() const { return uploadProgress_.load(); }
  void setUploadProgress(float progress) { uploadProgress_.store(progress); }
  std::uint64_t uploadRefreshCount() const { return uploadRefreshCount_.load(); }
  void setUploadRefreshCount(std::uint64_t count) { uploadRefreshCount_.store(count); }
  // One progress event of part transfer `task` of a record of dataSize
  // bytes: the bytes and the fraction grow; the bytes sent so far when this
  // event is the one the header shows (the count runs on across parts and
  // assets; only that event resets it). Nothing counts unless the task is
  // the one the road waits for, judged together with the count, so that a
  // stop or the next road cannot come in between.
  std::optional<std::int64_t> countPartBytesSent(const std::shared_ptr<ns::URLSessionTask>& task,
                                                 std::int64_t bytesSent, std::int64_t dataSize);

 private:
  bool partTaskInFlightLocked(const std::shared_ptr<ns::URLSessionTask>& task) const;

  mutable std::mutex roadMutex_;
  std::shared_ptr<DocPhotoAutoUpload> currentUpload_;
  std::uint64_t road_ = 0;
  std::uint64_t lastRoad_ = 0;
  std::vector<std::shared_ptr<ns::URLSessionTask>> checkUploadArr_;
  std::weak_ptr<ns::URLSessionTask> endedPartTask_;
  std::vector<std::shared_ptr<UploadStepSender>> autoUploadRequestArr_;
  std::optional<UploadParts::PartTaskName> partTaskName_;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> partSourceRange_;
  std::atomic<std::int64_t> uploadedLength_{0};
  std::atomic<float> uploadProgress_{0};
  std::atomic<std::uint64_t> uploadRefreshCount_{0};
};

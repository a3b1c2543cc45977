// The run of a transfer an event belongs to: one start of it, until it
// stops (a pause, a network loss, a sign-out, a deletion, a failure, the
// next transfer taking its place). An event is made on the transfer's own
// queue and drawn later on the main queue, where a stop may already have
// shown its own state: a screen asks its event's run as it draws, and draws
// nothing of a run that no longer goes on. The judges are here, one per
// kind of transfer, read from the engine's own state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/foundation/URLSessionTask.h"

class AlbumBackupRoad;
class DataStoreCore;
class DocDownload;
class DocUpload;

class TransferRun {
 public:
  // No run: nothing of it is drawn.
  TransferRun() = default;

  // A share-in upload's part task: goes on while the store's upload in
  // flight is still the record it was when the event was made, that record
  // still uploads, and the upload still waits for this task. A final event
  // of the record (its completion) has no task.
  static TransferRun ofUploadPart(DataStoreCore& store, const ns::URLSessionTaskPtr& task);
  static TransferRun ofUploadInFlight(DataStoreCore& store);
  // A download's task: goes on while it is the store's running task and the
  // running record still downloads.
  static TransferRun ofDownload(DataStoreCore& store, const ns::URLSessionTaskPtr& task);
  // A download's end (its file in): goes on unless the record stopped
  // meanwhile (anything but downloading or finished).
  static TransferRun ofDownloadEnd(const std::shared_ptr<DocDownload>& record);
  // An album backup's part transfer: goes on while its road still waits
  // for that part.
  static TransferRun ofBackupPart(const std::shared_ptr<AlbumBackupRoad>& road, const ns::URLSessionTaskPtr& task);
  // An album backup come to rest with nothing left: holds while no road
  // has begun since.
  static TransferRun ofBackupAtRest(const std::shared_ptr<AlbumBackupRoad>& road);
  // A run judged by its engine.
  static TransferRun judgedBy(std::function<bool()> goesOn);

  bool goesOn() const { return judge_ && judge_(); }

 private:
  explicit TransferRun(std::function<bool()> judge) : judge_(std::move(judge)) {}
  std::function<bool()> judge_;
};

// What a row shows of its record: the engine's own count while the record
// is the one in flight (its saved count lags behind, by up to a part), the
// record's saved count otherwise.
struct ShownProgress {
  double fraction = 0;
  std::int64_t bytes = 0;
};
ShownProgress shownUploadProgress(DataStoreCore& store, const std::shared_ptr<DocUpload>& record);
ShownProgress shownDownloadProgress(DataStoreCore& store, const std::shared_ptr<DocDownload>& record);

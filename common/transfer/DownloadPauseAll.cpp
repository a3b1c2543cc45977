#include "common/transfer/DownloadPauseAll.h"

#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/DownloadStageRun.h"

namespace DownloadPauseAll {

namespace {

constexpr std::int64_t kWaiting = statusValue(DocDownloadStatus::Waiting);
constexpr std::int64_t kDownloading = statusValue(DocDownloadStatus::Downloading);
constexpr std::int64_t kPaused = statusValue(DocDownloadStatus::Paused);
constexpr std::int64_t kFinished = statusValue(DocDownloadStatus::Finished);
constexpr std::int64_t kFailed = statusValue(DocDownloadStatus::Failed);

std::int64_t statusOf(const DocDownload& record) { return record.status().value_or(-1); }

// The entry's download mark, which the document lists show, follows the
// record as on every other step of the lists.
void setStatusAndMark(DocDownload& record, std::int64_t status) {
  record.setStatus(status);
  if (auto relation = record.docRelation())
    if (auto detail = relation->docDetail()) detail->setDownloadStatus(status);
}

// After the running download stopped: every record not paused or failed
// is paused; one whose end came meanwhile stays finished.
void pauseTheRest(const Records& unfinished, const Host& host) {
  host.onContext([&] {
    for (const auto& record : unfinished) {
      const auto status = statusOf(*record);
      if (status != kPaused && status != kFailed && status != kFinished) setStatusAndMark(*record, kPaused);
    }
  });
  host.finish();
}

}  // namespace

void pauseAll(const Records& unfinished, const std::shared_ptr<DocDownload>& current,
              const ns::URLSessionDownloadTaskPtr& task, const Host& host) {
  if (current && statusOf(*current) == kDownloading) {
    if (task && task->state() == ns::NSURLSessionTaskStateRunning) {
      const std::string storageHost = host.storageHostOf(task);
      // A task over before the cancel: its end settles the running record.
      DownloadStageRun::cancelForResume(
          task,
          [host, unfinished, current, storageHost](std::optional<ns::Data> data) {
            host.onContext([&] { host.keepResumeData(current, data, storageHost); });
            pauseTheRest(unfinished, host);
          },
          [host, unfinished] { pauseTheRest(unfinished, host); });
      return;
    }
    host.cancelStage();
    pauseTheRest(unfinished, host);
    return;
  }
  host.cancelStage();
  host.onContext([&] {
    for (const auto& record : unfinished) {
      const auto status = statusOf(*record);
      if (status == kPaused || status == kFinished || status == kFailed) continue;
      const bool complete =
          record->downloadedSize().value_or(0) >= record->dataSize().value_or(0) && host.fileExists(*record);
      setStatusAndMark(*record, complete ? kFinished : kPaused);
    }
  });
  host.finish();
}

bool markPausedWaiting(const Records& unfinished) {
  bool changed = false;
  for (const auto& record : unfinished)
    if (statusOf(*record) == kPaused) {
      setStatusAndMark(*record, kWaiting);
      changed = true;
    }
  return changed;
}

}  // namespace DownloadPauseAll

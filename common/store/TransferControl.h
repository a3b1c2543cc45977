// The transfer control both data stores carry out the same way: the running
// download handed over to another record or paused, the next upload chosen
// and started by the network, the running preview paused, and the pauses at
// start, at the end and of everything at once. Each store says through its
// TransferHands how its own screens, engines and records are reached.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/store/TransferSchedule.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

class DataStoreCore;
class DocDownload;
class DocPreview;
class DocRelation;
class DocUpload;
namespace cd {
class ManagedObject;
class ManagedObjectContext;
}  // namespace cd

class TransferHands {
 public:
  virtual ~TransferHands() = default;

  // The store whose working state (running task, progress, byte count,
  // live part uploads) the control reads and writes.
  virtual DataStoreCore& store() = 0;
  // The document tree's main context; null when it cannot be opened.
  virtual std::shared_ptr<cd::ManagedObjectContext> treeContext() = 0;
  // A named fetch template of the tree.
  virtual std::vector<std::shared_ptr<cd::ManagedObject>> fetch(std::string_view name) = 0;
  // saveDownloadFileToCoreData.
  virtual void saveDownloads() = 0;
  // startDownloadKMData and startLoadDownloadKMData: (0.2 s later).
  virtual void startDownload() = 0;
  virtual void startLoad(const std::shared_ptr<DocDownload>& record) = 0;
  // The close flag of the hand-over: the preview of a file opened from the
  // transfer screen closes.
  virtual void removeOpenView(const std::shared_ptr<DocDownload>& target) = 0;

  // ---- the download list
  virtual void detachDownloader() = 0;
  virtual void refreshDownloadList() = 0;
  // isFileDownloading: the first record downloading or waiting (1, 3, 4).
  virtual std::shared_ptr<DocDownload> fileDownloading() = 0;
  // The store's keepResumeDataOfDownload and storageHostOfDownloadTask.
  virtual void keepResumeData(const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                              const std::string& storageHost) = 0;
  virtual std::string storageHostOf(const ns::URLSessionDownloadTaskPtr& task) = 0;
  // The old rule of the hand-over: a target of the running record's own
  // document, or one already downloading, is left running and only the
  // list is redrawn. The new rule pauses the running record and (re)starts
  // the target.
  virtual bool leavesARunningTargetAlone() const = 0;

  // ---- the upload engine and list
  virtual std::shared_ptr<DocUpload> uploadInFlight() = 0;
  virtual void startUpload(const std::shared_ptr<DocUpload>& record) = 0;
  virtual void pauseUpload() = 0;
  virtual void pauseUploadWhenKillApp() = 0;
  virtual void refreshUploadList() = 0;
  // Cancels the part task of one request of uploadRequestArr.
  virtual void cancelPartUpload(const ns::Value& request) = 0;
  // The user let this upload run over the cellular network.
  virtual bool inCellularList(const std::shared_ptr<DocUpload>& record) = 0;
  virtual TransferNetState netState() = 0;
  virtual void changeTransferFlag(std::int64_t d) = 0;
};

namespace TransferControl {

// pauseDownloading:withDownloading:todocDownload:withNeedRemoveRightView:
void handOverDownload(TransferHands& hands, std::int64_t state, const std::shared_ptr<DocDownload>& current,
                      const std::shared_ptr<DocDownload>& next, bool needRemoveRightView);
// pauseDownloading: the list's downloading record (only one in state 1)
// is paused and its task stopped.
void pauseDownloading(TransferHands& hands);
// getIsUploadingAndStartUpload.
void startUploads(TransferHands& hands);
// getDocPreview and pausePreview: the running preview is only marked.
std::shared_ptr<DocPreview> runningPreview(TransferHands& hands);
void pausePreview(TransferHands& hands);
// Every live part upload is cancelled and the list emptied.
void cancelPartUploads(TransferHands& hands);
// pauseUpload_Preview: the uploads running or waiting are paused; downloads
// and the preview are not touched.
void pauseUploads(TransferHands& hands);
// pauseDownload_Upload_Preview.
void pauseEverything(TransferHands& hands);

// creatOrUpdateDocDownload: the relation's download record (a new one when
// it has none) is set waiting with no bytes in, the entry's name, size and
// revision and the current date, then `save` runs; all inside the context's
// perform-and-wait. A reused record keeps its progress and cache path.
void creatOrUpdateDocDownload(const std::shared_ptr<cd::ManagedObjectContext>& context,
                              const std::shared_ptr<DocRelation>& relation, const std::function<void()>& save);

// The transfer flag and the silent sound change under this one lock, from
// any thread.
std::recursive_mutex& flagMutex();
// changeTransferFlag: signed out the flag becomes 0; the sound stops
// whenever the flag is 0 afterwards.
void changeTransferFlag(DataStoreCore& store, std::int64_t d, const std::function<void()>& stopSound);

}  // namespace TransferControl

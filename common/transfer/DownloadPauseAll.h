// Pause all and start all of the download lists' running section, as both
// generations carry them out: the running download stops keeping its
// resume state, then every other unfinished record is paused; without a
// running download a record whose bytes and file are all there is finished
// instead. Each list supplies its store's steps.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/foundation/URLSessionTask.h"

class DocDownload;

namespace DownloadPauseAll {

using Records = std::vector<std::shared_ptr<DocDownload>>;

struct Host {
  // Runs the block inside the list's context, waiting for it.
  std::function<void(const std::function<void()>&)> onContext;
  // Keeps the running download's resume state (and saves); called inside
  // onContext.
  std::function<void(const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                     const std::string& storageHost)>
      keepResumeData;
  std::function<std::string(const ns::URLSessionDownloadTaskPtr& task)> storageHostOf;
  // Stops the request that precedes the download task, when there is one.
  std::function<void()> cancelStage;
  // The record's cached file is there.
  std::function<bool(const DocDownload& record)> fileExists;
  // After the records' states changed: save, redraw and what else the list
  // does. May run on the session's queue when a resume state was awaited.
  std::function<void()> finish;
};

// The hands a store gives alike: the running download's resume state into
// its own resume file, never into the copy (then saved), the task's storage
// host, and the stage before the task stopped. The list adds its context,
// its file check and its finish.
template <class Store>
Host storeHost(const std::shared_ptr<Store>& store) {
  Host host;
  host.keepResumeData = [store](const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                                const std::string& storageHost) {
    store->keepResumeDataOfDownload(record, data, storageHost);
    store->saveDownloadFileToCoreData();
  };
  host.storageHostOf = [](const ns::URLSessionDownloadTaskPtr& task) { return Store::storageHostOfDownloadTask(task); };
  host.cancelStage = [store] {
    if (auto stage = store->dataTask_download()) stage->cancel();
  };
  return host;
}

// `unfinished` is the running section as it is now; `current` the current
// download (null when none); `task` the store's download task.
void pauseAll(const Records& unfinished, const std::shared_ptr<DocDownload>& current,
              const ns::URLSessionDownloadTaskPtr& task, const Host& host);

// Start all: the paused records wait again (nothing saved). YES when any
// changed.
bool markPausedWaiting(const Records& unfinished);

}  // namespace DownloadPauseAll

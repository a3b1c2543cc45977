// The two-button warning of a download of several files ("我知道了",
// "不再提示"), which the metadata and permission checks of both generations
// show for a file of the batch and which holds the download worker until the
// user answers.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "platform/foundation/Dispatch.h"

class DataStoreCore;

namespace MultiDownloadWarning {

// The batch's "no more" flag of one warning and where the store keeps the
// warning's semaphore.
struct StoreSlots {
  bool (DataStoreCore::*silenced)() const;
  void (DataStoreCore::*silence)(bool);
  void (DataStoreCore::*keepSemaphore)(std::shared_ptr<ns::Semaphore>);
};
// The missing file's (isAlertClicked, semaphore_fileNotExist) and the
// refused permission's (isNotAuthorityHandleClicked,
// semaphore_NotAuthorityHandle).
StoreSlots fileNotExistSlots();
StoreSlots notAuthorityHandleSlots();

// The warning for one file: nothing while the flag is set; otherwise the
// alert, in the generation's language, with the file's name in place of the
// format's "%@" and, off the main thread, a wait for its answer on a
// semaphore of its own (kept as the store's, replacing the earlier one).
// "不再提示" sets the flag; a later alert taking the shared alert over first
// counts as "我知道了". On the main thread it only shows: waiting there would
// hold the queue the alert needs.
void warnDuringMultiDownload(const std::shared_ptr<DataStoreCore>& store, StoreGeneration generation,
                             const std::shared_ptr<ErrorDecisionPerformer>& performer, const std::string& format,
                             const std::optional<std::string>& fileName, const StoreSlots& slots);

}  // namespace MultiDownloadWarning

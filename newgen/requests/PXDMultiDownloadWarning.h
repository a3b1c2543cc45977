// The two-button warning of a download of several files ("我知道了",
// "不再提示"), which the metadata and permission checks show for a file of
// the batch and which holds the download worker until the user answers.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Dispatch.h"

class PXDData;

namespace PXDMultiDownloadWarning {

// The warning for one file: nothing while the batch's "no more" flag is
// set; otherwise the alert with the file's name in place of the format's
// "%@" and, off the main thread, a wait for its answer on a semaphore of its
// own (kept as the store's, replacing the earlier one). "不再提示" sets the
// flag; a later alert taking the shared alert over first counts as
// "我知道了". On the main thread it only shows: waiting there would hold the
// queue the alert needs.
void warnDuringMultiDownload(const std::string& format, const std::optional<std::string>& fileName,
                             bool (PXDData::*silenced)() const, void (PXDData::*silence)(bool),
                             void (PXDData::*keepSemaphore)(std::shared_ptr<ns::Semaphore>));

}  // namespace PXDMultiDownloadWarning

// The multi-download warning (common/request/MultiDownloadWarning.h) in the
// new generation: the new store's flags, language and performer.
#pragma once

#include <optional>
#include <string>

#include "common/request/MultiDownloadWarning.h"

namespace PXDMultiDownloadWarning {

void warnDuringMultiDownload(const std::string& format, const std::optional<std::string>& fileName,
                             const MultiDownloadWarning::StoreSlots& slots);

}  // namespace PXDMultiDownloadWarning

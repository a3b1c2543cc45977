/*
 * Forwards to the shared multi-download warning with the new store and the performer
 * PXDRequestTableCheck currently uses, so a performer set there applies here too.
 */
#include "newgen/requests/PXDMultiDownloadWarning.h"

#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"

namespace PXDMultiDownloadWarning {

void warnDuringMultiDownload(const std::string& format, const std::optional<std::string>& fileName,
                             const MultiDownloadWarning::StoreSlots& slots) {
  MultiDownloadWarning::warnDuringMultiDownload(PXDData::sharedInstance(), StoreGeneration::New,
                                                PXDRequestTableCheck::performer(), format, fileName, slots);
}

}  // namespace PXDMultiDownloadWarning

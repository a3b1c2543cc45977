// The old generation's one open-in-another-app overlay over the shared one:
// its texts, the download and the pause through KMData, and the mobile-data
// warning above KMData's sMinSizeForCellularWarning before anything starts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/preview/OpenInOverlayOver.h"

class KMData;
extern template class OpenInOverlayOver<KMData>;

using KMOpenFileFinishLoadDelegate = OpenFileFinishLoadDelegate;

class OpenFileWithOtherappView : public OpenInOverlayOver<KMData> {
 public:
  static std::shared_ptr<OpenFileWithOtherappView> sharedManager();
  std::string className() const override { return "OpenFileWithOtherappView"; }

 protected:
  std::optional<std::int64_t> cellularWarningLimit() const override;
};

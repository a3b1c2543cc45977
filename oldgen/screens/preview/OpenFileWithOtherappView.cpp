#include "oldgen/screens/preview/OpenFileWithOtherappView.h"

#include "common/preview/OpenInOverlayOver+Impl.h"
#include "oldgen/store/KMData.h"

template class OpenInOverlayOver<KMData>;

std::shared_ptr<OpenFileWithOtherappView> OpenFileWithOtherappView::sharedManager() {
  return sharedOverlay<OpenFileWithOtherappView>();
}

std::optional<std::int64_t> OpenFileWithOtherappView::cellularWarningLimit() const {
  return KMData::sharedInstance()->sMinSizeForCellularWarning();
}

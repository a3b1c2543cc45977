/*
 * Instantiates the overlay template for PXDData, which the header only declares extern, and hands
 * out the shared overlay.
 */
#include "PXDController/PXD_PreviewModule/PXDOpenFileWithOtherappView.h"

#include "common/preview/OpenInOverlayOver+Impl.h"
#include "newgen/store/PXDData.h"

template class OpenInOverlayOver<PXDData>;

std::shared_ptr<PXDOpenFileWithOtherappView> PXDOpenFileWithOtherappView::sharedManager() {
  return sharedOverlay<PXDOpenFileWithOtherappView>();
}

/*
 * Looks up the localised text for the key and leaves building the view to the list placeholder
 * shared with transfer_lists.
 */
#include "PXDController/PXD_TransferModule/View/PXDTransferEmptyView.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/transfer/TransferEmptyView.h"

namespace pxdtransfer {

std::shared_ptr<ui::View> emptyListView(ui::Rect frame, const std::string& imageName, const std::string& textKey) {
  return transfer_lists::emptyListView(frame, imageName, pxdscreen::localized(textKey));
}

}  // namespace pxdtransfer

/*
 * Passes the button, the count and the app's localizer to the shared clearing code, which sets the
 * title.
 */
#include "PXDController/PXD_TransferModule/PXDTransferClearButton.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/transfer/TransferClearing.h"

void showTransferClearCount(ui::Button& button, std::uint64_t count) {
  TransferClearing::showClearCount(button, count, [](std::string_view key) { return pxdscreen::localized(key); });
}

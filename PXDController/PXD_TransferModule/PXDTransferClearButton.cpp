#include "PXDController/PXD_TransferModule/PXDTransferClearButton.h"

#include <string>

#include "PXDController/PXDScreenHelpers.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/uikit/Button.h"

void showTransferClearCount(ui::Button& button, std::uint64_t count) {
  if (count > 0) {
    button.setTitle_forState(fillTextPlaceholders(pxdscreen::localized("清除(%ld)"), {std::to_string(count)}),
                             ui::ControlState::Normal);
    button.setEnabled(true);
  } else {
    button.setTitle_forState(pxdscreen::localized("清除"), ui::ControlState::Normal);
    button.setEnabled(false);
  }
}

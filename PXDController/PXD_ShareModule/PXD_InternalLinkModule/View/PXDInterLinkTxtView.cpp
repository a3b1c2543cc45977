#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDInterLinkTxtView.h"

#include "newgen/store/PXDData.h"
#include "platform/uikit/Pasteboard.h"

bool PXDInterLinkTxtView::canPerformAction_withSender(std::string_view action,
                                                      const std::shared_ptr<ns::Object>& sender) const {
  (void)sender;
  return action == "copy:";
}

void PXDInterLinkTxtView::copy(const std::shared_ptr<ns::Object>& sender) {
  if (!canPerformAction_withSender("copy:", sender)) return;
  ui::Pasteboard& pasteboard = ui::Pasteboard::generalPasteboard();
  pasteboard.setString(attributedText() ? attributedText()->string() : text());
  PXDData::sharedInstance()->setSInternalLinkPasteChangeCount(ns::Value(pasteboard.changeCount()));
}

/*
 * Puts the view's whole text on the general pasteboard, the attributed text first where there is
 * one.
 */
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDInterLinkTxtView.h"

#include "newgen/store/PXDData.h"
#include "platform/uikit/Pasteboard.h"

void PXDInterLinkTxtView::copy(const std::shared_ptr<ns::Object>& sender) {
  if (!canPerformAction_withSender("copy:", sender)) return;
  ui::Pasteboard& pasteboard = ui::Pasteboard::generalPasteboard();
  pasteboard.setString(attributedText() ? attributedText()->string() : text());
  // Read after setString, which raises the count; an earlier reading would not match this copy.
  PXDData::sharedInstance()->setSInternalLinkPasteChangeCount(ns::Value(pasteboard.changeCount()));
}

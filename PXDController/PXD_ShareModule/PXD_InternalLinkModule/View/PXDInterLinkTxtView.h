// The internal link's text view: its edit menu offers copy alone
// (common/sharing/InterLinkTextView.h), and a copy through it is marked as
// the application's own for the pasteboard watcher.
#pragma once

#include <memory>

#include "common/sharing/InterLinkTextView.h"

class PXDInterLinkTxtView : public CopyOnlyLinkTextView {
 public:
  using CopyOnlyLinkTextView::CopyOnlyLinkTextView;
  static std::shared_ptr<PXDInterLinkTxtView> initWithFrame(ui::Rect frame) {
    return std::make_shared<PXDInterLinkTxtView>(frame);
  }
  std::string className() const override { return "PXDInterLinkTxtView"; }

  // The menu's copy: the whole text onto the general pasteboard.
  void copy(const std::shared_ptr<ns::Object>& sender);
};

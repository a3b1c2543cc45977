// The internal link's text view: its edit menu offers copy alone, and a copy
// through it is marked as the application's own for the pasteboard watcher.
#pragma once

#include <memory>
#include <string_view>

#include "platform/uikit/TextView.h"

class InterLinkTxtViewDelegate {
 public:
  virtual ~InterLinkTxtViewDelegate() = default;
  virtual void removeFrontView(const std::shared_ptr<ns::Object>& sender) { (void)sender; }
};

class PXDInterLinkTxtView : public ui::TextView {
 public:
  using ui::TextView::TextView;
  static std::shared_ptr<PXDInterLinkTxtView> initWithFrame(ui::Rect frame) {
    return std::make_shared<PXDInterLinkTxtView>(frame);
  }
  std::string className() const override { return "PXDInterLinkTxtView"; }

  std::shared_ptr<InterLinkTxtViewDelegate> actionDelegate() const { return actionDelegate_.lock(); }
  void setActionDelegate(std::weak_ptr<InterLinkTxtViewDelegate> d) { actionDelegate_ = std::move(d); }

  // "copy:" alone; every other command of the menu is refused.
  bool canPerformAction_withSender(std::string_view action, const std::shared_ptr<ns::Object>& sender) const;
  // The menu's copy: the whole text onto the general pasteboard.
  void copy(const std::shared_ptr<ns::Object>& sender);

 private:
  // Held weakly: the screen that owns the view is its delegate.
  std::weak_ptr<InterLinkTxtViewDelegate> actionDelegate_;
};

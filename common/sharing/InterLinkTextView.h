// The internal link's text view of both generations: its edit menu offers
// copy alone. The screen that owns it is its action delegate.
#pragma once

#include <memory>
#include <string_view>

#include "platform/uikit/TextView.h"

class InterLinkTxtViewDelegate {
 public:
  virtual ~InterLinkTxtViewDelegate() = default;
  virtual void removeFrontView(const std::shared_ptr<ns::Object>& sender) { (void)sender; }
};

class CopyOnlyLinkTextView : public ui::TextView {
 public:
  using ui::TextView::TextView;

  std::shared_ptr<InterLinkTxtViewDelegate> actionDelegate() const { return actionDelegate_.lock(); }
  void setActionDelegate(std::weak_ptr<InterLinkTxtViewDelegate> d) { actionDelegate_ = std::move(d); }

  // "copy:" alone; every other command of the menu is refused.
  bool canPerformAction_withSender(std::string_view action, const std::shared_ptr<ns::Object>& sender) const {
    (void)sender;
    return action == "copy:";
  }

 private:
  // Held weakly: the screen that owns the view is its delegate.
  std::weak_ptr<InterLinkTxtViewDelegate> actionDelegate_;
};

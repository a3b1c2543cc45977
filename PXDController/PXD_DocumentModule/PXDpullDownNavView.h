// The sort and view-mode menu under a folder screen's title: one instance,
// made on first use. It is open while it is on screen (in a superview).
// Only what the main interface needs of it is here so far: whether it is
// open, and closing it.
#pragma once

#include <memory>

#include "platform/uikit/View.h"

class PXDpullDownNavViewDelegate {
 public:
  virtual ~PXDpullDownNavViewDelegate() = default;
  // The menu has gone: the title button loses its mark.
  virtual void unSelectBtn() {}
};

class PXDpullDownNavView : public ui::View {
 public:
  static std::shared_ptr<PXDpullDownNavView> sharedManger();

  bool isNotDismiss() const { return static_cast<bool>(superview()); }
  // Takes the menu off the screen and tells the delegate; nothing when it
  // is not open.
  void removePullDownView();

  std::weak_ptr<PXDpullDownNavViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<PXDpullDownNavViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::string className() const override { return "PXDpullDownNavView"; }

 private:
  std::weak_ptr<PXDpullDownNavViewDelegate> delegate_;
};

// The one sort chooser of the lists (both generations), so far as the
// folder screens tidy it when they go: its panel, backdrop and pointer views
// and whether it is kept open. PXDMySortChooseView (new) and
// MySortChooseView (old) are the same chooser; its rows come with the
// screens that open it.
#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/View.h"

class SortChooseViewCore : public ui::View {
 public:
  // The panel, the backdrop and the triangle pointing at the title; made
  // with the chooser, shown only while it is open.
  std::shared_ptr<ui::View> grayView() const { return grayView_; }
  std::shared_ptr<ui::View> blackView() const { return blackView_; }
  std::shared_ptr<ui::View> trangleView() const { return trangleView_; }
  bool isNotDismiss() const { return isNotDismiss_; }
  void setIsNotDismiss(bool open) { isNotDismiss_ = open; }

  // A screen going away: the three views leave the screen and the chooser
  // is no longer kept open.
  void removeParts() {
    for (const auto& part : {grayView(), blackView(), trangleView()})
      if (part) part->removeFromSuperview();
    setIsNotDismiss(false);
  }

 protected:
  // The backdrop is a button: a tap on it closes the chooser.
  std::shared_ptr<ui::Button> grayButton() const { return grayView_; }

 private:
  std::shared_ptr<ui::Button> grayView_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  std::shared_ptr<ui::View> blackView_ = ui::View::create();
  std::shared_ptr<ui::View> trangleView_ = ui::View::create();
  bool isNotDismiss_ = false;
};

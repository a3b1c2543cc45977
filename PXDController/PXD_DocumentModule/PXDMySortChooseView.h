// The one sort chooser of the lists, so far as the folder screen tidies it
// when it goes: its panel, backdrop and pointer views and whether it is
// open. Its rows come with the screens that open it.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/View.h"

class PXDMySortChooseView : public ui::View {
 public:
  static std::shared_ptr<PXDMySortChooseView> sharedAlertView();

  // The panel, the backdrop and the triangle pointing at the title; made
  // with the chooser, shown only while it is open.
  std::shared_ptr<ui::View> grayView() const { return grayView_; }
  std::shared_ptr<ui::View> blackView() const { return blackView_; }
  std::shared_ptr<ui::View> trangleView() const { return trangleView_; }
  bool isNotDismiss() const { return isNotDismiss_; }
  void setIsNotDismiss(bool open) { isNotDismiss_ = open; }

  std::string className() const override { return "PXDMySortChooseView"; }

 private:
  std::shared_ptr<ui::View> grayView_ = ui::View::create();
  std::shared_ptr<ui::View> blackView_ = ui::View::create();
  std::shared_ptr<ui::View> trangleView_ = ui::View::create();
  bool isNotDismiss_ = false;
};

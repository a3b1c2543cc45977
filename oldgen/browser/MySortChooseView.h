// The old lists' one sort chooser, so far as the browser tidies it when it
// goes: its panel, dimming view and pointer triangle, and whether it stays
// open after a choice. Its rows come with the screens that open it.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/View.h"

class MySortChooseView : public ui::View {
 public:
  static std::shared_ptr<MySortChooseView> sharedAlertView();

  std::shared_ptr<ui::View> grayView() const { return grayView_; }
  std::shared_ptr<ui::View> blackView() const { return blackView_; }
  std::shared_ptr<ui::View> trangleView() const { return trangleView_; }
  bool isNotDismiss() const { return isNotDismiss_; }
  void setIsNotDismiss(bool open) { isNotDismiss_ = open; }

  std::string className() const override { return "MySortChooseView"; }

 private:
  std::shared_ptr<ui::View> grayView_ = ui::View::create();
  std::shared_ptr<ui::View> blackView_ = ui::View::create();
  std::shared_ptr<ui::View> trangleView_ = ui::View::create();
  bool isNotDismiss_ = false;
};

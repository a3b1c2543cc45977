// A page for typing a feedback text, made to be presented: one large text
// view with the keyboard up at once, ending where the keyboard begins, and
// "完成" and "取消", which both close the page. Nothing is kept or sent.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TextView.h"

class yvFeedbackViewController : public ui::NavigationController {
 public:
  static constexpr double kInitialHeight = 400;

  yvFeedbackViewController() = default;
  ~yvFeedbackViewController() override;
  static std::shared_ptr<yvFeedbackViewController> init() { return std::make_shared<yvFeedbackViewController>(); }
  std::string className() const override { return "yvFeedbackViewController"; }

  void viewDidLoad() override;
  // The text view reaches down to the keyboard's top.
  void keyboardWillShow(const ns::Notification& notification);
  // Nothing: the height of the last will-show stays.
  void keyboardWillHide(const ns::Notification& notification);
  void doneButtonClick(const std::shared_ptr<ui::BarButtonItem>& sender = nullptr);
  void cancelButtonClick(const std::shared_ptr<ui::BarButtonItem>& sender = nullptr);

  std::shared_ptr<ui::TextView> feedback() const { return feedback_; }

 private:
  void close();

  std::shared_ptr<ui::TextView> feedback_;
};

#include "oldgen/screens/settings/yvFeedbackViewController.h"

#include "common/signin/ChangePasswordForm.h"
#include "common/helpers/KeyboardNotices.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/Screen.h"

yvFeedbackViewController::~yvFeedbackViewController() { ns::NotificationCenter::defaultCenter()->removeObserver(this); }

void yvFeedbackViewController::viewDidLoad() {
  ui::NavigationController::viewDidLoad();
  auto self = sharedAs<yvFeedbackViewController>();
  observeKeyboardNotices(self, &yvFeedbackViewController::keyboardWillShow, &yvFeedbackViewController::keyboardWillHide,
                         ui::UIKeyboardWillHideNotification);

  feedback_ = std::make_shared<ui::TextView>(ui::RectMake(0, 0, view()->frame().width(), kInitialHeight));
  auto content = std::make_shared<ui::ViewController>();
  content->view()->setBackgroundColor(ui::Color::whiteColor());
  content->view()->addSubview(feedback_);
  pushViewController_animated(content, false);
  feedback_->becomeFirstResponder();

  auto store = KMData::sharedInstance();
  auto item = content->navigationItem();
  item->setRightBarButtonItem(ui::BarButtonItem::initWithTitle_style_target_action(
      store->getLocalizableStringForKey_withTable("完成"), ui::BarButtonItemStyle::Done, self,
      &yvFeedbackViewController::doneButtonClick, "doneButtonClick:"));
  item->setLeftBarButtonItem(ui::BarButtonItem::initWithTitle_style_target_action(
      store->getLocalizableStringForKey_withTable("取消"), ui::BarButtonItemStyle::Done, self,
      &yvFeedbackViewController::cancelButtonClick, "cancelButtonClick:"));
}

void yvFeedbackViewController::keyboardWillShow(const ns::Notification& notification) {
  auto height = ChangePasswordForm::keyboardHeightOf(notification);
  if (!height || !feedback_) return;
  ui::Rect frame = feedback_->frame();
  frame.size.height = ui::Screen::mainScreen().bounds().height() - frame.origin.y - *height;
  feedback_->setFrame(frame);
}

void yvFeedbackViewController::keyboardWillHide(const ns::Notification&) {}

void yvFeedbackViewController::doneButtonClick(const std::shared_ptr<ui::BarButtonItem>&) { close(); }

void yvFeedbackViewController::cancelButtonClick(const std::shared_ptr<ui::BarButtonItem>&) { close(); }

void yvFeedbackViewController::close() {
  if (auto presenter = presentingViewController())
    presenter->dismissViewControllerAnimated_completion(true, nullptr);
}

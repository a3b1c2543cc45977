/*
 * Holds the current system alert and action sheet and passes their taps to the stored callbacks.
 * An alert is built in a job on the main queue, while show looks at alert_ at once, so show must
 * run after that job. Taps and dismiss meet in alertView_clickedButtonAtIndex, which records the
 * answer, runs the callback and drops the alert. The sheet is built directly, and
 * isactionSheetDismissed_ guards it: false from creation until a handled tap or
 * dismissActionSheet.
 */
#include "common/views/SingleAlertView.h"

#include <utility>

#include "platform/foundation/Dispatch.h"

void SingleAlertViewCore::createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
    std::optional<std::string> title, std::optional<std::string> message, std::optional<std::string> cancelButtonTitle,
    std::optional<std::string> otherButtonTitle, Block block) {
  createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block_replaced(
      std::move(title), std::move(message), std::move(cancelButtonTitle), std::move(otherButtonTitle), std::move(block),
      nullptr);
}

void SingleAlertViewCore::createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block_replaced(
    std::optional<std::string> title, std::optional<std::string> message, std::optional<std::string> cancelButtonTitle,
    std::optional<std::string> otherButtonTitle, Block block, std::function<void()> replaced) {
  // The job holds a strong reference, so the instance lives at least until the job has run.
  auto self = sharedAs<SingleAlertViewCore>();
  ns::DispatchQueue::main()->async([self, title = std::move(title), message = std::move(message),
                                    cancel = std::move(cancelButtonTitle), other = std::move(otherButtonTitle),
                                    block = std::move(block), replaced = std::move(replaced)]() mutable {
    // The new function is in place before the earlier one runs, and alert_ still names the earlier
    // alert at that moment. After an answered alert there is nothing left to call.
    if (auto earlier = std::exchange(self->replaced_, std::move(replaced))) earlier();
    std::vector<std::string> others;
    if (other) others.push_back(*other);
    self->alert_ = ui::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        std::move(title), std::move(message), std::weak_ptr<ui::AlertViewDelegate>(self), std::move(cancel), others);
    self->block_ = std::move(block);
  });
}

void SingleAlertViewCore::show() {
  if (alert_) alert_->show();
}

void SingleAlertViewCore::alertView_clickedButtonAtIndex(ui::AlertView& alertView, std::int64_t buttonIndex) {
  isDismissed_ = true;
  // This alert has its answer, so a later create must not tell its waiter that it was replaced.
  replaced_ = nullptr;
  if (block_) block_(alertView.sharedAs<ui::AlertView>(), buttonIndex);
  // On the main thread, a create called from the callback is only queued; its alert is stored
  // after this reset and is not lost.
  alert_.reset();
}

void SingleAlertViewCore::dismiss() {
  if (!alert_) return;
  // The local copy keeps the alert alive while the handler, which takes it by reference, resets
  // alert_.
  auto alert = alert_;
  std::int64_t cancel = alert->cancelButtonIndex();
  alert->dismissWithClickedButtonIndex_animated(cancel, false);
  // Calling the handler directly gives the callback the cancel index before dismiss returns.
  alertView_clickedButtonAtIndex(*alert, cancel);
}

void SingleAlertViewCore::
    createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
        std::optional<std::string> title, std::weak_ptr<ui::ActionSheetDelegate> delegate,
        std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
        SheetBlock block, const std::vector<std::string>& otherButtonTitles) {
  if (!isactionSheetDismissed_) return;
  isactionSheetDismissed_ = false;
  // A delegate that has already gone counts as none too. With a delegate of the caller's own, taps
  // go there, and the guard stays closed until dismissActionSheet or the setter opens it.
  if (delegate.expired()) delegate = sharedAs<SingleAlertViewCore>();
  actionSheet_ = ui::ActionSheet::initWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_otherButtonTitles(
      std::move(title), std::move(delegate), std::move(cancelButtonTitle), std::move(destructiveButtonTitle), {});
  // Added after the fixed buttons: with both a destructive and a cancel title, the first further
  // title has index 2.
  for (const auto& other : otherButtonTitles) actionSheet_->addButtonWithTitle(other);
  sheetBlock_ = std::move(block);
}

void SingleAlertViewCore::showActionSheetFromTabBar(const std::shared_ptr<ui::TabBar>& tabBar) {
  if (isactionSheetDismissed_ || !actionSheet_) return;
  tabBar_ = tabBar;
  actionSheet_->showFromTabBar(tabBar);
}

void SingleAlertViewCore::actionSheet_clickedButtonAtIndex(ui::ActionSheet& actionSheet, std::int64_t buttonIndex) {
  isactionSheetDismissed_ = true;
  isDismissed_ = true;
  if (sheetBlock_) sheetBlock_(actionSheet.sharedAs<ui::ActionSheet>(), buttonIndex);
  actionSheet_.reset();
}

void SingleAlertViewCore::dismissActionSheet() {
  if (actionSheet_) actionSheet_->dismissWithClickedButtonIndex_animated(actionSheet_->cancelButtonIndex(), false);
  // Set even when there was no sheet, so a guard left closed after the sheet was cleared by its
  // setter opens again.
  isactionSheetDismissed_ = true;
  actionSheet_.reset();
}

std::shared_ptr<SingleAlertView> SingleAlertView::sharedAlertView() {
  static const std::shared_ptr<SingleAlertView> instance(new SingleAlertView);
  return instance;
}

/*
 * Makes an alert that is its own delegate, so a tap comes back to the object and goes on to its
 * stored callback.
 */
#include "common/views/openAlertViewWithBlock.h"

#include <vector>

// The delegate stays empty here, because no shared pointer to the object exists during
// construction. An alert made directly this way has no callback either.
openAlertViewWithBlock::openAlertViewWithBlock(std::optional<std::string> title, std::optional<std::string> message,
                                               std::optional<std::string> cancelButtonTitle,
                                               std::optional<std::string> otherButtonTitles)
    : ui::AlertView(std::move(title), std::move(message), {}, std::move(cancelButtonTitle),
                    otherButtonTitles ? std::vector<std::string>{*otherButtonTitles} : std::vector<std::string>{}) {}

std::shared_ptr<openAlertViewWithBlock> openAlertViewWithBlock::initWithTitle_message_block_cancelButtonTitle_otherButtonTitles(
    std::optional<std::string> title, std::optional<std::string> message, Block block,
    std::optional<std::string> cancelButtonTitle, std::optional<std::string> otherButtonTitles) {
  auto alert = std::make_shared<openAlertViewWithBlock>(std::move(title), std::move(message),
                                                        std::move(cancelButtonTitle), std::move(otherButtonTitles));
  alert->block_ = std::move(block);
  // The reference is weak, so the alert does not own itself; whoever shows it must keep it alive
  // as long as taps should be reported.
  alert->setDelegate(std::weak_ptr<ui::AlertViewDelegate>(alert));
  return alert;
}

void openAlertViewWithBlock::alertView_clickedButtonAtIndex(ui::AlertView& alertView, std::int64_t buttonIndex) {
  if (block_) block_(alertView.sharedAs<ui::AlertView>(), buttonIndex);
}

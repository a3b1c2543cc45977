/*
 * Builds the overlay, lays it out and ties its showing to a background task. The box, indicator
 * and label are made once in the constructor, and each layout pass centres them anew. A task runs
 * on the global queue, while the hiding and the delegate's call go back to the main queue.
 */
#include "platform/kits/hud/ProgressHUD.h"

#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Font.h"

namespace kit {

namespace {
constexpr double kLabelHeight = 24;
constexpr double kInset = 8;
}  // namespace

ProgressHUD::ProgressHUD(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clearColor());
  box_ = ui::View::create();
  box_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.1, 0.8));
  box_->layer().cornerRadius = 8;
  indicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
  label_ = std::make_shared<ui::Label>();
  label_->setTextColor(ui::Color::whiteColor());
  label_->setFont(ui::Font::systemFontOfSize(15));
  label_->setTextAlignment(ui::TextAlignment::Center);
  box_->addSubview(indicator_);
  box_->addSubview(label_);
}

std::shared_ptr<ProgressHUD> ProgressHUD::initWithView(const std::shared_ptr<ui::View>& view) {
  auto hud = std::make_shared<ProgressHUD>(view ? view->bounds() : ui::Rect{});
  // The constructor does not attach the box, so an overlay constructed without this method has
  // nothing in it to see.
  hud->addSubview(hud->box_);
  hud->setNeedsLayout();
  return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo_animated(const std::shared_ptr<ui::View>& view,
                                                                  bool animated) {
  auto hud = initWithView(view);
  if (view) view->addSubview(hud);
  hud->show_animated(animated);
  return hud;
}

void ProgressHUD::setLabelText(const std::string& text) {
  label_->setText(text);
  setNeedsLayout();
}

void ProgressHUD::show_animated(bool animated) {
  (void)animated;
  indicator_->startAnimating();
}

void ProgressHUD::hide_animated(bool animated) {
  (void)animated;
  indicator_->stopAnimating();
  removeFromSuperview();
  if (auto d = delegate_.lock()) d->hudWasHidden(*this);
}

void ProgressHUD::showWhileExecuting_animated(std::function<void()> task, bool animated) {
  // Tests and sets the flag in one step, so of two simultaneous calls just one starts its task.
  if (taskInProgress_.exchange(true)) return;
  show_animated(animated);
  // Held by both blocks, so the overlay outlives the task even if its host drops it.
  auto self = sharedAs<ProgressHUD>();
  ns::DispatchQueue::global()->async([self, task = std::move(task), animated] {
    if (task) task();
    ns::DispatchQueue::main()->async([self, animated] {
      // Cleared before hiding, so that a delegate may start the next task from hudWasHidden
      // without being ignored.
      self->taskInProgress_ = false;
      self->hide_animated(animated);
    });
  });
}

void ProgressHUD::layoutSubviews() {
  ui::View::layoutSubviews();
  const ui::Rect b = bounds();
  // In a 320 by 480 host the box starts at 100, 180.
  box_->setFrame({(b.size.width - kBoxSide) / 2, (b.size.height - kBoxSide) / 2, kBoxSide, kBoxSide});
  const double indicatorSide = 37;
  indicator_->setFrame({(kBoxSide - indicatorSide) / 2, kInset * 2, indicatorSide, indicatorSide});
  // The label sits at the bottom: its top is 120 - 16 - 24 = 80 and its width 120 - 16 = 104.
  label_->setFrame({kInset, kBoxSide - kInset * 2 - kLabelHeight, kBoxSide - kInset * 2, kLabelHeight});
}

}  // namespace kit

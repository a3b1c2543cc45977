/*
 * Closes a panel with two separate animations of equal duration, one for the dimming and one for
 * the sheet. Each removes its own view and then runs its own callback, so neither callback should
 * count on the other having run.
 */
#include "common/browser/PanelSheet.h"

#include "platform/uikit/Screen.h"
#include "platform/uikit/View.h"

namespace browser {

void closePanelSheet(const std::shared_ptr<ui::View>& dimming, const std::shared_ptr<ui::View>& sheet,
                     double duration, std::function<void()> dimmed, std::function<void()> closed) {
  // Weak references keep the animations from prolonging the views' lives. The callbacks still run
  // when a view has gone.
  std::weak_ptr<ui::View> weakDimming = dimming;
  std::weak_ptr<ui::View> weakSheet = sheet;
  const double H = ui::Screen::mainScreen().bounds().height();
  ui::View::animateWithDuration_animations_completion(
      duration,
      [weakDimming] {
        if (auto g = weakDimming.lock()) g->setAlpha(0);
      },
      [weakDimming, dimmed = std::move(dimmed)](bool) {
        if (auto g = weakDimming.lock()) g->removeFromSuperview();
        if (dimmed) dimmed();
      });
  ui::View::animateWithDuration_animations_completion(
      duration,
      [weakSheet, H] {
        if (auto s = weakSheet.lock()) {
          ui::Rect f = s->frame();
          // The sheet's top edge goes to the screen's bottom edge.
          f.origin.y = H;
          s->setFrame(f);
        }
      },
      [weakSheet, closed = std::move(closed)](bool) {
        if (auto s = weakSheet.lock()) s->removeFromSuperview();
        if (closed) closed();
      });
}

}  // namespace browser

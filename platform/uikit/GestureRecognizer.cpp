/*
 * Moves a recogniser through its states, sends its actions, and converts gesture positions between
 * views. Control enters at recognize, which may ask the delegate, stores state and location, and
 * then runs the actions, which read them back. Locations and translations are stored in the
 * recogniser's own view and converted when asked for.
 */
#include "platform/uikit/GestureRecognizer.h"

#include "platform/uikit/View.h"

namespace ui {

// Requirements are held weakly; ones that no longer exist are skipped.
std::vector<std::shared_ptr<GestureRecognizer>> GestureRecognizer::failureRequirements() const {
  std::vector<std::shared_ptr<GestureRecognizer>> out;
  for (auto& w : mustFail_)
    if (auto g = w.lock()) out.push_back(g);
  return out;
}

Point GestureRecognizer::locationInView(const View* view) const {
  auto v = view_.lock();
  // With its view gone, the stored point is returned unconverted.
  if (!v) return location_;
  return v->convertPoint_toView(location_, view);
}

bool GestureRecognizer::recognize(GestureRecognizerState state, Point locationInView) {
  auto v = view_.lock();
  if (!enabled_ || !v) return false;
  // Ended straight from Possible is a one-shot gesture such as a tap. Ended after Began was
  // already put to the delegate.
  bool starting = state == GestureRecognizerState::Began ||
                  (state == GestureRecognizerState::Ended && state_ == GestureRecognizerState::Possible);
  if (starting) {
    if (auto d = delegate_.lock()) {
      if (!d->gestureRecognizerShouldBegin(*this)) {
        state_ = GestureRecognizerState::Possible;
        return false;
      }
    }
  }
  // Needs a recogniser owned by a shared_ptr, and keeps it alive while its actions run.
  auto self = shared_from_this();
  state_ = state;
  location_ = locationInView;
  touches_ = (state == GestureRecognizerState::Ended || state == GestureRecognizerState::Cancelled) ? 0 : 1;
  actions_.send(self, 1);
  if (state == GestureRecognizerState::Ended || state == GestureRecognizerState::Cancelled ||
      state == GestureRecognizerState::Failed) {
    // Ready for the next gesture; the actions have read the final state.
    state_ = GestureRecognizerState::Possible;
  }
  return true;
}

std::string GestureRecognizer::kindName() const {
  switch (kind_) {
    case Kind::Tap: return "tap";
    case Kind::LongPress: return "long press";
    case Kind::Pan: return "pan";
    case Kind::Swipe: return "swipe";
    case Kind::Other: break;
  }
  return "gesture";
}

std::string TapGestureRecognizer::kindName() const { return taps_ == 2 ? "double tap" : "tap"; }

Point PanGestureRecognizer::translationInView(const View* view) const {
  auto v = this->view();
  if (!v || !view || view == v.get()) return translation_;
  // Subtracting the converted origin drops the offset between the views: (5, 0) seen from a view
  // shifted by (100, 50) gives (105, 50) - (100, 50) = (5, 0).
  Point a = v->convertPoint_toView({0, 0}, view);
  Point b = v->convertPoint_toView(translation_, view);
  return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation_inView(Point translation, const View* view) {
  auto v = this->view();
  if (!v || !view || view == v.get()) {
    translation_ = translation;
    return;
  }
  Point a = v->convertPoint_fromView({0, 0}, view);
  Point b = v->convertPoint_fromView(translation, view);
  translation_ = {b.x - a.x, b.y - a.y};
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
  (void)view;
  return velocity_;
}

}  // namespace ui

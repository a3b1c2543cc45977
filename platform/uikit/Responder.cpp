/*
 * Keeps the process's one first responder in a weak global, so a destroyed responder drops out
 * without any cleanup. A takeover goes through the current holder's resignFirstResponder, and a
 * refusal there leaves the holder in place. gForcing overrides canResignFirstResponder for the
 * length of a forceResign call. Touches climb nextResponder until an override handles them or the
 * chain ends.
 */
#include "platform/uikit/Responder.h"

#include "platform/uikit/View.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {
std::weak_ptr<Responder> gFirstResponder;
bool gForcing = false;
}  // namespace

std::shared_ptr<Window> Touch::window() const {
  auto v = view();
  return v ? v->window() : nullptr;
}

Point Touch::locationInView(const View* view) const {
  if (!view) return location_;
  // The null source view stands for window coordinates, in which location_ is kept.
  return view->convertPoint_fromView(location_, nullptr);
}

std::shared_ptr<Responder> Responder::currentFirstResponder() { return gFirstResponder.lock(); }

bool Responder::isFirstResponder() const {
  auto cur = gFirstResponder.lock();
  return cur && cur.get() == this;
}

bool Responder::becomeFirstResponder() {
  if (!canBecomeFirstResponder()) return false;
  auto cur = gFirstResponder.lock();
  if (cur.get() == this) return true;
  if (cur && !cur->resignFirstResponder()) return false;
  gFirstResponder = weak_from_this();
  didBecomeFirstResponder();
  return true;
}

bool Responder::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (!canResignFirstResponder() && !gForcing) return false;
  // Cleared before the hook runs, so didResignFirstResponder already sees isFirstResponder() as
  // false.
  gFirstResponder.reset();
  didResignFirstResponder();
  return true;
}

bool Responder::forceResign(Responder& r) {
  // The earlier value is put back rather than false, so a forced resign nested in another leaves
  // the outer one still forcing.
  bool was = gForcing;
  gForcing = true;
  r.resignFirstResponder();
  gForcing = was;
  return !r.isFirstResponder();
}

bool Responder::isForcingResign() { return gForcing; }

void Responder::touchesBegan_withEvent(const TouchSet& touches, const Event* event) {
  if (auto next = nextResponder()) next->touchesBegan_withEvent(touches, event);
}
void Responder::touchesMoved_withEvent(const TouchSet& touches, const Event* event) {
  if (auto next = nextResponder()) next->touchesMoved_withEvent(touches, event);
}
void Responder::touchesEnded_withEvent(const TouchSet& touches, const Event* event) {
  if (auto next = nextResponder()) next->touchesEnded_withEvent(touches, event);
}
void Responder::touchesCancelled_withEvent(const TouchSet& touches, const Event* event) {
  if (auto next = nextResponder()) next->touchesCancelled_withEvent(touches, event);
}

}  // namespace ui

/*
 * Keeps the record of an options menu: each controller holds its own rectangle, view and presented
 * flag, and one process-wide weak pointer names the controller presented last. Presenting sets
 * both, dismissing clears the flag and, where it is still this controller's, the pointer. The
 * mutex guards that pointer alone, not the controllers' fields.
 */
#include "platform/uikit/DocumentInteractionController.h"

#include <mutex>

#include "platform/foundation/URL.h"
#include "platform/uikit/View.h"

namespace ui {

namespace {
std::mutex& presentedMutex() {
  static std::mutex m;
  return m;
}
std::weak_ptr<DocumentInteractionController>& presentedOne() {
  static std::weak_ptr<DocumentInteractionController> p;
  return p;
}
}  // namespace

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::interactionControllerWithURL(
    const std::string& url) {
  auto parsed = ns::URL::URLWithString(url);
  if (!parsed || !parsed->isFileURL() || parsed->path().empty()) return nullptr;
  return std::make_shared<DocumentInteractionController>(url);
}

bool DocumentInteractionController::presentOptionsMenuFromRect_inView_animated(Rect rect,
                                                                              const std::shared_ptr<View>& view,
                                                                              bool animated) {
  (void)animated;
  // Refused before anything is stored, so an earlier presentation's record stays as it was.
  if (!view || !view->window()) return false;
  presented_ = true;
  menuRect_ = rect;
  menuView_ = view;
  std::lock_guard lock(presentedMutex());
  // Weak, so being presented keeps no controller alive; once its owner lets go,
  // presentedController() gives null.
  presentedOne() = weak_from_this();
  return true;
}

bool DocumentInteractionController::presentOptionsMenuFromView_animated(const std::shared_ptr<View>& view,
                                                                       bool animated) {
  return view && presentOptionsMenuFromRect_inView_animated(view->bounds(), view, animated);
}

void DocumentInteractionController::dismissMenuAnimated(bool animated) {
  (void)animated;
  presented_ = false;
  std::lock_guard lock(presentedMutex());
  // With A presented and then B, dismissing A leaves B as the presented one.
  if (presentedOne().lock().get() == this) presentedOne().reset();
}

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::presentedController() {
  std::lock_guard lock(presentedMutex());
  return presentedOne().lock();
}

}  // namespace ui

/*
 * Answers simple screen questions and shows a short notice, taking its sizes from the
 * application's first window and leaving the blank test to CommonMethod.
 */
#include "common/helpers/UIUTils.h"

#include "common/views/BottomToast.h"
#include "common/signin/CommonMethod.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

namespace {

ui::Size firstWindowSize() {
  auto windows = ui::Application::sharedApplication().windows();
  // front() on an empty list is undefined, so a zero size is answered first.
  if (windows.empty()) return {};
  return windows.front()->bounds().size;
}

}  // namespace

bool UIUTils::isBlankString(const std::optional<std::string>& text) { return CommonMethod::isBlankString(text); }

double UIUTils::getWindowWidth() { return firstWindowSize().width; }
double UIUTils::getWindowHeight() { return firstWindowSize().height; }

void UIUTils::creatTipsView(const std::string& text) {
  showBottomToast(text, BottomToastStyle{firstWindowSize(), false, 2});
}

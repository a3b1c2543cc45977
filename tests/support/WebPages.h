// Screens whose pages run on the real engine: waiting for what a page shows
// (each change of the page is an event), and reading its picture.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Render.h"
#include "platform/uikit/View.h"
#include "platform/webkit/WebView.h"

namespace corvane::test {

// From here on, web views made run their pages in the browser.
inline void runPagesInBrowser() { wk::setPageEngine(wk::PageEngine::Browser); }

inline bool pageShows(const wk::WebView& view, const std::string& text) {
  for (const auto& line : view.automationTexts())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Waits until a line of the page holds the text.
inline void waitForPageText(const wk::WebView& view, const std::string& text) {
  ns::RunLoop::main().runUntil([&] { return pageShows(view, text); });
}

// Pixels of the view's area in the rendered screen that are not the page's
// white background: a page drawn with text has some, an empty frame none.
inline std::size_t inkInside(const ui::ImagePtr& picture, const ui::View& view) {
  const ui::Rect r = view.convertRect_toView(view.bounds(), nullptr);
  const double s = picture->scale();
  std::size_t ink = 0;
  for (int y = static_cast<int>(r.minY() * s); y < static_cast<int>(r.maxY() * s) && y < picture->pixelHeight(); ++y) {
    for (int x = static_cast<int>(r.minX() * s); x < static_cast<int>(r.maxX() * s) && x < picture->pixelWidth(); ++x) {
      const ui::Color c = picture->colorAtPixel(x, y);
      if (c.red() < 0.5 && c.green() < 0.5 && c.blue() < 0.5) ++ink;
    }
  }
  return ink;
}

}  // namespace corvane::test

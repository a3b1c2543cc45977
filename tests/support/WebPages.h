// Screens whose pages run on the real engine: waiting for what a page shows
// (each change of the page is an event), and reading its picture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/security/Certificate.h"
#include "platform/security/Trust.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Render.h"
#include "platform/uikit/View.h"
#include "platform/webkit/WebView.h"
#include "tests/support/TestCertificates.h"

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

// A text as a double-quoted script string.
inline std::string scriptString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Fills a page's two fields by their ids and presses its button, as a person
// would.
inline void submitPageForm(wk::WebView& view, const std::string& firstField, const std::string& first,
                           const std::string& secondField, const std::string& second, const std::string& button) {
  view.evaluateJavaScript_completionHandler(
      "document.getElementById(" + scriptString(firstField) + ").value = " + scriptString(first) +
          "; document.getElementById(" + scriptString(secondField) + ").value = " + scriptString(second) +
          "; document.getElementById(" + scriptString(button) + ").click()",
      nullptr);
}

// Evaluates the script on the page again, one answer after another (each
// an event of the page), until it answers true.
inline void waitForPageCondition(wk::WebView& view, const std::string& script) {
  struct State {
    bool holds = false;
    bool asking = false;
  };
  auto state = std::make_shared<State>();
  ns::RunLoop::main().runUntil([&] {
    if (state->holds) return true;
    if (!state->asking) {
      state->asking = true;
      view.evaluateJavaScript_completionHandler(script, [state](const ns::Value& v, const std::optional<ns::Error>&) {
        state->holds = v == ns::Value(true);
        state->asking = false;
      });
    }
    return false;
  });
}

// Pixels of the view's area in the rendered screen whose colour passes the
// test.
template <typename ColourTest>
std::size_t pixelsInside(const ui::ImagePtr& picture, const ui::View& view, ColourTest&& passes) {
  const ui::Rect r = view.convertRect_toView(view.bounds(), nullptr);
  const double s = picture->scale();
  std::size_t n = 0;
  for (int y = static_cast<int>(r.minY() * s); y < static_cast<int>(r.maxY() * s) && y < picture->pixelHeight(); ++y)
    for (int x = static_cast<int>(r.minX() * s); x < static_cast<int>(r.maxX() * s) && x < picture->pixelWidth(); ++x)
      n += passes(picture->colorAtPixel(x, y)) ? 1 : 0;
  return n;
}

// Pixels of the view's area that are not the page's white background: a
// page drawn with text has some, an empty frame none.
inline std::size_t inkInside(const ui::ImagePtr& picture, const ui::View& view) {
  return pixelsInside(picture, view,
                      [](const ui::Color& c) { return c.red() < 0.5 && c.green() < 0.5 && c.blue() < 0.5; });
}

// The screen as a picture, checked to show the page: written to
// $CORVANE_TEST_PICTURES/<name>.png as well when that is set, for a person
// to look at.
inline ui::ImagePtr screenPictureShowingPage(const ui::View& web, const std::string& name,
                                             std::size_t minimumInk = 100) {
  auto picture = ui::Automation::screenImage();
  EXPECT_TRUE(picture);
  if (!picture) return picture;
  EXPECT_GT(inkInside(picture, web), minimumInk) << "the page is drawn in the web view's frame";
  if (const char* folder = std::getenv("CORVANE_TEST_PICTURES"); folder && *folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    ui::savePNG(picture, (std::filesystem::path(folder) / (name + ".png")).string());
  }
  return picture;
}

// The short test media the browser decodes (testMedia with webm, two
// seconds) plays by itself in the page, and the screen's picture shows the
// frame being played: both of its seconds are red under a grain (with the
// controls' shade), the last one staying when it ends.
inline void expectPlayingTheBrowsersTestMedia(wk::WebView& web, const std::string& pictureName) {
  waitForPageCondition(web, "var m = document.querySelector('video'); !!m && m.currentTime > 0.5");
  auto picture = screenPictureShowingPage(web, pictureName);
  ASSERT_TRUE(picture);
  const auto red = [](const ui::Color& c) {
    return c.red() > 0.25 && c.red() > 2.5 * c.green() && c.red() > 2.5 * c.blue();
  };
  EXPECT_GT(pixelsInside(picture, web, red), 40000u) << "the frame being played is drawn";
}

// The program's "idle" comes back while the page plays its media, which
// goes on playing.
inline void expectIdleWhileTheMediaPlays(wk::WebView& web) {
  ui::Automation::waitUntilIdle();
  EXPECT_FALSE(web.isLoading());
  waitForPageCondition(web, "var m = document.querySelector('video'); !!m && m.currentTime > 0.2");
  ui::Automation::waitUntilIdle();
  waitForPageCondition(web, "!document.querySelector('video').paused");
}

// While it lives, the trust store takes the run-time test CA as an anchor:
// pages of HTTPS test servers load as a trusted site's do.
class TrustedTestCA {
 public:
  TrustedTestCA() : ca_(sec::Certificate::fromPEM(sharedTestCA().certificatePem())) {
    imported_ = ca_ && sec::TrustStore::shared().importAnchor(*ca_);
  }
  ~TrustedTestCA() {
    if (imported_) sec::TrustStore::shared().removeAnchor(*ca_);
  }
  TrustedTestCA(const TrustedTestCA&) = delete;
  TrustedTestCA& operator=(const TrustedTestCA&) = delete;

 private:
  std::optional<sec::Certificate> ca_;
  bool imported_ = false;
};

}  // namespace corvane::test

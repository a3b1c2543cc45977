// A web view's page in the browser (internal to WebView): its target, its
// navigations, the answers to its requests, its messages and dialogs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Image.h"

namespace wk {
class WebView;
struct Navigation;
}  // namespace wk

namespace wk::detail {

struct PageDriver;

std::shared_ptr<PageDriver> makePageDriver(WebView& view);
// The view goes: its target closes, its requests are dropped.
void closePageDriver(const std::shared_ptr<PageDriver>& driver);

// The view has started `navigation` (policy asked, delegate told); the page
// now loads `url`, or `html` with `url` as its base.
// `request`: the view's, whose cache policy and time-out its document is
// asked with.
void driverLoad(PageDriver& driver, const Navigation& navigation, const std::string& url,
                std::optional<std::string> html, std::optional<ns::URLRequest> request = std::nullopt);
void driverStop(PageDriver& driver);
// The page runs the package's scripts ahead of the page that needs them:
// their compiled copies are made when none is kept, and it is handed none.
void driverCompilesAhead(PageDriver& driver);
// Whether a compiled copy of the package's script (a path in the package)
// is kept in the home.
bool compiledCopyKept(const std::string& script);
void driverEvaluate(PageDriver& driver, const std::string& script,
                    std::function<void(const ns::Value&, const std::optional<ns::Error>&)> completion);
// The page scrolls by the offset (false when no page is there to scroll).
bool driverScroll(PageDriver& driver, double dx, double dy);
// The page's renderer is made to end (tests of a dying page).
void driverCrash(PageDriver& driver);

std::string driverTitle(const PageDriver& driver);
ui::ImagePtr driverSnapshot(const PageDriver& driver);
std::optional<std::string> driverVisibleText(const PageDriver& driver);

}  // namespace wk::detail

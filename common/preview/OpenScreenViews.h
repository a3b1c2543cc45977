// The views both generations' document open screens build alike: the
// previewer, the panel that offers a document the previewer cannot show to
// another app, the download's progress bar, the previewer's placeholder
// item, and the bar following the split view's master column.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/URL.h"
#include "platform/uikit/Geometry.h"

class DocRelation;
class NavigationBarCore;
class openSplitScreenChangeCollapsedDelegate;
namespace ql {
class PreviewController;
class PreviewControllerDataSource;
class PreviewControllerDelegate;
}  // namespace ql
namespace ui {
class Button;
class Slider;
class View;
}  // namespace ui

namespace openscreen {

using Localize = std::function<std::string(std::string_view key)>;

// A new previewer at `frame`, growing with its superview, the screen its
// delegate and data source.
std::shared_ptr<ql::PreviewController> makePreviewer(ui::Rect frame,
                                                     std::weak_ptr<ql::PreviewControllerDelegate> delegate,
                                                     std::weak_ptr<ql::PreviewControllerDataSource> dataSource);
// With a split view shown: its collapse button on the bar and its collapse
// changes told to `screen` alone.
void followSplit(NavigationBarCore* bar, std::weak_ptr<openSplitScreenChangeCollapsedDelegate> screen);

struct OtherAppPanel {
  std::shared_ptr<ui::View> panel;
  // "选择其他方式打开", without an action yet.
  std::shared_ptr<ui::Button> button;
};
// The panel below the bar (`barBottom`) over the screen's width, its icon,
// notice and button placed by the screen's view of `viewBounds`.
OtherAppPanel makeOtherAppPanel(double barBottom, ui::Rect viewBounds, const Localize& localize);

// The download's bar at `frame`, showing the progress the record keeps.
std::shared_ptr<ui::Slider> makeDownloadSlider(ui::Rect frame, const DocRelation* relation);

// The previewer's item when it has none: the package's blank picture.
std::optional<ns::URL> placeholderItemURL();

// A phone's screen after a turn, the device's own orientation deciding:
// upright the previewer lies below the bar from (0, 64) and the bar shows;
// any other way (also face up or down) the previewer covers the view (of
// `viewSize`) and the bar is hidden; then the previewer reloads. Answers
// whether the device is upright.
bool followDeviceTurn(NavigationBarCore* bar, ql::PreviewController* previewer, ui::Size viewSize);

// The bar over the whole width with the master column collapsed, else the
// pad's detail width; the close button and the document's name put back.
void relayoutBar(NavigationBarCore& bar, bool collapsed, const std::shared_ptr<ui::Button>& closeButton,
                 const std::string& name);

}  // namespace openscreen

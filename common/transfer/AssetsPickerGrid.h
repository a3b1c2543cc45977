// The album picker's parts as both generations build them: the square grid
// under the bar, the upload strip at its foot, "全选" / "全不选", what a
// selection shows in the bar and on the upload button, and the album list's
// headers. Each screen keeps its own assets, texts and picker; these build
// and fill its parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/transfer/AssetsPickerRules.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Geometry.h"

class NavigationBarCore;
namespace ui {
class Button;
class CollectionView;
class Label;
class TableView;
class View;
}  // namespace ui

namespace assetspicker {

using Localize = std::function<std::string(std::string_view key)>;

// The application's status bar height.
double gridStatusBarHeight();

// A grid of 78-point squares filling the screen below a bar of `barHeight`
// under the status bar, less the tab bar's room at the foot, several items
// selectable, with the footer's room.
std::shared_ptr<ui::CollectionView> makeGridView(double barHeight);

struct UploadStrip {
  std::shared_ptr<ui::View> strip;
  std::shared_ptr<ui::Button> button;  // disabled, no action yet
};
// The translucent strip at the foot of a view of `bounds` (above the home
// indicator under a tall status bar) with the upload button on it.
UploadStrip makeUploadStrip(ui::Rect bounds, const std::string& title);

// Every one of `count` items selected, or with `none` every one deselected.
void selectEveryItem(ui::CollectionView& grid, std::int64_t count, bool none);

struct GridControls {
  std::shared_ptr<NavigationBarCore> bar;
  std::shared_ptr<ui::Button> selectAll;
  std::shared_ptr<ui::Button> selectNotAll;
  std::shared_ptr<ui::Button> upload;
};
struct GridCounts {
  std::int64_t photos = 0, videos = 0, others = 0;
};
// The bar and the upload button for `selectedCount` selected items of the
// given kinds: none selected shows the album's name (showTitle gets no
// text), "全选" and a disabled "上传"; otherwise the selection's title, the
// button that fits and the count on the upload button. Returns whether every
// item is selected.
bool showSelection(const GridControls& controls, const std::vector<AssetKind>& kinds, std::size_t selectedCount,
                   const GridCounts& counts, const Localize& localize,
                   const std::function<void(const std::optional<std::string>& title)>& showTitle);

// ---- the album list

// A line of the list's header: the text in the bounds inset by `margin`,
// centred over up to five lines, then sized to fit.
std::shared_ptr<ui::Label> headerLabel(const ui::Rect& bounds, double margin, const std::string& text, ui::FontPtr font,
                                       ui::Color colour);
// A header over the whole list (of `bounds`) that stops it scrolling.
std::shared_ptr<ui::View> makeListHeader(ui::TableView& list, const ui::Rect& bounds);
// The list's header when the library holds no photo or video: the notice in
// two grey lines about the header's centre.
std::shared_ptr<ui::View> showNoAssetsHeader(ui::TableView& list, const ui::Rect& bounds, const Localize& localize);

}  // namespace assetspicker

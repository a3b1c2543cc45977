// The album picker's grid screen as both generations build it: the square
// grid under the bar, the upload strip at its foot, "全选" / "全不选", and
// what a selection shows in the bar and on the upload button. Each screen
// keeps its own assets, texts and picker; these build and fill its parts.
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
#include "platform/uikit/Geometry.h"

class NavigationBarCore;
namespace ui {
class Button;
class CollectionView;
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

}  // namespace assetspicker

// The sideways strip and the bar of both generations' picture galleries:
// pages 20 points apart with the gap off screen, the "n of m" title, and a
// tap toggling the bar and the status bar, and the long press's offer to
// save the picture.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/uikit/Geometry.h"

class NavigationBarCore;
class SingleAlertViewCore;
namespace ui {
class Button;
class IndexPath;
class CollectionView;
class CollectionViewFlowLayout;
class ViewController;
}  // namespace ui

namespace gallery {

// "3 of 5 name" for the page at index 2 of five.
std::string pageTitle(std::size_t index, std::size_t count, const std::string& name);

// The screen's size.
ui::Size screenSize();

struct Strip {
  std::shared_ptr<ui::CollectionViewFlowLayout> layout;
  std::shared_ptr<ui::CollectionView> view;
};
// A paging strip of pages of that size, placed at x = -10 and 20 points
// wider than a page, without scroll indicators.
Strip makeStrip(ui::Size page);
// The strip laid out again for pages of that size.
void layoutStrip(const Strip& strip, ui::Size page);
// The strip scrolled to the page at `index`.
void showPage(ui::CollectionView& strip, std::size_t index);
// The page the strip has come to rest on.
std::size_t restingPage(const ui::CollectionView& strip);
// Every visible page back at zoom 1.
void unzoomVisiblePages(ui::CollectionView& strip);
// The page at `index` reloaded and scrolled to, when it is visible.
void reloadVisiblePage(ui::CollectionView& strip, std::size_t index);
// The item at `path` reloaded and the strip scrolled to the page at `index`.
void reloadAndShowPage(ui::CollectionView& strip, const ui::IndexPath& path, std::size_t index);

// The bar when the split view's master column comes (`collapsed` NO) or
// goes: the pad's detail width or the whole width, the close button put
// back and `retitle` called.
void relayoutBarForCollapse(NavigationBarCore& bar, bool collapsed, const std::shared_ptr<ui::Button>& closeButton,
                            const std::function<void()>& retitle);

// A single tap: the bar's visibility toggled, the status bar following it
// while the pages are full width. On a phone a hidden bar of another width
// (the device turned meanwhile) is laid out again first and `retitle` called.
void toggleBars(NavigationBarCore& bar, double pageWidth, const std::function<void()>& retitle);
// The bar's place in a turned phone: width W, its content below the status bar.
void relayoutBarForWidth(NavigationBarCore& bar);

// The device turned (its own orientation decides): upright, the status bar
// follows the bar's visibility; on a phone the bar takes the screen's width
// (at the top upright, below the status bar otherwise; `retitle` called when
// its width changed), the pages the screen's size and the strip its frame,
// and each visible page is handed to `reload` on the next turn of the main
// queue. A pad does nothing more.
void followDeviceTurn(NavigationBarCore* bar, const Strip& strip, const std::function<void()>& retitle,
                      std::function<void(const ui::IndexPath&)> reload);

// A long press: "保存到本地相册" offered in an action sheet from the tab bar
// (the store's tab bar controller when it shows) on a phone, in an alert on
// a pad, either on the next turn; `save` runs when it is chosen.
void offerAlbumSaving(const std::shared_ptr<SingleAlertViewCore>& alerts,
                      const std::function<std::string(std::string_view key)>& localize,
                      std::function<std::shared_ptr<ui::ViewController>()> tabBarController, std::function<void()> save);

}  // namespace gallery

// What the pull-down sort and view menus of both generations share: the
// stored choices ("sortMethod", "viewMode", texts "0"/"1", read by every
// folder screen of either browser), the overlay the menu opens (a strip
// over the bars, the dimming below them, the panel under the navigation
// bar), its rows with their marks, the separators and the closing.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/View.h"

namespace pulldownmenu {

inline constexpr double kRowHeight = 50;
inline constexpr double kAnimation = 0.2;
// The folder menu's rows are tagged 2000 + their place.
inline constexpr std::int64_t kFolderRowTag = 2000;

inline std::shared_ptr<ns::UserDefaults> defaults() { return ns::UserDefaults::standardUserDefaults(); }
// Newest first only for "1"; anything else, or nothing, is by name.
inline bool sortedByTime() { return defaults()->stringForKey("sortMethod").value_or("") == "1"; }
// The grid when the stored text reads as a number other than 0.
inline bool gridViewMode() { return defaults()->objectForKey("viewMode").integerValue() != 0; }
inline void storeSortMethod(bool byTime) { defaults()->setObject_forKey(ns::Value(byTime ? "1" : "0"), "sortMethod"); }
inline void storeViewMode(bool grid) { defaults()->setObject_forKey(ns::Value(grid ? "1" : "0"), "viewMode"); }

struct Overlay {
  std::shared_ptr<ui::Button> clearView;
  std::shared_ptr<ui::Button> grayView;
  std::shared_ptr<ui::View> whiteView;
};

// Under the status bar and a standard navigation bar.
inline double menuTop() {
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}
// The pad's menu covers the master pane only.
inline double menuWidth() { return ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width(); }

// Puts the clear strip over the bars, the dimming below them and a panel one
// point tall into the view; the dimming fades to 0.2 and the panel grows to
// panelHeight in 0.2 s, then rowsWhenOpen runs. A tap on the strip or the
// dimming calls close on the menu.
template <class Menu>
Overlay openOverlay(const std::shared_ptr<ui::View>& view, double panelHeight, const std::shared_ptr<Menu>& menu,
                    void (Menu::*close)(), std::function<void()> rowsWhenOpen) {
  const double T = menuTop();
  const double H = ui::Screen::mainScreen().bounds().height();
  const double W = menuWidth();
  const double P = ui::isPad() ? 319 : W;
  Overlay parts;
  parts.clearView = ui::Button::buttonWithType(ui::ButtonType::Custom);
  parts.clearView->setFrame(ui::RectMake(0, 0, W, T));
  parts.clearView->setBackgroundColor(ui::Color::clearColor());
  parts.grayView = ui::Button::buttonWithType(ui::ButtonType::Custom);
  parts.grayView->setFrame(ui::RectMake(0, T, W, H - T));
  parts.grayView->setBackgroundColor(ui::Color::blackColor());
  parts.grayView->setAlpha(0);
  for (const auto& closer : {parts.clearView, parts.grayView})
    closer->addTarget_action_forControlEvents(menu, close, ui::ControlEvents::TouchUpInside, "removePullDownView");
  parts.whiteView = ui::View::create(ui::RectMake(1, T, P, 1));
  parts.whiteView->setBackgroundColor(ui::Color::whiteColor());
  parts.whiteView->setClipsToBounds(true);
  if (view) {
    view->addSubview(parts.clearView);
    view->addSubview(parts.grayView);
    view->addSubview(parts.whiteView);
  }
  std::weak_ptr<ui::Button> dimming = parts.grayView;
  ui::View::animateWithDuration_animations(kAnimation, [dimming] {
    if (auto g = dimming.lock()) g->setAlpha(0.2);
  });
  std::weak_ptr<ui::View> panel = parts.whiteView;
  ui::View::animateWithDuration_animations_completion(
      kAnimation,
      [panel, T, P, panelHeight] {
        if (auto p = panel.lock()) p->setFrame(ui::RectMake(1, T, P, panelHeight));
      },
      [rows = std::move(rowsWhenOpen)](bool) { rows(); });
  return parts;
}

// A row of the panel at its place, 50 points tall. A marked row has its
// title in the theme colour and the "selected_pull" mark, tinted, to the
// right of the title; the other rows are dark grey without a mark.
inline std::shared_ptr<ui::Button> addRow(const std::shared_ptr<ui::View>& panel, std::size_t index,
                                          const std::string& title, bool marked, std::int64_t tag) {
  static const ui::Color kUnmarked{51 / 255.0, 51 / 255.0, 51 / 255.0, 1};
  auto row = ui::Button::buttonWithType(ui::ButtonType::Custom);
  row->setFrame(ui::RectMake(0, kRowHeight * static_cast<double>(index), panel->frame().width(), kRowHeight));
  row->titleLabel()->setFont(ui::Font::systemFontOfSize(17));
  row->imageView()->setTintColor(PXDMainColor());
  row->setTitle_forState(title, ui::ControlState::Normal);
  if (tag) row->setTag(tag);
  if (marked) {
    row->setTitleColor_forState(PXDMainColor(), ui::ControlState::Normal);
    if (auto mark = imageForScreenScale("selected_pull")) {
      row->setImage_forState(mark->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate),
                             ui::ControlState::Normal);
      const double t = ui::sizeWithFont(title, row->titleLabel()->font()).width;
      const double m = mark->size().width;
      row->setImageEdgeInsets({0, t + 20, 0, -(t + 20)});
      row->setTitleEdgeInsets({0, -m / 2, 0, m / 2});
    }
  } else {
    row->setTitleColor_forState(kUnmarked, ui::ControlState::Normal);
  }
  panel->addSubview(row);
  return row;
}

// Hairlines above the two groups of a four-row panel.
inline void addSeparators(const std::shared_ptr<ui::View>& panel) {
  static const ui::Color kLine{214 / 255.0, 214 / 255.0, 214 / 255.0, 1};
  for (double y : {0.0, 2 * kRowHeight}) {
    auto line = ui::View::create(ui::RectMake(0, y, panel->frame().width(), 1 / ui::Screen::mainScreen().scale()));
    line->setBackgroundColor(kLine);
    panel->addSubview(line);
  }
}

// The rows leave at once; the panel collapses and the strip and dimming
// fade in 0.2 s, then all three leave the screen and closed runs.
inline void closeOverlay(const Overlay& parts, std::initializer_list<std::shared_ptr<ui::Button>> rows,
                         std::function<void()> closed) {
  for (const auto& row : rows)
    if (row) row->removeFromSuperview();
  std::weak_ptr<ui::View> panel = parts.whiteView;
  std::weak_ptr<ui::Button> dimming = parts.grayView;
  std::weak_ptr<ui::Button> strip = parts.clearView;
  ui::View::animateWithDuration_animations_completion(
      kAnimation,
      [panel, dimming, strip] {
        if (auto p = panel.lock()) {
          ui::Rect f = p->frame();
          p->setFrame(ui::RectMake(f.minX(), f.minY(), f.width(), 0));
        }
        if (auto g = dimming.lock()) g->setAlpha(0);
        if (auto c = strip.lock()) c->setAlpha(0);
      },
      [panel, dimming, strip, done = std::move(closed)](bool) {
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{panel.lock(), dimming.lock(), strip.lock()})
          if (v) v->removeFromSuperview();
        done();
      });
}

}  // namespace pulldownmenu

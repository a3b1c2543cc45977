// A tool bar: its items' views in a row; flexible spaces share what is left.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/View.h"

namespace ui {

enum class ToolbarPosition { Any = 0, Bottom = 1, Top = 3 };

class ToolBar : public View {
 public:
  ToolBar();
  explicit ToolBar(Rect frame);
  static std::shared_ptr<ToolBar> create(Rect frame = {}) { return std::make_shared<ToolBar>(frame); }

  const std::vector<BarButtonItemPtr>& items() const { return items_; }
  void setItems_animated(std::vector<BarButtonItemPtr> items, bool animated);
  void setItems(std::vector<BarButtonItemPtr> items) { setItems_animated(std::move(items), false); }
  BarStyle barStyle() const { return barStyle_; }
  // Only stores the value; no layout is marked.
  void setBarStyle(BarStyle s) { barStyle_ = s; }
  std::optional<Color> barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<Color> c) { barTintColor_ = c; }
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool v) { translucent_ = v; }
  void setBackgroundImage_forToolbarPosition_barMetrics(ImagePtr image, ToolbarPosition position, BarMetrics metrics);
  ImagePtr backgroundImageForToolbarPosition_barMetrics(ToolbarPosition position, BarMetrics metrics) const;
  // One image serves all positions, so the last call wins whichever position it names.
  void setShadowImage_forToolbarPosition(ImagePtr image, ToolbarPosition position) { shadowImage_ = std::move(image); (void)position; }

  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;

 private:
  std::vector<BarButtonItemPtr> items_;
  // The views put into the tree by the last build. They are kept apart from items_ because items_
  // may already hold the new list when the old views have to be taken out.
  std::vector<std::shared_ptr<View>> shown_;
  BarStyle barStyle_ = BarStyle::Default;
  std::optional<Color> barTintColor_;
  bool translucent_ = true;
  // Keyed by position * 4 + metrics; the enum's numeric values are therefore part of the key.
  std::map<int, ImagePtr> backgroundImages_;
  ImagePtr shadowImage_;
  // Starts with all bits set, so the first layout builds the views unless the stamp happens to be
  // that very value.
  std::uint64_t builtGeneration_ = static_cast<std::uint64_t>(-1);
};

}  // namespace ui

// The bottom tool bar of the multi-selection modes, flush with the bottom of
// the screen: its own 0.95 white below a platform tool bar that is always 49
// high. PXDCustomToolBar (new) and KMCustomToolBar (old) are the same bar.
#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/ToolBar.h"
#include "platform/uikit/View.h"

class CustomToolBarCore : public ui::View {
 public:
  static constexpr double kToolBarHeight = 49;

  double width() const { return width_; }
  void setWidth(double w) { width_ = w; }
  double height() const { return height_; }
  void setHeight(double h) { height_ = h; }
  std::shared_ptr<ui::ToolBar> toolBar() const { return toolBar_; }
  void setToolBar(std::shared_ptr<ui::ToolBar> t) { toolBar_ = std::move(t); }

  // The first call makes the platform tool bar (stored width, 49 high) and
  // adds it; every call gives it the items.
  void setItems(const std::vector<ui::BarButtonItemPtr>& items);

 protected:
  CustomToolBarCore(double width, double height);

 private:
  double width_;
  double height_;
  std::shared_ptr<ui::ToolBar> toolBar_;
};

class PXDCustomToolBar : public CustomToolBarCore {
 public:
  PXDCustomToolBar(double width, double height) : CustomToolBarCore(width, height) {}
  static std::shared_ptr<PXDCustomToolBar> initWithWidth_Height(double width, double height) {
    return std::make_shared<PXDCustomToolBar>(width, height);
  }
};

class KMCustomToolBar : public CustomToolBarCore {
 public:
  KMCustomToolBar(double width, double height) : CustomToolBarCore(width, height) {}
  static std::shared_ptr<KMCustomToolBar> initWithWidth_Height(double width, double height) {
    return std::make_shared<KMCustomToolBar>(width, height);
  }
};

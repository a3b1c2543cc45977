/*
 * Pins a bar to the bottom edge of the main screen at construction; a width stored later reaches
 * only an inner tool bar that setItems has not made yet.
 */
#include "common/views/PXDCustomToolBar.h"

#include "platform/uikit/Screen.h"

CustomToolBarCore::CustomToolBarCore(double width, double height) : width_(width), height_(height) {
  setFrame(ui::RectMake(0, ui::Screen::mainScreen().bounds().height() - height, width, height));
  setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
}

void CustomToolBarCore::setItems(const std::vector<ui::BarButtonItemPtr>& items) {
  if (!toolBar_) {
    toolBar_ = ui::ToolBar::create(ui::RectMake(0, 0, width_, kToolBarHeight));
    addSubview(toolBar_);
  }
  toolBar_->setItems(items);
}

#include "common/views/openInsetsTextField.h"

ui::Rect openInsetsTextField::textRectForBounds(ui::Rect bounds) const {
  return ui::insetRect(bounds, ui::EdgeInsetsMake(0, kInset, 0, kInset));
}

ui::Rect openInsetsTextField::editingRectForBounds(ui::Rect bounds) const {
  return ui::insetRect(bounds, ui::EdgeInsetsMake(0, kInset, 0, kInset));
}

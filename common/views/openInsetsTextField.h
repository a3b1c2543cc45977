// A text field whose text sits 20 points in from its left and right edges.
#pragma once

#include <memory>

#include "platform/uikit/TextField.h"

class openInsetsTextField : public ui::TextField {
 public:
  static constexpr double kInset = 20;
  using ui::TextField::TextField;
  static std::shared_ptr<openInsetsTextField> create(ui::Rect frame = {}) {
    return std::make_shared<openInsetsTextField>(frame);
  }
  ui::Rect textRectForBounds(ui::Rect bounds) const override;
  ui::Rect editingRectForBounds(ui::Rect bounds) const override;
};

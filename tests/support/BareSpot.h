// Where a finger on a view touches the view itself and nothing on it: the
// first point, row by row from the top, of a grid over the view (in its own
// coordinates) where the view is what a finger there touches. A person taps
// "outside the fields" there; the view's middle may well be a field.
#pragma once

#include <gtest/gtest.h>

#include "platform/uikit/Automation.h"
#include "platform/uikit/View.h"

namespace corvane::test {

inline ui::Point bareSpotOf(const ui::ViewPtr& view) {
  const ui::Rect b = view->bounds();
  for (int row = 1; row < 40; ++row)
    for (int column = 1; column < 20; ++column) {
      const ui::Point p{b.minX() + b.width() * column / 20, b.minY() + b.height() * row / 40};
      if (ui::Automation::viewAtScreenPoint(view->convertPoint_toView(p, nullptr)) == view) return p;
    }
  ADD_FAILURE() << "no spot of the view is bare";
  return {b.midX(), b.midY()};
}

}  // namespace corvane::test

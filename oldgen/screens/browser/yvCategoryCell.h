// The old generation's list row. So far only what the data store reads: its
// left image view (the type icon 32 by 32 at 18, 18, or a thumbnail).
#pragma once

#include <string>

#include "common/openSwipeTableViewCell.h"

class yvCategoryCell : public openSwipeTableViewCell {
 public:
  using openSwipeTableViewCell::openSwipeTableViewCell;
  std::string className() const override { return "yvCategoryCell"; }
};

// A row of the album list: the group's poster, name and count under the
// picker's filter.
#pragma once

#include <memory>
#include <string>

#include "platform/photos/AssetsLibrary.h"
#include "platform/uikit/TableViewCell.h"

class KMAssetsGroupViewCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  std::string className() const override { return "KMAssetsGroupViewCell"; }

  ph::AssetsGroupPtr assetsGroup() const { return assetsGroup_; }
  void bind(const ph::AssetsGroupPtr& group);

 private:
  ph::AssetsGroupPtr assetsGroup_;
};

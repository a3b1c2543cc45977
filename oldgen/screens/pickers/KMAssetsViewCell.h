// A square of the asset grid: the asset's thumbnail, for a video the dark
// band with its duration and icon, the selection veil and check mark, all
// drawn by the cell itself.
#pragma once

#include <memory>
#include <string>

#include "platform/photos/AssetsLibrary.h"
#include "platform/uikit/CollectionView.h"

class KMAssetsViewCell : public ui::CollectionViewCell {
 public:
  KMAssetsViewCell();
  std::string className() const override { return "KMAssetsViewCell"; }

  ph::LibraryAssetPtr asset() const { return asset_; }
  ui::ImagePtr image() const { return image_; }
  // The asset's type text.
  const std::string& type() const { return type_; }
  // The duration text.
  const std::string& title() const { return title_; }

  void bind(const ph::LibraryAssetPtr& asset);
  void setSelected(bool selected) override;
  void drawContent(ui::GraphicsContext& context) const override;

 private:
  ph::LibraryAssetPtr asset_;
  ui::ImagePtr image_;
  std::string type_;
  std::string title_;
};

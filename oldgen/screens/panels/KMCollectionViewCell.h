// The old generation's grid cell. So far only what the data store reads:
// its main image view (the icon or thumbnail, a square of the cell's width).
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/CollectionView.h"
#include "platform/uikit/ImageView.h"

class KMCollectionViewCell : public ui::CollectionViewCell {
 public:
  explicit KMCollectionViewCell(ui::Rect frame);
  static std::shared_ptr<KMCollectionViewCell> initWithFrame(ui::Rect frame);

  std::shared_ptr<ui::ImageView> mainImageView() const { return mainImageView_; }
  std::string className() const override { return "KMCollectionViewCell"; }

 private:
  std::shared_ptr<ui::ImageView> mainImageView_;
};

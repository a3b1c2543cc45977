#include "oldgen/screens/panels/KMCollectionViewCell.h"

KMCollectionViewCell::KMCollectionViewCell(ui::Rect frame) : ui::CollectionViewCell(frame) {}

std::shared_ptr<KMCollectionViewCell> KMCollectionViewCell::initWithFrame(ui::Rect frame) {
  auto cell = std::make_shared<KMCollectionViewCell>(frame);
  const double w = frame.width();
  cell->mainImageView_ = std::make_shared<ui::ImageView>(ui::RectMake(0, 0, w, w));
  cell->mainImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  cell->contentView()->addSubview(cell->mainImageView_);
  return cell;
}

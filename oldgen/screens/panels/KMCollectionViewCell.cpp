#include "oldgen/screens/panels/KMCollectionViewCell.h"

#include <algorithm>

#include "common/ScreenPicturesAndColours.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/RowTexts.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/Font.h"

KMCollectionViewCell::KMCollectionViewCell(ui::Rect frame) : ui::CollectionViewCell(frame) {}

std::shared_ptr<KMCollectionViewCell> KMCollectionViewCell::initWithFrame(ui::Rect frame) {
  auto cell = std::make_shared<KMCollectionViewCell>(frame);
  cell->setBackgroundColor(ui::Color::whiteColor());
  cell->mainImageView_ = std::make_shared<ui::ImageView>(ui::RectMake(0, 0, frame.width(), frame.width()));
  cell->mainImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  cell->mainImageView_->setUserInteractionEnabled(false);

  cell->mainLabel_ = ui::Label::create(ui::RectMake(0, 0, frame.width(), kNameHeight));
  cell->mainLabel_->setFont(ui::Font::systemFontOfSize(13));
  cell->mainLabel_->setNumberOfLines(1);
  cell->mainLabel_->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  cell->mainLabel_->setTextAlignment(ui::TextAlignment::Center);
  cell->mainLabel_->setUserInteractionEnabled(false);

  cell->statusButton_ = ui::Button::create(ui::RectMake(4, 4, 18, 18));
  cell->statusButton_->setImage_forState(imageNamedForScreenScale("没有选中"), ui::ControlState::Normal);
  cell->statusButton_->setImage_forState(imageNamedForScreenScale("选中"), ui::ControlState::Selected);
  cell->statusButton_->setHidden(true);
  cell->statusButton_->setUserInteractionEnabled(false);

  cell->tipButton_ = ui::Button::create(ui::RectMake(0, 0, 12, 12));
  cell->tipButton_->setImage_forState(imageNamedForScreenScale("标志_big"), ui::ControlState::Normal);
  cell->tipButton_->setHidden(true);
  cell->tipButton_->setUserInteractionEnabled(false);

  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{cell->mainImageView_, cell->mainLabel_,
                                                                         cell->statusButton_, cell->tipButton_})
    cell->contentView()->addSubview(v);
  cell->layoutSubviews();
  return cell;
}

void KMCollectionViewCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  const double w = bounds().width(), h = bounds().height();
  // The name keeps its line at the bottom; the icon takes the square above.
  const double side = std::max(0.0, std::min(w, h - kNameHeight));
  if (mainImageView_) mainImageView_->setFrame(ui::RectMake((w - side) / 2, 0, side, side));
  if (mainLabel_) mainLabel_->setFrame(ui::RectMake(2, h - kNameHeight, w - 4, kNameHeight));
  if (tipButton_) tipButton_->setFrame(ui::RectMake((w + side) / 2 - 14, side - 14, 12, 12));
}

void KMCollectionViewCell::setCellWithObject(const std::shared_ptr<DocRelation>& relation) {
  const std::string name = browser::nameOf(relation);
  mainLabel_->setText(rowtexts::nameWithoutLineBreaks(name));
  auto store = KMData::sharedInstance();
  mainImageView_->setImage(rowtexts::typeIcon(name, browser::dataSizeOf(relation) == -1, [&store](std::string_view extension) {
    return store->iconForBigType(extension);
  }));
}

void KMCollectionViewCell::setSelectedStatus(bool selected) { statusButton_->setSelected(selected); }

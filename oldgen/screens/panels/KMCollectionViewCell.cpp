#include "oldgen/screens/panels/KMCollectionViewCell.h"

#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/RowTexts.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace {

constexpr double kStatusSide = 27;
constexpr double kTipSide = 18;

// One device pixel in points.
double gridCellPixel() { return 1 / ui::Screen::mainScreen().scale(); }

}  // namespace

KMCollectionViewCell::KMCollectionViewCell(ui::Rect frame)
    : ui::CollectionViewCell(frame), cellWidth_(frame.width()), cellHeight_(frame.height()) {}

std::shared_ptr<KMCollectionViewCell> KMCollectionViewCell::initWithFrame(ui::Rect frame) {
  auto cell = std::make_shared<KMCollectionViewCell>(frame);
  const double c = cell->cellWidth_, p = gridCellPixel();
  cell->setBackgroundColor(ui::Color::whiteColor());
  cell->mainImageView_ = std::make_shared<ui::ImageView>(ui::RectMake(0, 0, c, c));
  cell->mainImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  cell->mainImageView_->setUserInteractionEnabled(false);

  cell->mainLabel_ = ui::Label::create(ui::RectMake(0, c, c, 40));
  cell->mainLabel_->setFont(ui::Font::systemFontOfSize(kNameFontSize));
  cell->mainLabel_->setNumberOfLines(2);
  cell->mainLabel_->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  cell->mainLabel_->setTextAlignment(ui::TextAlignment::Center);
  cell->mainLabel_->setTextColor(ui::Color{0.2, 0.2, 0.2, 1});
  cell->mainLabel_->setUserInteractionEnabled(false);

  cell->statusButton_ = ui::Button::create(ui::RectMake(c - 22 - 5 - p, c - 22 - 5 - 40 - p, kStatusSide, kStatusSide));
  cell->statusButton_->setImage_forState(imageNamedForScreenScale("没有选中"), ui::ControlState::Normal);
  cell->statusButton_->setImage_forState(imageNamedForScreenScale("选中"), ui::ControlState::Selected);
  cell->statusButton_->setHidden(true);
  cell->statusButton_->setUserInteractionEnabled(false);

  cell->tipButton_ = ui::Button::create(ui::RectMake(c - kTipSide - p, c - kTipSide - p, kTipSide, kTipSide));
  cell->tipButton_->setImage_forState(imageNamedForScreenScale("标志_big"), ui::ControlState::Normal);
  cell->tipButton_->setHidden(true);
  cell->tipButton_->setUserInteractionEnabled(false);

  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{cell->mainImageView_, cell->mainLabel_,
                                                                         cell->statusButton_, cell->tipButton_})
    cell->contentView()->addSubview(v);
  return cell;
}

void KMCollectionViewCell::setCellWithObject(const std::shared_ptr<DocRelation>& relation) {
  const std::string name = browser::nameOf(relation);
  const std::string shown = rowtexts::shownName(name);
  const auto font = ui::Font::systemFontOfSize(kNameFontSize);
  const double labelHeight = ui::sizeWithFont(shown, font).width > mainLabel_->frame().width() ? 40 : 20;
  const bool folder = browser::dataSizeOf(relation) == -1;
  const double c = cellWidth_, p = gridCellPixel();
  const double room = folder ? kFolderNameRoom : 0;
  mainLabel_->setFrame(ui::RectMake(0, c - room, c, labelHeight));
  mainImageView_->setFrame(ui::RectMake(0, 0, c, c - room));
  statusButton_->setFrame(ui::RectMake(c - kStatusSide - p, c - kStatusSide - room - p, kStatusSide, kStatusSide));
  auto store = KMData::sharedInstance();
  mainImageView_->setImage(rowtexts::typeIcon(name, folder, [&store](std::string_view extension) {
    return store->iconForBigType(extension);
  }));
  mainLabel_->setFont(font);
  mainLabel_->setText(shown);
}

void KMCollectionViewCell::setSelectedStatus(bool selected) { statusButton_->setSelected(selected); }

/*
 * Builds a grid cell's subviews once from its frame and refills them from three kinds of record.
 * The static makers create the cell and build its views; those for recycle and recent records also
 * store the flag and run the filler. Each filler takes the time from its own kind of record and
 * hands name and size to showEntry, which settles icon and layout. That step relies on a media
 * flag the icon lookup leaves in the shared PXDData. Taps on the option button pass through
 * configBtn to a weakly held delegate.
 */
#include "PXDController/PXD_DocumentModule/PXDCollectionViewCell.h"

#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/Font.h"

namespace {

// Scales a 0 to 255 level to the 0 to 1 range of an opaque colour: 155 gives about 0.61.
ui::Color gridGrey(double level) { return ui::Color(level / 255, level / 255, level / 255, 1); }

}  // namespace

// The view pointers stay null until build runs, and the fillers use them unchecked, so obtain
// cells through initWithFrame or the other makers.
PXDCollectionViewCell::PXDCollectionViewCell(ui::Rect frame)
    : ui::CollectionViewCell(frame), cellWidth_(frame.width()), cellHeight_(frame.height()) {}

std::shared_ptr<PXDCollectionViewCell> PXDCollectionViewCell::initWithFrame(ui::Rect frame) {
  auto cell = std::make_shared<PXDCollectionViewCell>(frame);
  // Kept out of the constructor because build hands the cell itself, as a shared pointer, to the
  // button as its target, which needs an owner to exist already.
  cell->build();
  return cell;
}

void PXDCollectionViewCell::build() {
  // Only the option button depends on the height. In a 100 by 140 frame the image covers y 0 to
  // 100, the name 100 to 120 and the time 120 to 140, while the button starts at x 60, y 116.
  const double w = cellWidth_, h = cellHeight_;
  setBackgroundColor(ui::Color::whiteColor());
  auto content = contentView();

  mainImageView_ = std::make_shared<ui::ImageView>(ui::RectMake(0, 0, w, w));
  mainImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  // Views that take no touches let a tap through to the cell; only the option button handles its
  // own.
  mainImageView_->setUserInteractionEnabled(false);

  mainLabel_ = ui::Label::create(ui::RectMake(6, w, w - 12, 20));
  mainLabel_->setFont(ui::Font::systemFontOfSize(14));
  mainLabel_->setNumberOfLines(1);
  mainLabel_->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
  mainLabel_->setTextAlignment(ui::TextAlignment::Left);
  mainLabel_->setTextColor(gridGrey(80));
  mainLabel_->setUserInteractionEnabled(false);

  mainTimeLabel_ = ui::Label::create(ui::RectMake(6, mainLabel_->frame().maxY(), w - 12, 20));
  mainTimeLabel_->setFont(ui::Font::systemFontOfSize(10));
  mainTimeLabel_->setNumberOfLines(1);
  mainTimeLabel_->setTextAlignment(ui::TextAlignment::Left);
  mainTimeLabel_->setTextColor(gridGrey(155));
  mainTimeLabel_->setUserInteractionEnabled(false);

  statusButton_ = ui::Button::create(ui::RectMake(6, 6, 16, 16));
  statusButton_->setImage_forState(imageForScreenScale("没有选中"), ui::ControlState::Normal);
  statusButton_->setImage_forState(imageForScreenScale("选中"), ui::ControlState::Selected);
  // setSelectedStatus changes the picture but not the visibility, so a screen that wants the mark
  // must also unhide it.
  statusButton_->setHidden(true);
  statusButton_->setUserInteractionEnabled(false);

  tipButton_ = ui::Button::create(ui::RectMake(w - 20, w - 20, 12, 12));
  tipButton_->setImage_forState(imageForScreenScale("标志_big"), ui::ControlState::Normal);
  tipButton_->setHidden(true);
  tipButton_->setUserInteractionEnabled(false);

  rightBgBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  rightBgBtn_->setFrame(ui::RectMake(w - 40, h - 24, 40, 20));
  rightBgBtn_->setImage_forState(imageForScreenScale("更多"), ui::ControlState::Normal);
  // The same picture serves both states, so the toggling in configBtn does not show.
  rightBgBtn_->setImage_forState(imageForScreenScale("更多"), ui::ControlState::Selected);
  rightBgBtn_->setTag(kOptionButtonTag);
  rightBgBtn_->setExclusiveTouch(true);
  rightBgBtn_->addTarget_action_forControlEvents(sharedAs<PXDCollectionViewCell>(), &PXDCollectionViewCell::configBtn,
                                                 ui::ControlEvents::TouchUpInside, "configBtn:");

  // Later subviews lie on top, so the image view goes first; otherwise a full-square picture would
  // cover the two marks.
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
           mainImageView_, mainLabel_, mainTimeLabel_, statusButton_, tipButton_, rightBgBtn_})
    content->addSubview(v);
}

template <class Record>
std::shared_ptr<PXDCollectionViewCell> PXDCollectionViewCell::initFilled(
    const std::shared_ptr<Record>& record, const std::string& stateFlag, ui::Rect frame,
    void (PXDCollectionViewCell::*fill)(const std::shared_ptr<Record>&)) {
  // The member pointer chooses the filler, so both makers share one order: views, then flag, then
  // fill.
  auto cell = initWithFrame(frame);
  cell->propertyFlag_ = stateFlag;
  ((*cell).*fill)(record);
  return cell;
}

std::shared_ptr<PXDCollectionViewCell> PXDCollectionViewCell::initCollectionViewCellWithRecycleObject_stateFlag_frame(
    const std::shared_ptr<DocRecycle>& record, const std::string& stateFlag, ui::Rect frame) {
  return initFilled(record, stateFlag, frame, &PXDCollectionViewCell::setRecycleCellInfoInCollectionView);
}

std::shared_ptr<PXDCollectionViewCell> PXDCollectionViewCell::initCollectionViewCellWithRecentObject_stateFlag_frame(
    const std::shared_ptr<History>& record, const std::string& stateFlag, ui::Rect frame) {
  return initFilled(record, stateFlag, frame, &PXDCollectionViewCell::setRecentCellInfoInCollectionView);
}

std::string PXDCollectionViewCell::documentIdentifier() { return "KMCollectionViewCell"; }
std::string PXDCollectionViewCell::recycleIdentifier() { return "recycleCollectionViewCell"; }
std::string PXDCollectionViewCell::recentIdentifier() { return "recentCollectionViewCell"; }

void PXDCollectionViewCell::showEntry(const std::string& name, std::int64_t dataSize, bool fullSquareForMedia) {
  const double w = cellWidth_;
  mainLabel_->setText(pxddocument::shownName(name));
  // A size of -1 marks a folder. The fillers pass 0 for a missing size, so such an entry is drawn
  // as a file.
  const bool folder = dataSize == -1;
  // Must come before isMedia is read below: the big icon lookup sets that flag for this name, and
  // another lookup in between would replace it.
  mainImageView_->setImage(pxddocument::typeIcon(name, folder, true));
  const bool fullSquare = !folder && fullSquareForMedia && PXDData::sharedInstance()->isMedia();
  // Set on every fill, since a reused cell may still have the other kind's frame. At width 100 the
  // small icon sits at (100 - 54) / 2 = 23 from the left and top.
  mainImageView_->setFrame(fullSquare ? ui::RectMake(0, 0, w, w)
                                      : ui::RectMake((w - kIconSide) / 2, (w - kIconSide) / 2, kIconSide, kIconSide));
}

// Also restores frames, fonts and the time colour, undoing changes made through the accessors and
// picking up a new cellWidth. Marks and option button are left alone.
void PXDCollectionViewCell::setCellWithObject(const std::shared_ptr<DocRelation>& relation) {
  const double w = cellWidth_;
  auto detail = relation ? relation->docDetail() : nullptr;
  mainLabel_->setFrame(ui::RectMake(6, w, w - 12, 20));
  mainLabel_->setFont(ui::Font::systemFontOfSize(14));
  mainTimeLabel_->setFrame(ui::RectMake(6, w + 20, w - 12, 20));
  mainTimeLabel_->setFont(ui::Font::systemFontOfSize(10));
  mainTimeLabel_->setTextColor(gridGrey(155));
  statusButton_->setFrame(ui::RectMake(6, 6, 16, 16));
  std::optional<ns::Date> time;
  // The modified date wins and client_mtime stands in for it; with neither, the time line becomes
  // empty.
  if (detail) time = detail->modified() ? detail->modified() : detail->client_mtime();
  mainTimeLabel_->setText(pxddocument::dateText(time));
  showEntry(detail ? detail->docName().value_or("") : "", detail ? detail->dataSize().value_or(0) : 0, true);
}

void PXDCollectionViewCell::setRecycleCellInfoInCollectionView(const std::shared_ptr<DocRecycle>& record) {
  // Passing false keeps the small centred icon even for media files.
  showEntry(record ? record->docName().value_or("") : "", record ? record->dataSize().value_or(0) : 0, false);
  std::optional<ns::Date> time;
  // This record holds its time as a number, which the store converts to a date.
  if (record && record->modified())
    time = PXDData::getDateFromNumberTime(ns::Value(static_cast<long long>(*record->modified())));
  mainTimeLabel_->setText(pxddocument::dateText(time));
}

void PXDCollectionViewCell::setRecentCellInfoInCollectionView(const std::shared_ptr<History>& record) {
  // Either link may be null, which leaves the name empty; the time comes from the history record
  // itself and is still shown.
  auto relation = record ? record->docRelation() : nullptr;
  auto detail = relation ? relation->docDetail() : nullptr;
  showEntry(detail ? detail->docName().value_or("") : "", detail ? detail->dataSize().value_or(0) : 0, true);
  // No filler shows the button again, so it stays hidden if the cell is later filled from another
  // kind of record.
  rightBgBtn_->setHidden(true);
  mainTimeLabel_->setText(pxddocument::dateText(record ? record->lastOpenDate() : std::nullopt));
}

void PXDCollectionViewCell::setSelectedStatus(bool selected) { statusButton_->setSelected(selected); }

void PXDCollectionViewCell::configBtn(const std::shared_ptr<ui::Button>& button) {
  // Toggled before the delegate is told, so the delegate reads the new state: true after the first
  // tap.
  if (button) button->setSelected(!button->isSelected());
  if (auto d = delegate_.lock()) d->didSelectedBtnToDoSomethingWithBtn_withCollectionViewCell(button, *this);
}

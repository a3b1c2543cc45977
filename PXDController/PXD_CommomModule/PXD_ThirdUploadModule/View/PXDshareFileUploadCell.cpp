/*
 * Builds a file row in code: loadFromInterface creates and places the subviews, awakeFromNib
 * styles them, and a button tap runs through rename to the block the row's owner set.
 */
#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/View/PXDshareFileUploadCell.h"

#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"

PXDshareFileUploadCell::PXDshareFileUploadCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<PXDshareFileUploadCell> PXDshareFileUploadCell::loadFromInterface() {
  auto cell = std::make_shared<PXDshareFileUploadCell>();
  const double width = ui::Screen::mainScreen().bounds().width();
  cell->setFrame(ui::RectMake(0, 0, width, 60));
  cell->fileImageView_ = std::make_shared<ui::ImageView>(ui::RectMake(15, 10, 40, 40));
  // Frames are worked out once from the screen width: at 375 the name spans 65 to 290 and the
  // button 295 to 360, leaving a 15-point right margin.
  cell->nameLbl_ = ui::Label::create(ui::RectMake(65, 0, width - 65 - 85, 60));
  cell->renameBtn_ = ui::Button::buttonWithType(ui::ButtonType::System);
  cell->renameBtn_->setFrame(ui::RectMake(width - 80, 15, 65, 30));
  cell->bottomLineLbl_ = ui::Label::create(ui::RectMake(15, 59, width - 15, 1));
  for (const std::shared_ptr<ui::View>& part :
       {std::static_pointer_cast<ui::View>(cell->fileImageView_), std::static_pointer_cast<ui::View>(cell->nameLbl_),
        std::static_pointer_cast<ui::View>(cell->renameBtn_), std::static_pointer_cast<ui::View>(cell->bottomLineLbl_)})
    cell->contentView()->addSubview(part);
  cell->renameBtn_->addTarget_action_forControlEvents(cell, &PXDshareFileUploadCell::rename,
                                                      ui::ControlEvents::TouchUpInside, "rename:");
  // Must follow the creation of the subviews, since awakeFromNib dereferences them and the
  // constructor leaves them null.
  cell->awakeFromNib();
  return cell;
}

void PXDshareFileUploadCell::awakeFromNib() {
  const bool small = ui::Screen::mainScreen().bounds().height() < 580;
  nameLbl_->setFont(ui::Font::systemFontOfSize(small ? 15 : 17));
  fileImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Aspect fill can draw a non-square picture beyond the 40 by 40 frame; clipping keeps it off the
  // name.
  fileImageView_->setClipsToBounds(true);
  bottomLineLbl_->setBackgroundColor(ui::Color(0.95, 0.95, 0.95, 1));
}

void PXDshareFileUploadCell::rename(const std::shared_ptr<ui::Button>& sender) {
  // Without a block the tap does nothing; calling an empty std::function would throw.
  if (tapRenameBlock_) tapRenameBlock_(sender);
}

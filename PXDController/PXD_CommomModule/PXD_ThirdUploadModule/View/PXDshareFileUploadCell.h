// The row of one received file: its thumbnail (or type icon), its name and
// the "重命名" button, whose tap goes to the screen's block.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

class PXDshareFileUploadCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "PXDshareFileUploadCellIdentifier";
  using TapRenameBlock = std::function<void(const std::shared_ptr<ui::Button>&)>;

  explicit PXDshareFileUploadCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                  std::string reuseIdentifier = kIdentifier);
  // The row as its interface file lays it out (a 60-point row), set up by
  // awakeFromNib.
  static std::shared_ptr<PXDshareFileUploadCell> loadFromInterface();
  void awakeFromNib();
  std::string className() const override { return "PXDshareFileUploadCell"; }

  std::shared_ptr<ui::ImageView> fileImageView() const { return fileImageView_; }
  std::shared_ptr<ui::Label> nameLbl() const { return nameLbl_; }
  std::shared_ptr<ui::Button> renameBtn() const { return renameBtn_; }
  std::shared_ptr<ui::Label> bottomLineLbl() const { return bottomLineLbl_; }
  const TapRenameBlock& tapRenameBlock() const { return tapRenameBlock_; }
  void setTapRenameBlock(TapRenameBlock block) { tapRenameBlock_ = std::move(block); }
  // The button's action.
  void rename(const std::shared_ptr<ui::Button>& sender);

 private:
  std::shared_ptr<ui::ImageView> fileImageView_;
  std::shared_ptr<ui::Label> nameLbl_;
  std::shared_ptr<ui::Button> renameBtn_;
  std::shared_ptr<ui::Label> bottomLineLbl_;
  TapRenameBlock tapRenameBlock_;
};

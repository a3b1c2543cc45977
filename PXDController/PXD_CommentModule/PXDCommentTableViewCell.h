// The row of one comment: the avatar, the header line (the author, or the
// author and the person answered, both names coloured), the comment and its
// time. Laid out with the record's measured sizes, so the row fills the
// height the record predicts.
#pragma once

#include <memory>
#include <string>

#include "PXDController/PXD_CommentModule/PXDCommentModel.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

class PXDCommentTableViewCell : public ui::TableViewCell {
 public:
  PXDCommentTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
      : ui::TableViewCell(style, std::move(reuseIdentifier)) {}
  static std::shared_ptr<PXDCommentTableViewCell> initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                                                const std::string& reuseIdentifier);
  std::string className() const override { return "PXDCommentTableViewCell"; }

  std::shared_ptr<ui::ImageView> imgView;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::Label> commentLabel;
  std::shared_ptr<PXDCommentModel> model;
  double cellHeight = 0;

  void layoutSubviews() override;
  void setCellData();
  void setCellFrame();
};

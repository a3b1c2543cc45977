// The row of one comment, both generations: the avatar, the header line (the
// author, or the author and the person answered, both names coloured), the
// comment and its time. Laid out with the record's measured sizes, so the
// row fills the height the record predicts.
#pragma once

#include <memory>
#include <string>

#include "common/metadata/CommentRecord.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

class CommentCellCore : public ui::TableViewCell {
 public:
  CommentCellCore(ui::TableViewCellStyle style, std::string reuseIdentifier)
      : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

  std::shared_ptr<ui::ImageView> imgView;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::Label> commentLabel;
  std::shared_ptr<CommentRecordCore> model;
  double cellHeight = 0;

  void setModel(std::shared_ptr<CommentRecordCore> record) { model = std::move(record); }
  void layoutSubviews() override;
  void setCellData();
  void setCellFrame();

 protected:
  // The four views, made once, none placed yet.
  template <class Cell>
  static std::shared_ptr<Cell> make(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = std::make_shared<Cell>(style, reuseIdentifier);
    cell->buildViews();
    return cell;
  }

  void buildViews();
};

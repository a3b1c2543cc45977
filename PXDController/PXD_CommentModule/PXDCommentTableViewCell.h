// The row of one comment (common/metadata/CommentCell.h).
#pragma once

#include <memory>
#include <string>

#include "PXDController/PXD_CommentModule/PXDCommentModel.h"
#include "common/metadata/CommentCell.h"

class PXDCommentTableViewCell : public CommentCellCore {
 public:
  using CommentCellCore::CommentCellCore;
  static std::shared_ptr<PXDCommentTableViewCell> initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                                                const std::string& reuseIdentifier) {
    return make<PXDCommentTableViewCell>(style, reuseIdentifier);
  }
  std::string className() const override { return "PXDCommentTableViewCell"; }
};

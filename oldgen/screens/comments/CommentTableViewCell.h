// The old comment list's row (common/metadata/CommentCell.h).
#pragma once

#include <memory>
#include <string>

#include "common/metadata/CommentCell.h"
#include "oldgen/screens/comments/KMCommentModel.h"

class CommentTableViewCell : public CommentCellCore {
 public:
  using CommentCellCore::CommentCellCore;
  static std::shared_ptr<CommentTableViewCell> initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                                             const std::string& reuseIdentifier) {
    return make<CommentTableViewCell>(style, reuseIdentifier);
  }
  std::string className() const override { return "CommentTableViewCell"; }
};

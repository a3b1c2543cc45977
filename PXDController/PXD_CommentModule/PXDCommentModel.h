// One comment of a document as the server lists it, and the height of its
// row (common/metadata/CommentRecord.h), in the new store's texts.
#pragma once

#include <memory>

#include "common/metadata/CommentRecord.h"

class PXDCommentModel : public CommentRecordCore {
 public:
  static std::shared_ptr<PXDCommentModel> cmModelWithDict(const ns::Dictionary& dict);
  std::string className() const override { return "PXDCommentModel"; }
  std::string localizedText(std::string_view key) const override;
};

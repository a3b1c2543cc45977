// One comment of a document as the old server lists it, and the height of
// its row (common/metadata/CommentRecord.h), in the old store's texts.
#pragma once

#include <memory>

#include "common/metadata/CommentRecord.h"

class KMCommentModel : public CommentRecordCore {
 public:
  static std::shared_ptr<KMCommentModel> cmModelWithDict(const ns::Dictionary& dict);
  std::string className() const override { return "KMCommentModel"; }
  std::string localizedText(std::string_view key) const override;
};

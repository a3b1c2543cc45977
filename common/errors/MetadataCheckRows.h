// Rows the comment, lock, message and watermark checks of both generations
// share, placed on a generation's own frame.
#pragma once

#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"

// The texts a comment call tells its refusals in ("加载失败，…" for a
// listing, "发送失败，…" for a submission, "删除失败，…" for a deletion).
struct CommentTexts {
  std::string noRight;
  std::string notEnabled;
  std::string notEnabledWhenDeleting;
  std::string missingDocument;
};

class MetadataCheckRows {
 public:
  // The comment codes on a table: a refused right (403002) and comments not
  // enabled (403142, 403143) raised with the server's text, each told by a
  // fixed alert in the call's words, as is a missing document (404006),
  // whatever the request is for.
  static ErrorTable withCommentCodes(const ErrorTable& table, const CommentTexts& texts);
  // The watermark check's missing entry: the notice "文件所在目录文件已不存在"
  // for the flags "checkWaterMark" and "comment", nothing for any other.
  static std::vector<ReactionRow> watermarkMissingEntry();
};

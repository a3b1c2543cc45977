// What the document lists decide from the answers of the lock, owner,
// watermark, comment and size calls before they tell the user or open a
// screen: the lock state the action panel shows, the toast after a lock
// attempt, whether the user is listed as an owner, the settings handed to
// the watermark screen and the sums of the properties screen. The screens
// only carry the decision out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

struct RequestOutcome;
namespace TransferAnswers {
struct Row;
}

namespace browser {

// ---- locks
// The lock state of the action panel: 1 free, 2 held by the user, 3 held by
// someone else (from "islocked" and "lockerid").
std::uint64_t lockStateOf(const ns::Dictionary& lockInfo, const std::optional<std::string>& userId);

// The toast key after a lock attempt ("issucceed", "lokerid"); forced is a
// take-over. Nothing: a refused take-over, which the owner list decides.
std::optional<std::string> lockAttemptMessage(const ns::Dictionary& answer, const std::optional<std::string>& userId,
                                              bool forced);
// Whether any of the owner list's "ownerinfos" is the user; nothing when the
// list is missing or empty (nothing is told then).
std::optional<bool> listsOwner(const ns::Dictionary& owners, const std::optional<std::string>& userId);
// The toast key of a refused take-over, from listsOwner's answer.
std::string refusedTakeOverMessage(bool userIsOwner);
// The unlock's toast (the trailing blank is the text's own).
inline constexpr const char* kUnlockedMessage = "取消锁定 ";

// ---- watermark
// The watermark screen's "linkInfo": the answer with its "watermarkconfig"
// text replaced by the object it holds; nothing when the text is missing or
// holds no JSON object.
std::optional<ns::Dictionary> watermarkLinkInfo(const ns::Dictionary& answer);

// ---- comments
// What a permission check's "result" means for a comment.
enum class CommentPermission { Open, Refused, Nothing };
// Which results refuse: 1 and 2 (others tell nothing), or every number but 0.
enum class CommentRefusal { OneOrTwo, AnyButZero };
// A result that is no number tells nothing.
CommentPermission commentPermissionOf(const ns::Value& result, CommentRefusal refusal = CommentRefusal::OneOrTwo);
// What the server configuration's answer does to a list's comment state, by
// the generation's comment configuration row: a refusal (a status other
// than 200, the server's error object) or no answer fails (succeeded NO;
// the caller's request check tells it); an answer that is no object
// changes nothing; an object succeeds and gives "enable_doc_comment" (1:
// on) when present.
struct CommentConfigChange {
  std::optional<bool> succeeded;
  std::optional<bool> enabled;
};
CommentConfigChange readCommentConfig(const TransferAnswers::Row& row, const RequestOutcome& outcome);

// ---- properties
// The size record of a file, made on the device ("dirnum" 0, "filenum" 1,
// "recyclesize" -1, "totalsize" its size).
ns::Dictionary fileSizeRecord(std::int64_t dataSize);
// Adds a size record's "dirnum", "filenum" and "totalsize" to the sums, as
// 64-bit numbers; "recyclesize" is not summed.
void addSizeRecord(ns::Dictionary& sums, const ns::Dictionary& record);

}  // namespace browser

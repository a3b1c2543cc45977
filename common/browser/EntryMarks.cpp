/*
 * Turns the dictionaries and outcomes of server calls into small decisions: a number, a toast key,
 * an optional flag or an enum value. No function keeps state between calls. An empty optional
 * means that the answer decides nothing, so a caller has to keep it apart from false. A refused
 * take-over runs through three functions in turn: lockAttemptMessage gives nothing, listsOwner
 * reads the owner list, and refusedTakeOverMessage picks the text from its answer.
 */
#include "common/browser/EntryMarks.h"

#include "common/request/AnswerReading.h"
#include "common/request/BaseRequestCore.h"
#include "common/transfer/TransferAnswers.h"
#include "platform/foundation/JSON.h"

namespace browser {

namespace {

// An empty id matches nobody, not even a user whose own id is empty; a lock with an empty
// "lockerid" therefore gives state 3, not 2.
bool isUser(const std::string& id, const std::optional<std::string>& userId) {
  return !id.empty() && userId && id == *userId;
}

}  // namespace

std::uint64_t lockStateOf(const ns::Dictionary& lockInfo, const std::optional<std::string>& userId) {
  if (!lockInfo.get("islocked").boolValue()) return 1;
  return isUser(lockInfo.get("lockerid").stringValue(), userId) ? 2 : 3;
}

std::optional<std::string> lockAttemptMessage(const ns::Dictionary& answer, const std::optional<std::string>& userId,
                                              bool forced) {
  // This answer spells its key "lokerid", unlike the "lockerid" that lockStateOf reads.
  const std::string holder = answer.get("lokerid").stringValue();
  const bool mine = isUser(holder, userId);
  if (answer.get("issucceed").boolValue()) {
    if (holder.empty() || mine) return std::string(forced ? "抢锁成功" : "锁定成功");
    return std::string("您不是该文件所有者，无法抢锁");
  }
  if (forced) return std::nullopt;
  // A plain attempt that failed while the user is the holder still reads as locked.
  return std::string(mine ? "锁定成功" : "锁定失败");
}

std::optional<bool> listsOwner(const ns::Dictionary& owners, const std::optional<std::string>& userId) {
  const ns::Value& list = owners.get("ownerinfos");
  if (!list.isArray() || list.array().empty()) return std::nullopt;
  for (const ns::Value& owner : list.array())
    if (owner.isDictionary() && isUser(owner.dictionary().get("userid").stringValue(), userId)) return true;
  return false;
}

std::string refusedTakeOverMessage(bool userIsOwner) {
  // An owner the server still refuses: the server cannot take locks over.
  return userIsOwner ? "当前服务器不支持抢锁" : "您不是该文件所有者，无法抢锁";
}

std::optional<ns::Dictionary> watermarkLinkInfo(const ns::Dictionary& answer) {
  const ns::Value& text = answer.get("watermarkconfig");
  if (!text.isString()) return std::nullopt;
  auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(std::string_view(text.string()));
  if (!parsed || !parsed->isDictionary()) return std::nullopt;
  // Set on a copy, so the answer's other keys are kept and the caller's dictionary still holds the
  // text.
  ns::Dictionary info = answer;
  info.set("watermarkconfig", *parsed);
  return info;
}

CommentPermission commentPermissionOf(const ns::Value& result, CommentRefusal refusal) {
  if (!result.isNumber()) return CommentPermission::Nothing;
  // A result of 3 shows the difference: it refuses here but tells nothing in the switch below.
  if (refusal == CommentRefusal::AnyButZero)
    return result.integerValue() == 0 ? CommentPermission::Open : CommentPermission::Refused;
  switch (result.integerValue()) {
    case 0: return CommentPermission::Open;
    case 1:
    case 2: return CommentPermission::Refused;
    default: return CommentPermission::Nothing;
  }
}

ns::Dictionary fileSizeRecord(std::int64_t dataSize) {
  return ns::Dictionary{{"dirnum", std::int64_t{0}},
                        {"filenum", std::int64_t{1}},
                        {"recyclesize", std::int64_t{-1}},
                        {"totalsize", dataSize}};
}

void addSizeRecord(ns::Dictionary& sums, const ns::Dictionary& record) {
  for (const char* key : {"dirnum", "filenum", "totalsize"})
    sums.set(key, ns::Value(sums.get(key).integerValue() + record.get(key).integerValue()));
}

CommentConfigChange readCommentConfig(const TransferAnswers::Row& row, const RequestOutcome& outcome) {
  switch (TransferAnswers::judge(row, outcome)) {
    case TransferAnswers::Verdict::Success: break;
    case TransferAnswers::Verdict::Unproven: return {};
    case TransferAnswers::Verdict::Refused:
    case TransferAnswers::Verdict::NoAnswer: return {false, std::nullopt};
  }
  auto config = RequestAnswer::dictionary(outcome.data);
  if (!config) return {};
  // Succeeded even without the key; enabled then stays empty, so a missing setting is not read as
  // off.
  CommentConfigChange change{true, std::nullopt};
  if (config->contains("enable_doc_comment")) change.enabled = config->get("enable_doc_comment").integerValue() == 1;
  return change;
}

}  // namespace browser

/*
 * Builds the request descriptions for comments, locks, messages, watermarks and quota, and turns
 * some of their answers into small result types. The builders send nothing; they put their
 * arguments into a body beside the port the caller picked. The readers leave it to a judge row
 * what counts as success, and keep a failure apart from an empty success. The owner and quota
 * readers return nothing for a failure, while the lock readers set needsCheck and hand back the
 * outcome for the caller to check.
 */
#include "common/request/MetadataCalls.h"

#include "common/request/AnswerReading.h"
#include "common/request/AnsweredSuccess.h"
#include "common/transfer/JudgedReading.h"
#include "platform/foundation/JSON.h"

namespace MetadataCalls {

FileServiceCall::Call commentList(const std::string& gns, std::uint64_t fileServicePort) {
  return {"/file", "getcomment", fileServicePort, ns::Dictionary{{"docid", gns}}};
}

FileServiceCall::Call commentSubmit(const std::string& gns, const std::string& comment, const std::string& answertoId,
                                    std::uint64_t fileServicePort) {
  return {"/file", "submitcomment", fileServicePort,
          ns::Dictionary{{"docid", gns}, {"comment", comment}, {"answertoid", answertoId}}};
}

FileServiceCall::Call commentDelete(const std::string& gns, const std::string& commentId,
                                    std::uint64_t fileServicePort) {
  return {"/file", "deletecomment", fileServicePort, ns::Dictionary{{"docid", gns}, {"commentid", commentId}}};
}

FileServiceCall::Call lockQuery(const std::string& method, const std::string& gns, std::uint64_t accessControlPort) {
  return {"/autolock", method, accessControlPort, ns::Dictionary{{"docid", gns}}};
}

FileServiceCall::Call messageList(std::int64_t stamp, std::uint64_t accessControlPort) {
  return {"/message", "get", accessControlPort, ns::Dictionary{{"stamp", static_cast<long long>(stamp)}}};
}

FileServiceCall::Call messageRead(const std::vector<std::string>& msgids, std::uint64_t accessControlPort) {
  // An empty msgids still makes a call, with an empty array in its body.
  ns::Array ids;
  for (const std::string& id : msgids) ids.push_back(ns::Value(id));
  return {"/message", "read2", accessControlPort, ns::Dictionary{{"msgids", std::move(ids)}}};
}

FileServiceCall::Call watermarkCheck(const std::optional<std::string>& gns, const std::optional<std::string>& userid,
                                     std::uint64_t fileServicePort) {
  ns::Dictionary body{{"docid", gns.value_or(kPlaceholderDocid)}};
  // Without a userid the key is left out, not sent empty.
  if (userid) body.set("userid", *userid);
  return {"/dir", "checkwatermark", fileServicePort, std::move(body)};
}

FileServiceCall::Call quota(std::uint64_t accessControlPort) {
  return {"/quota", "getuserquota", accessControlPort, std::nullopt};
}

namespace {
// Only the status decides whether the check runs: a 200 tells nothing.
std::optional<ns::Dictionary> lockStateUnder200(const TransferAnswers::Row& row, const RequestOutcome& outcome) {
  // No check is passed and both kinds of checking are off, so an error object under a 200 comes
  // back as an ordinary object.
  const TransferAnswers::Reading reading =
      TransferAnswers::read(row, outcome, nullptr, {.checksFailures = false, .checksErrcodeUnder200 = false});
  return reading.answered() ? reading.object : std::nullopt;
}
}  // namespace

FolderLockReading readLockHolder(const TransferAnswers::Row& row, const RequestOutcome& outcome) {
  // needsCheck stays false for a success status even when the body held no object, so a caller
  // must expect an empty answer without a check to run.
  if (TransferAnswers::isSuccessStatusOf(row, outcome.statusCode())) return {lockStateUnder200(row, outcome), false, {}};
  return {std::nullopt, true, outcome};
}

std::optional<ns::Dictionary> readOwnerAnswer(const TransferAnswers::Row& row, const RequestOutcome& outcome,
                                              const std::function<void(const RequestOutcome&)>& check) {
  TransferAnswers::Reading reading = TransferAnswers::read(row, outcome, check);
  if (!reading.succeeded()) return std::nullopt;
  // A success without an object becomes an empty dictionary, which leaves nullopt to mean failure
  // alone. The object is moved out of the local reading, which is not used again.
  return reading.object ? std::move(*reading.object) : ns::Dictionary{};
}

std::optional<bool> readOwnerCheck(const TransferAnswers::Row& row, const RequestOutcome& outcome,
                                   const std::function<void(const RequestOutcome&)>& check) {
  const std::optional<ns::Dictionary> answer = readOwnerAnswer(row, outcome, check);
  if (!answer) return std::nullopt;
  // Three results are possible: {"isowner": true} gives true, a success with no such member gives
  // false, and a failed run gives nullopt. Callers must not take nullopt for "not the owner".
  return answer->get("isowner").boolValue();
}

FolderLockReading readFolderLock(const TransferAnswers::Row& row, const RequestOutcome& outcome) {
  const RequestAnswer::ActionAnswer judged = RequestAnswer::judgeAction(row, outcome);
  if (judged.succeeded) return {RequestAnswer::dictionary(outcome.data), false, {}};
  // A server without the query refuses it under a status that is no
  // success; under a 200 its code is the check's.
  if (!TransferAnswers::refusedUnderSuccessStatus(row, outcome)) {
    // The code is empty when the answer carries none, and an empty optional equals neither number,
    // so such a failure falls through to the check. With 501002 under a 404 the caller gets
    // {"islocked": 0} and no check; the same code under a 200 never gets here.
    const std::optional<std::int64_t> code = TransferAnswers::refusedErrcode(row, outcome);
    if (code == 501002 || code == 400003) return {ns::Dictionary{{"islocked", 0}}, false, {}};
  }
  // Hands on the judged outcome rather than the raw one, since judging may have marked it
  // unreadable.
  return {std::nullopt, true, judged.forCheck};
}

std::optional<QuotaTotals> readQuota(const TransferAnswers::Table& judge, const RequestOutcome& outcome) {
  // The judge comes first, so a refused answer is not summed up as a quota of 0.
  if (TransferAnswers::judge(judge, TransferAnswers::kQuota, outcome) != TransferAnswers::Verdict::Success)
    return std::nullopt;
  QuotaTotals totals;
  auto json = RequestAnswer::dictionary(outcome.data);
  if (!json) return std::nullopt;
  const ns::Value& infos = json->get("quotainfos");
  for (const ns::Value& entry : infos.array()) {
    // List elements that are no objects are skipped. For {"quota": 100, "used": 40} and {"quota":
    // 50} the totals are 150 and 40; an empty list gives 0 and 0, not nullopt.
    if (!entry.isDictionary()) continue;
    totals.quota += entry.dictionary().get("quota").longLongValue();
    totals.used += entry.dictionary().get("used").longLongValue();
  }
  return totals;
}

}  // namespace MetadataCalls

#include "common/request/AnsweredSuccess.h"

#include <cctype>

#include "common/request/AnswerReading.h"
#include "common/transfer/JudgedReading.h"

namespace RequestAnswer {

namespace {
// An error object is a few members long; a longer body is no error object
// and is not parsed here.
constexpr std::size_t kLongestErrorObject = 64 * 1024;
}  // namespace

bool answeredSuccess(const RequestOutcome& outcome) {
  if (!outcome.isSuccess()) return false;
  const auto& data = outcome.data;
  if (!data || data->size() > kLongestErrorObject) return true;
  std::size_t first = 0;
  while (first < data->size() && std::isspace(static_cast<unsigned char>((*data)[first]))) ++first;
  if (first == data->size() || (*data)[first] != '{') return true;
  const auto object = dictionary(data);
  return !object || !object->contains("errcode");
}

bool anyObject(const ns::Dictionary&) { return true; }

bool filledObject(const ns::Dictionary& answer) { return !answer.empty(); }

bool namesTags(const ns::Dictionary& answer) { return answer.contains("tags") && answer.get("tags").isArray(); }

bool namesName(const ns::Dictionary& answer) {
  return answer.contains("name") && answer.get("name").isString() && !answer.get("name").string().empty();
}

bool namesMessages(const ns::Dictionary& answer) { return answer.contains("msgs") && answer.get("msgs").isArray(); }

bool namesLockState(const ns::Dictionary& answer) { return answer.contains("islocked"); }

bool namesResult(const ns::Dictionary& answer) { return answer.contains("result") && answer.get("result").isNumber(); }

bool namesSize(const ns::Dictionary& answer) {
  return answer.contains("totalsize") && answer.get("totalsize").isNumber();
}

bool namesDays(const ns::Dictionary& answer) { return answer.contains("days") && answer.get("days").isNumber(); }

ActionAnswer judgeAction(const RequestOutcome& outcome, ActionProof proof) {
  if (!outcome.isSuccess()) return {false, outcome, false};
  const std::optional<ns::Dictionary> object = dictionary(outcome.data);
  // The server's refusal goes to the check as it came.
  if (object && object->contains("errcode")) return {false, outcome, true};
  if (object && proof(*object)) return {true, outcome, false};
  return {false, outcome.asUnreadable(), false};
}

ActionAnswer judgedAction(const TransferAnswers::Row* row, const RequestOutcome& outcome, ActionProof withoutRow) {
  if (!row) return judgeAction(outcome, withoutRow);
  return {TransferAnswers::judge(*row, outcome) == TransferAnswers::Verdict::Success,
          TransferAnswers::asFailure(*row, outcome), false};
}

}  // namespace RequestAnswer

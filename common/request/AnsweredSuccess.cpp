#include "common/request/AnsweredSuccess.h"

#include "common/request/AnswerReading.h"
#include "common/transfer/JudgedReading.h"
#include "common/transfer/TransferAnswers.h"
#include "common/transfer/UploadSteps.h"

namespace RequestAnswer {

namespace {
// The rows of the answers no table lists: an action's (an object, which the
// action's proof then reads), and one that takes any 200 but the server's
// error object.
bool anyAnswer(const RequestOutcome&) { return true; }
const TransferAnswers::Row kActionRow{"action", TransferAnswers::isObject};
const TransferAnswers::Row kAnyAnswerRow{"any answer", anyAnswer};

// The one reading of an answer: the row's verdict, narrowed by the action's
// proof where one is given.
ActionAnswer judged(const TransferAnswers::Row& row, const RequestOutcome& outcome, ActionProof proof) {
  using TransferAnswers::Verdict;
  Verdict verdict = TransferAnswers::judge(row, outcome);
  if (verdict == Verdict::Success && proof) {
    const std::optional<ns::Dictionary> object = dictionary(outcome.data);
    if (!object || !proof(*object)) verdict = Verdict::Unproven;
  }
  switch (verdict) {
    case Verdict::Success:
      return {true, outcome, false};
    case Verdict::Refused:
      // The server's refusal goes to the check as it came.
      return {false, outcome, UploadSteps::isSuccessStatus(outcome.statusCode())};
    case Verdict::Unproven:
      // A success status that proves nothing is told as an answer that could
      // not be read; one the run already marked so goes on as it came.
      return {false, outcome.error ? outcome : outcome.asUnreadable(), false};
    case Verdict::NoAnswer:
      break;
  }
  return {false, outcome, false};
}
}  // namespace

bool answeredSuccess(const RequestOutcome& outcome) { return judged(kAnyAnswerRow, outcome, nullptr).succeeded; }

std::optional<std::int64_t> refusedErrcode(const RequestOutcome& outcome) {
  return TransferAnswers::refusedErrcode(kAnyAnswerRow, outcome);
}

bool anyObject(const ns::Dictionary&) { return true; }

bool filledObject(const ns::Dictionary& answer) { return !answer.empty(); }

bool namesTags(const ns::Dictionary& answer) { return answer.contains("tags") && answer.get("tags").isArray(); }

bool namesMessages(const ns::Dictionary& answer) { return answer.contains("msgs") && answer.get("msgs").isArray(); }

bool namesLockState(const ns::Dictionary& answer) { return answer.contains("islocked"); }

bool namesResult(const ns::Dictionary& answer) { return answer.contains("result") && answer.get("result").isNumber(); }

ActionAnswer judgeAction(const RequestOutcome& outcome, ActionProof proof) {
  return judged(kActionRow, outcome, proof ? proof : anyObject);
}

ActionAnswer judgeAction(const TransferAnswers::Row& row, const RequestOutcome& outcome) {
  return judged(row, outcome, nullptr);
}

ActionAnswer judgedAction(const TransferAnswers::Row* row, const RequestOutcome& outcome, ActionProof withoutRow) {
  return row ? judgeAction(*row, outcome) : judgeAction(outcome, withoutRow);
}

}  // namespace RequestAnswer

#include "common/transfer/JudgedReading.h"

#include "common/request/AnswerReading.h"

namespace TransferAnswers {

RequestOutcome asFailure(const Row& row, const RequestOutcome& outcome) {
  return judge(row, outcome) == Verdict::Unproven && !outcome.error ? outcome.asUnreadable() : outcome;
}

Reading read(const Row& row, const RequestOutcome& outcome, const std::function<void(const RequestOutcome&)>& check,
             ReadingRules rules) {
  Reading reading;
  reading.verdict = judge(row, outcome);
  bool checks = false;
  switch (reading.verdict) {
    case Verdict::Success:
      reading.object = RequestAnswer::dictionary(outcome.data);
      return reading;
    case Verdict::Refused:
      checks = outcome.statusCode() == 200 ? rules.checksErrcodeUnder200 : rules.checksFailures;
      break;
    case Verdict::NoAnswer:
      checks = rules.checksFailures;
      break;
    case Verdict::Unproven:
      // An answer the run itself could not read is told as every runner
      // tells it.
      checks = rules.checksUnproven || RequestAnswer::isUnreadableAnswerError(outcome.error);
      break;
  }
  if (checks && check) {
    check(asFailure(row, outcome));
    reading.checked = true;
  }
  return reading;
}

}  // namespace TransferAnswers

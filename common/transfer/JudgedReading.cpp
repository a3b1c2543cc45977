/*
 * Turns a finished exchange and its judge row into a Reading: the object the caller may read, and
 * whether the request's own check was told. The read that takes rules does the work; the shorter
 * one passes it the row's own rules. answerOf and untoldAnswerOf then narrow a reading to a value
 * for the caller. Nothing is kept between calls, and the check runs inside read, before it
 * returns.
 */
#include "common/transfer/JudgedReading.h"

#include "common/request/AnswerReading.h"
#include "common/request/RequestTableCheck.h"

namespace TransferAnswers {

// Looks at the status alone, so it tells of a refusal only when the verdict is already known to be
// Refused, as it is in read.
bool refusedUnderSuccessStatus(const Row& row, const RequestOutcome& outcome) {
  return isSuccessStatusOf(row, outcome.statusCode());
}

std::optional<std::int64_t> refusedErrcode(const Row& row, const RequestOutcome& outcome) {
  if (judge(row, outcome) != Verdict::Refused) return std::nullopt;
  return RequestTableCheck::errcodeOf(outcome.data);
}

RequestOutcome asFailure(const Row& row, const RequestOutcome& outcome) {
  // An error the outcome already carries is kept; only an unproven outcome without one gets the
  // unreadable mark.
  return judge(row, outcome) == Verdict::Unproven && !outcome.error ? outcome.asUnreadable() : outcome;
}

ReadingRules rulesOf(const Row& row) {
  // A row silent on failure turns off all four checks, whatever its other columns say; only the
  // handing on of refusals still follows the row.
  const bool tells = !row.silentOnFailure;
  return {.checksFailures = tells,
          .checksErrcodeUnder200 = tells && row.errcodeUnder200 == ErrcodeUnder200::Told,
          .checksUnproven = tells && row.tellsUnproven,
          .handsOnRefusals = row.refusalsHandedOn,
          .checksUnreadable = tells};
}

Reading read(const Row& row, const RequestOutcome& outcome,
             const std::function<void(const RequestOutcome&)>& check) {
  return read(row, outcome, check, rulesOf(row));
}

std::optional<ns::Value> answerOf(const Reading& reading) {
  if (!reading.answered() || !reading.object) return std::nullopt;
  return ns::Value(*reading.object);
}

std::optional<ns::Value> untoldAnswerOf(const Row& row, const RequestOutcome& outcome,
                                        const std::function<void(const RequestOutcome&)>& check,
                                        const std::function<void()>& answered) {
  const Reading reading = read(row, outcome, check);
  if (outcome.error || !isSuccessStatusOf(row, outcome.statusCode())) return std::nullopt;
  // By now read has run the check if one was due, so `answered` comes after it, and comes even for
  // a refusal told under a success status.
  answered();
  if (reading.checked) return std::nullopt;
  // Parsed here from the data because read leaves `object` empty for an unproven answer.
  std::optional<ns::Dictionary> object = RequestAnswer::dictionary(outcome.data);
  if (!object) return std::nullopt;
  return ns::Value(*object);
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
      if (refusedUnderSuccessStatus(row, outcome)) {
        // Refused under a success status: an "errcode".
        if (row.errcodeUnder200 == ErrcodeUnder200::HandedOn) {
          reading.object = RequestAnswer::dictionary(outcome.data);
          reading.handedOn = reading.object.has_value();
        }
        checks = rules.checksErrcodeUnder200;
      } else if (rules.handsOnRefusals) {
        reading.object = RequestAnswer::dictionary(outcome.data);
        reading.handedOn = reading.object.has_value();
      } else {
        checks = rules.checksFailures;
      }
      break;
    case Verdict::NoAnswer:
      checks = rules.checksFailures;
      break;
    case Verdict::Unproven:
      // An answer the run itself could not read is told as every runner
      // tells it.
      checks = rules.checksUnproven || (rules.checksUnreadable && RequestAnswer::isUnreadableAnswerError(outcome.error));
      break;
  }
  // With an empty `check` the reading stays unchecked, so untoldAnswerOf still gives such an
  // answer back.
  if (checks && check) {
    check(asFailure(row, outcome));
    reading.checked = true;
  }
  return reading;
}

}  // namespace TransferAnswers

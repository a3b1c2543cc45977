// How a request reads its answer through its judge row (TransferAnswers): a
// success gives its JSON object; a refusal or a missing answer goes to the
// request's own check (its error rows); an answer that proves nothing goes
// there only where the request's reading tells one, and its caller, who
// knows what it was waiting for, may tell it instead.
#pragma once

#include <functional>
#include <optional>

#include "common/request/BaseRequestCore.h"
#include "common/transfer/TransferAnswers.h"

namespace TransferAnswers {

struct Reading {
  // The success's JSON object (none for a success that is not one).
  std::optional<ns::Dictionary> object;
  Verdict verdict = Verdict::NoAnswer;
  // The request's check ran: what its table tells has been told.
  bool checked = false;

  bool succeeded() const { return verdict == Verdict::Success; }
};

struct ReadingRules {
  // A refusal or a missing answer goes to the check.
  bool checksFailures = true;
  // So does a 200 that carries "errcode".
  bool checksErrcodeUnder200 = true;
  // So does an answer that proves nothing (with the run's unreadable mark);
  // one the run marked unreadable itself always does.
  bool checksUnproven = false;
};

// The outcome as a failed request's check takes it: an answer that proves
// nothing is marked unreadable, so that the check's table tells the
// server's failure rather than taking it for a success.
RequestOutcome asFailure(const Row& row, const RequestOutcome& outcome);

// The outcome judged by `row`; `check` is the request's own check of a
// failed exchange.
Reading read(const Row& row, const RequestOutcome& outcome,
             const std::function<void(const RequestOutcome&)>& check, ReadingRules rules = {});

}  // namespace TransferAnswers

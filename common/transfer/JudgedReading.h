// How a request reads its answer through its judge row (TransferAnswers): a
// success gives its JSON object; a refusal or a missing answer goes to the
// request's own check (its error rows), but a 200 with an "errcode" whose
// row hands it on reaches the caller as it came; an answer that proves
// nothing goes there only where the row tells one (or the run could not
// read it), and its caller, who knows what it was waiting for, may tell it
// instead.
#pragma once

#include <cstdint>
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
  // A 200 with an "errcode" that the row hands to the caller as it came (in
  // `object`), nothing told; or, where the rules say so, a refusal under
  // another status.
  bool handedOn = false;

  bool succeeded() const { return verdict == Verdict::Success; }
  // The caller has an answer to read: a success, or a refusal handed on.
  bool answered() const { return succeeded() || handedOn; }
};

struct ReadingRules {
  // A refusal or a missing answer goes to the check.
  bool checksFailures = true;
  // So does a 200 that carries "errcode".
  bool checksErrcodeUnder200 = true;
  // So does an answer that proves nothing (with the run's unreadable mark).
  bool checksUnproven = false;
  // A refusal under a status that is no success is handed to the caller as
  // it came (in `object`) instead of going to the check.
  bool handsOnRefusals = false;
  // An answer the run itself could not read goes to the check whatever the
  // rules above say; off only for a row that tells nothing of any failure.
  bool checksUnreadable = true;
};

// The outcome as a failed request's check takes it: an answer that proves
// nothing is marked unreadable, so that the check's table tells the
// server's failure rather than taking it for a success.
RequestOutcome asFailure(const Row& row, const RequestOutcome& outcome);

// Refused under a status the row takes for a success: the server's error
// object came with it.
bool refusedUnderSuccessStatus(const Row& row, const RequestOutcome& outcome);

// The "errcode" of the server's error object the row refused, under any
// status; none for every other verdict (a success, an answer that proves
// nothing, no answer at all). What a caller picks its own reaction to a
// refusal by.
std::optional<std::int64_t> refusedErrcode(const Row& row, const RequestOutcome& outcome);

// What the row itself says goes to the check.
ReadingRules rulesOf(const Row& row);

// The outcome judged by `row`, read by the row's own rules; `check` is the
// request's own check of a failed exchange.
Reading read(const Row& row, const RequestOutcome& outcome,
             const std::function<void(const RequestOutcome&)>& check);
// The same with the caller's rules (a request whose callers differ in what
// they tell).
Reading read(const Row& row, const RequestOutcome& outcome,
             const std::function<void(const RequestOutcome&)>& check, ReadingRules rules);

// The parsed answer a request's caller reads (the object of a success or of
// a refusal handed on), or nothing.
std::optional<ns::Value> answerOf(const Reading& reading);

// A waited request's answer read by `row`: a failure the row tells goes to
// `check` and gives nothing back; an answer it does not tell comes back as
// its JSON object for the caller to read. `answered` runs first for an
// exchange that ended with a status the row takes for a success.
std::optional<ns::Value> untoldAnswerOf(const Row& row, const RequestOutcome& outcome,
                                        const std::function<void(const RequestOutcome&)>& check,
                                        const std::function<void()>& answered);

}  // namespace TransferAnswers

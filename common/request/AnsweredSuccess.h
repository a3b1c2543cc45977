// The success an action's caller takes, and what its request's check is to
// tell otherwise. An action (rename, delete, move, a tag, a comment, the
// bin) succeeded only when the server answered a success status (200, 201)
// without a transport error with the action's answer: a JSON object without "errcode" showing
// what the action's answer shows. A 200 that carries an "errcode" is the
// server's refusal, which the request's own check tells by its table, as it
// tells one under any other status; a 200 that is no answer to the action
// (no body, a page, an object without what it names) is marked unreadable,
// so that the same check tells it in its generation's words.
#pragma once

#include <cstdint>
#include <optional>

#include "common/request/BaseRequestCore.h"

namespace TransferAnswers {
struct Row;
}

namespace RequestAnswer {

// The widest reading of the one judge below: a success status without a
// transport error that is not the server's error object (a link's change, a
// link template), where an empty body is the server's answer.
bool answeredSuccess(const RequestOutcome& outcome);
// The "errcode" of the server's error object that reading refuses, under
// any status (TransferAnswers::refusedErrcode), for a request without a
// judge row of its own.
std::optional<std::int64_t> refusedErrcode(const RequestOutcome& outcome);

// What an action's answer must show besides being a JSON object without
// "errcode".
using ActionProof = bool (*)(const ns::Dictionary& answer);

// Any object: "{}" is the answer of the actions that give nothing back.
bool anyObject(const ns::Dictionary& answer);
// An object with members: the entry, the comment or the name an action's
// answer describes ("{}" describes nothing).
bool filledObject(const ns::Dictionary& answer);
// The tags of an entry.
bool namesTags(const ns::Dictionary& answer);
// The messages of the message centre.
bool namesMessages(const ns::Dictionary& answer);
// A file's lock state.
bool namesLockState(const ns::Dictionary& answer);
// The verdict of a rights check: its numeric "result".
bool namesResult(const ns::Dictionary& answer);

struct ActionAnswer {
  bool succeeded = false;
  // The outcome the request's check takes when the action did not succeed:
  // as it came, or marked unreadable for a 200 that is no answer.
  RequestOutcome forCheck;
  // The server's error object under status 200.
  bool refusedUnder200 = false;
};

// The one judge of an action's answer. By its judge row, where the
// request has one; otherwise an object without "errcode" that `proof`
// takes. The same status and error-object rule holds for every row but
// those that read the status alone.
ActionAnswer judgeAction(const RequestOutcome& outcome, ActionProof proof = anyObject);
ActionAnswer judgeAction(const TransferAnswers::Row& row, const RequestOutcome& outcome);

// By the row where there is one, otherwise by the proof.
ActionAnswer judgedAction(const TransferAnswers::Row* row, const RequestOutcome& outcome,
                          ActionProof withoutRow = anyObject);

}  // namespace RequestAnswer

// The success an action's caller takes: the server answered 200 without a
// transport error, and its body is not the server's error object. A 200
// that carries an "errcode" is the server's refusal, which the request's
// own check tells by its table, as it tells one under any other status.
#pragma once

#include "common/request/BaseRequestCore.h"

namespace TransferAnswers {
struct Row;
}

namespace RequestAnswer {

bool answeredSuccess(const RequestOutcome& outcome);

// An action's answer read by its judge row: its success, and the outcome
// its check takes for a failure (a 200 without what proves the success
// marked unreadable, so that the check tells it). Without a row, the
// success is answeredSuccess's and the outcome stays as it came.
struct ActionAnswer {
  bool succeeded = false;
  RequestOutcome told;
};
ActionAnswer judgedAction(const TransferAnswers::Row* row, const RequestOutcome& outcome);

}  // namespace RequestAnswer

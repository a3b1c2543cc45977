// The success an action's caller takes: the server answered 200 without a
// transport error, and its body is not the server's error object. A 200
// that carries an "errcode" is the server's refusal, which the request's
// own check tells by its table, as it tells one under any other status.
#pragma once

#include "common/request/BaseRequestCore.h"

namespace RequestAnswer {

bool answeredSuccess(const RequestOutcome& outcome);

}  // namespace RequestAnswer

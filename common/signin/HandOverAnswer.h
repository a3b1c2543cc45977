// What a sign-in handed over by another app reads of the handed-over
// server's answers: each through its judge row (JudgedReading.h), and every
// failure told by the request's own check, an answer that proves nothing
// and a 200 that carries "errcode" among them: nothing behind the hand-over
// reads an answer itself, and the person is waiting on it.
#pragma once

#include <optional>

#include "common/request/BaseRequestCore.h"

namespace TransferAnswers {
struct Row;
}

namespace handover {

// The success's JSON object, or nothing once the failure has been told.
std::optional<ns::Dictionary> judgedAnswer(BaseRequestCore& request, const TransferAnswers::Row& row,
                                           const RequestOutcome& outcome);

}  // namespace handover

// How both play requests turn a waited-for run into their answer.
#pragma once

#include <optional>

#include "newgen/request/PXDBaseRequest.h"
#include "common/request/AnswerReading.h"

namespace PXDPlayAnswer {

// Only a 200 without an error is an answer (its body parsed, nothing when it
// is not JSON); everything else, 201 included, goes through the request's
// own check and gives nothing.
inline std::optional<ns::Value> answerOrCheck(PXDBaseRequest& request, const PXDRequestOutcome& outcome) {
  if (outcome.isSuccess()) return RequestAnswer::parse(outcome.data);
  request.checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  return std::nullopt;
}

}  // namespace PXDPlayAnswer

// How both generations' external-link settings screens read the answer of
// a link's save, opening or close: by the request's judge row, the
// request's own check telling what the row tells.
#pragma once

#include "common/request/BaseRequestCore.h"
#include "common/transfer/JudgedReading.h"

namespace LinkSaveReading {

inline TransferAnswers::Reading read(const TransferAnswers::Row& row, const RequestOutcome& outcome,
                                     BaseRequestCore& request) {
  return TransferAnswers::read(row, outcome, [&request](const RequestOutcome& failed) {
    request.checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
  });
}

}  // namespace LinkSaveReading

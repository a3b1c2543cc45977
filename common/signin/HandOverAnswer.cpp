#include "common/signin/HandOverAnswer.h"

#include "common/transfer/JudgedReading.h"

namespace handover {

std::optional<ns::Dictionary> judgedAnswer(BaseRequestCore& request, const TransferAnswers::Row& row,
                                           const RequestOutcome& outcome) {
  const TransferAnswers::Reading reading = TransferAnswers::read(
      row, outcome,
      [&request](const RequestOutcome& failed) {
        request.checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      },
      {.checksFailures = true, .checksErrcodeUnder200 = true, .checksUnproven = true});
  if (!reading.succeeded()) return std::nullopt;
  return reading.object;
}

}  // namespace handover

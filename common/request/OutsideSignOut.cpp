/*
 * Sends the sign-out to an address kept as text, waits for the outcome and reads it by the given
 * row, running the request's own check on a failure.
 */
#include "common/request/OutsideSignOut.h"

#include "common/helpers/PXUtility.h"
#include "common/transfer/JudgedReading.h"
#include "platform/foundation/URL.h"

namespace OutsideSignOut {

namespace {
// The request builder's time-out.
constexpr double kTimeout = 3;
}  // namespace

std::optional<ns::Value> sendAndWait(BaseRequestCore& request, const TransferAnswers::Row& row,
                                     const std::string& address) {
  auto parsed = ns::URL::URLWithString(address);
  // Text without a scheme, such as "host/logout", can still parse as a relative URL, so the scheme
  // is tested as well before anything is sent.
  if (!parsed || !parsed->scheme()) return std::nullopt;
  ns::URLRequest built = PXUtility::requestWithTimeout(kTimeout, address, 0, std::nullopt, std::nullopt);
  RequestOutcome outcome = request.sendRequestAndWait(built);
  return TransferAnswers::answerOf(TransferAnswers::read(row, outcome, [&request](const RequestOutcome& failed) {
    request.checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
  }));
}

}  // namespace OutsideSignOut

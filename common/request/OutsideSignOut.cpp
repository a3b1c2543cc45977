#include "common/request/OutsideSignOut.h"

#include "common/helpers/PXUtility.h"
#include "common/request/AnswerReading.h"
#include "platform/foundation/URL.h"

namespace OutsideSignOut {

namespace {
// The request builder's time-out.
constexpr double kTimeout = 3;
}  // namespace

std::optional<ns::Value> sendAndWait(BaseRequestCore& request, const std::string& address) {
  auto parsed = ns::URL::URLWithString(address);
  if (!parsed || !parsed->scheme()) return std::nullopt;
  ns::URLRequest built = PXUtility::requestWithTimeout(kTimeout, address, 0, std::nullopt, std::nullopt);
  RequestOutcome outcome = request.sendRequestAndWait(built);
  if (outcome.statusCode() != 200) {
    request.checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return std::nullopt;
  }
  return RequestAnswer::parse(outcome.data);
}

}  // namespace OutsideSignOut

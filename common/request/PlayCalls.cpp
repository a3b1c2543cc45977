#include "common/request/PlayCalls.h"

#include "common/request/AnswerReading.h"
#include "common/request/BaseRequestCore.h"
#include "common/transfer/JudgedReading.h"

namespace PlayCalls {

FileServiceCall::Call playInfo(const std::string& gns, bool original, std::uint64_t fileServicePort) {
  return {"/file", "playinfo", fileServicePort,
          ns::Dictionary{{"docid", gns}, {"rev", ""}, {"definition", original ? "" : "sd"}}};
}

FileServiceCall::Call hostInfo(const std::string& gns, std::uint64_t accessControlPort) {
  return {"/redirect", "gethostinfo", accessControlPort,
          ns::Dictionary{{"docid", gns}, {"rev", ""}, {"definition", "sd"}}};
}

FileServiceCall::Call play(const std::string& docID, const std::string& reqhost, std::uint64_t fileServicePort) {
  return {"/file", "play", fileServicePort, ns::Dictionary{{"docid", docID}, {"reqhost", reqhost}, {"usehttps", 1}}};
}

std::optional<ns::Value> answerOrCheck(BaseRequestCore& request, const TransferAnswers::Row& row,
                                       const RequestOutcome& outcome) {
  return TransferAnswers::answerOf(TransferAnswers::read(row, outcome, [&request](const RequestOutcome& failed) {
    request.checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
  }));
}

bool isPlayAnswerToKeep(BaseRequestCore& request, const TransferAnswers::Row& row, const RequestOutcome& outcome) {
  return TransferAnswers::read(row, outcome, [&request](const RequestOutcome& failed) {
           request.checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
         }).succeeded();
}

}  // namespace PlayCalls

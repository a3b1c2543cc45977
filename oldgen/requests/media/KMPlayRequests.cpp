#include "oldgen/requests/media/KMPlayRequests.h"

#include "common/errors/PlayErrorTables.h"
#include "common/request/AnswerReading.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/KMSessionPost.h"
#include "oldgen/store/KMData.h"

namespace {

// Only a 200 without an error is an answer; everything else goes through
// the request's own check.
std::optional<ns::Value> playAnswerOrCheck(KMBaseRequest& request, const ns::URLRequest& built) {
  RequestOutcome outcome = request.sendRequestAndWait(built, std::nullopt);
  if (outcome.isSuccess()) return RequestAnswer::parse(outcome.data);
  request.checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  return std::nullopt;
}

}  // namespace

kit::ClassTokenPtr VideoKMListRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<VideoKMListRequest>("VideoKMListRequest");
  return token;
}

std::string VideoKMListRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

std::optional<ns::Value> VideoKMListRequest::sendRequestNativeSyncIsOD(bool isOD) {
  ns::URLRequest built = KMSessionPost::build(
      *this, "/file", static_cast<std::int64_t>(KMData::sharedInstance()->sPortVLSPFORMAT()), "playinfo",
      ns::Dictionary{{"docid", gns()}, {"rev", ""}, {"definition", isOD ? "" : "sd"}}, kTimeout);
  return playAnswerOrCheck(*this, built);
}

void VideoKMListRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                   const ns::URLResponsePtr& response,
                                                                   const ns::ErrorPtr& error) {
  checkWithTable(PlayErrorTables::playInfo(), data, response, error, true);
}

kit::ClassTokenPtr KMVideoOLPlayPortRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMVideoOLPlayPortRequest>("KMVideoOLPlayPortRequest");
  return token;
}

std::string KMVideoOLPlayPortRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

std::optional<ns::Value> KMVideoOLPlayPortRequest::sendRequestNativeSyncWithCompletionss(
    std::function<void(ns::Value)> block) {
  // Held for the call only: the answer is the result.
  auto held = std::move(block);
  ns::URLRequest built = KMSessionPost::build(
      *this, "/redirect", static_cast<std::int64_t>(KMRequestManager::sharedManager()->sPortKORP()), "gethostinfo",
      ns::Dictionary{{"docid", gns()}, {"rev", ""}, {"definition", "sd"}}, kTimeout);
  return playAnswerOrCheck(*this, built);
}

void KMVideoOLPlayPortRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                         const ns::URLResponsePtr& response,
                                                                         const ns::ErrorPtr& error) {
  checkWithTable(PlayErrorTables::playPort(), data, response, error, true);
}

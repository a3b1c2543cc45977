#include "common/request/EntryPlacementCall.h"

#include "common/request/BaseRequestCore.h"
#include "common/request/FileServiceCall.h"

namespace EntryPlacement {

namespace {

double moveTimeoutForOndup(const std::string& ondup) { return ondup == "3" ? 0 : kMoveTimeout; }
double copyTimeoutForOndup(const std::string&) { return kCopyTimeout; }

}  // namespace

const Kind& move() {
  static const Kind kind{"move", &moveTimeoutForOndup, {{403031, 403175, 403176}, {403175}}};
  return kind;
}

const Kind& copy() {
  static const Kind kind{"copy", &copyTimeoutForOndup, {{403031}, {403031}}};
  return kind;
}

}  // namespace EntryPlacement

EntryPlacementCall::EntryPlacementCall(std::string gns, std::string destparent)
    : gns_(std::move(gns)), destparent_(std::move(destparent)) {}

std::string EntryPlacementCall::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void EntryPlacementCall::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string EntryPlacementCall::destparent() const {
  std::lock_guard lock(fieldsMutex_);
  return destparent_;
}

void EntryPlacementCall::setDestparent(std::string destparent) {
  std::lock_guard lock(fieldsMutex_);
  destparent_ = std::move(destparent);
}

ns::Array EntryPlacementCall::beforeSendWithOndup(const std::string& ondup) {
  placementRequest().joinLiveList();
  std::string url = placementURLString(placementKind().method);
  ns::Dictionary body{{"docid", gns()}, {"destparent", destparent()}, {"ondup", ondup}};
  return ns::Array{ns::Value(url), ns::Value(body)};
}

ns::URLRequest EntryPlacementCall::sendRequestNativeSyncWithOndup(const std::string& ondup) {
  ns::Array built = beforeSendWithOndup(ondup);
  ns::URLRequest request = FileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  request.setTimeoutInterval(placementKind().timeoutForOndup(ondup));
  return request;
}

ErrorDecision EntryPlacementCall::checkDataException_withResponse_withError_withName(
    const std::optional<ns::Data>& data, const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
    const std::string& name) {
  // The steps keep the request, and read its delegate only when they run.
  auto self = placementSelf();
  auto steps = std::make_shared<BatchDelegateSteps>([self] { return self->delegateCalls(); });
  const EntryPlacement::Kind& kind = placementKind();
  return runPlacementCheck(placementTable(), data, response, error,
                           EntryCheck::batchContext(placementStore(), data, gns(), name, kind.lockCodes,
                                                    placementLockQuery(), std::move(steps)));
}

ns::Value EntryPlacementCall::afterSend(ns::Value object) {
  placementRequest().leaveLiveList();
  return object;
}

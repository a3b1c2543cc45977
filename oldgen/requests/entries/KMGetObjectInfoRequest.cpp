#include "oldgen/requests/entries/KMGetObjectInfoRequest.h"

#include "common/request/MultiDownloadWarning.h"
#include "common/request/ObjectInfoCalls.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/entries/KMEntryErrorTables.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/JSON.h"

KMGetObjectInfoRequest::KMGetObjectInfoRequest(std::optional<std::string> gns, std::optional<std::string> requestFlag,
                                               std::optional<std::string> fileName)
    : gns_(std::move(gns)) {
  setFileName(std::move(fileName));
  setRequestFlag(std::move(requestFlag));
}

std::shared_ptr<KMGetObjectInfoRequest> KMGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(
    std::optional<std::string> gns, std::optional<std::string> requestFlag, std::optional<std::string> fileName) {
  return std::make_shared<KMGetObjectInfoRequest>(std::move(gns), std::move(requestFlag), std::move(fileName));
}

kit::ClassTokenPtr KMGetObjectInfoRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetObjectInfoRequest>("KMGetObjectInfoRequest");
  return token;
}

std::optional<std::string> KMGetObjectInfoRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMGetObjectInfoRequest::setGns(std::optional<std::string> gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

KMGetObjectInfoRequest::Call KMGetObjectInfoRequest::call() const {
  return ObjectInfoCalls::metadata(gns(), fileServicePort());
}

double KMGetObjectInfoRequest::timeout() const { return ObjectInfoCalls::kBuiltTimeout; }

std::optional<ns::Value> KMGetObjectInfoRequest::sendRequest() {
  std::optional<ns::Data> answer;
  startOnConnection();
  try {
    answer = waitForConnectionAnswer();
  } catch (const ns::Exception&) {
    // A failed connection answers nothing; its own checks told it.
    return std::nullopt;
  }
  if (!answer) return std::nullopt;
  return afterSend(answer);
}

std::optional<ns::Value> KMGetObjectInfoRequest::afterSend(const std::optional<ns::Data>& data) {
  std::optional<ns::Data> bytes = data ? data : std::optional<ns::Data>(receivedData());
  KMRequestManager::sharedManager()->removeRequest(this);
  if (!bytes || bytes->empty()) return std::nullopt;
  return ns::JSONSerialization::JSONObjectWithData_options_error(*bytes, ns::JSONReadingMutableContainers);
}

std::shared_ptr<const ErrorTable> KMGetObjectInfoRequest::errorTable() const {
  static const std::shared_ptr<const ErrorTable> table = [] {
    ObjectInfoCalls::FlagMap map = ObjectInfoCalls::flagMap();
    return KMEntryErrorTables::withDepartures({
        .name = "KMGetObjectInfo",
        .rows = std::move(map.rows),
        .handlers = std::move(map.handlers),
        .withoutHandlers = std::move(map.withoutHandlers),
        .leavesLiveList = false,
    });
  }();
  return table;
}

void KMGetObjectInfoRequest::afterCheck(const ErrorDecision& decision) {
  ObjectInfoCalls::warnAfterCheck(
      decision, requestFlag(), fileName(),
      [](const std::string& format, const std::optional<std::string>& fileName,
         const MultiDownloadWarning::StoreSlots& slots) {
        MultiDownloadWarning::warnDuringMultiDownload(KMData::sharedInstance(), StoreGeneration::Old,
                                                      KMBaseRequest::performer(), format, fileName, slots);
      });
}

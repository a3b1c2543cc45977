#include "oldgen/requests/metadata/KMCheckWaterMarkRequest.h"
#include "common/transfer/JudgedReading.h"
#include "oldgen/transfer/KMTransferAnswers.h"

#include "common/request/AnswerReading.h"
#include "common/request/MetadataCalls.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/metadata/KMMetadataCheckTables.h"
#include "platform/foundation/Exception.h"

std::shared_ptr<KMCheckWaterMarkRequest> KMCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation(
    std::optional<std::string> gns, std::optional<std::string> flag, const std::shared_ptr<DocRelation>&) {
  auto request = std::make_shared<KMCheckWaterMarkRequest>(std::move(gns));
  request->setRequestFlag(std::move(flag));
  return request;
}

kit::ClassTokenPtr KMCheckWaterMarkRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMCheckWaterMarkRequest>("KMCheckWaterMarkRequest");
  return token;
}

std::optional<std::string> KMCheckWaterMarkRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMCheckWaterMarkRequest::setGns(std::optional<std::string> gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

KMCheckWaterMarkRequest::Call KMCheckWaterMarkRequest::call() const {
  return MetadataCalls::watermarkCheck(gns(), KMRequestManager::sharedManager()->userID(), fileServicePort());
}

std::optional<ns::Dictionary> KMCheckWaterMarkRequest::sendRequestNativeSyncResult() {
  const TransferAnswers::Reading reading = TransferAnswers::read(
      KMTransferAnswers::table().row(TransferAnswers::kWaitedWatermarkCheck), sendRequestAndWait(*getMutableURLRequtest()),
      [this](const RequestOutcome& failed) {
        checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      });
  // Only the success road leaves the live list here.
  if (!reading.succeeded()) return std::nullopt;
  afterSend(std::nullopt);
  return reading.object;
}

std::optional<ns::Value> KMCheckWaterMarkRequest::sendRequest() {
  startOnConnection();
  try {
    // The connection send tells a page as its failure; only the waited
    // check reads one as no answer.
    (void)waitForReadableConnectionAnswer(RequestAnswer::Form::JSONOrEmpty);
  } catch (const ns::Exception&) {
    // The connection's own check has told the user.
  }
  afterSend(std::nullopt);
  return std::nullopt;
}

std::optional<ns::Data> KMCheckWaterMarkRequest::afterSend(std::optional<ns::Data> data) {
  KMRequestManager::sharedManager()->removeRequest(this);
  return data;
}

std::shared_ptr<const ErrorTable> KMCheckWaterMarkRequest::errorTable() const {
  return KMMetadataCheckTables::watermarkCheck();
}

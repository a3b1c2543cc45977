#include "newgen/requests/metadata/PXDCheckWaterMarkRequest.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/transfer/PXDTransferAnswers.h"

#include "common/request/MetadataCalls.h"
#include "newgen/request/PXDRequestManager.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

std::shared_ptr<PXDCheckWaterMarkRequest> PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew(
    std::optional<std::string> gns, std::optional<std::string> flag, const std::shared_ptr<DocRelation>&, bool isNew) {
  auto request = std::make_shared<PXDCheckWaterMarkRequest>(std::move(gns), isNew);
  request->setRequestFlag(std::move(flag));
  return request;
}

kit::ClassTokenPtr PXDCheckWaterMarkRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDCheckWaterMarkRequest>("PXDCheckWaterMarkRequest");
  return token;
}

std::optional<std::string> PXDCheckWaterMarkRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDCheckWaterMarkRequest::setGns(std::optional<std::string> gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

bool PXDCheckWaterMarkRequest::isNew() const {
  std::lock_guard lock(fieldsMutex_);
  return isNew_;
}

void PXDCheckWaterMarkRequest::setIsNew(bool isNew) {
  std::lock_guard lock(fieldsMutex_);
  isNew_ = isNew;
}

ns::Array PXDCheckWaterMarkRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  FileServiceCall::Call call = MetadataCalls::watermarkCheck(gns(), manager->userID(), manager->sPortVLSPFORMAT());
  if (isNew()) call.method = "getwatermarkconfig";
  return FileServiceCall::pairOf(*manager, PXDFileServiceCall::writer(*this), std::move(call));
}

std::optional<ns::URLRequest> PXDCheckWaterMarkRequest::creatURLRequestWithFlag(const std::optional<std::string>&) {
  return PXDFileServiceCall::postPair(beforeSend(), kTimeout);
}

std::optional<ns::URLRequest> PXDCheckWaterMarkRequest::getMutableURLRequtest() {
  return PXDFileServiceCall::postPair(beforeSend());
}

std::optional<ns::Dictionary> PXDCheckWaterMarkRequest::sendRequestNativeSyncResult() {
  const TransferAnswers::Reading reading = TransferAnswers::read(
      PXDTransferAnswers::table().row(TransferAnswers::kWaitedWatermarkCheck), sendRequestAndWait(*getMutableURLRequtest()),
      [this](const RequestOutcome& failed) {
        checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      });
  // Only the success road leaves the live list here.
  if (!reading.succeeded()) return std::nullopt;
  afterSend(std::nullopt);
  return reading.object;
}

const TransferAnswers::Row& PXDCheckWaterMarkRequest::checkedRunRow() const {
  return PXDTransferAnswers::table().row(TransferAnswers::kWatermarkCheck);
}

std::optional<ns::Data> PXDCheckWaterMarkRequest::afterSend(std::optional<ns::Data> data) {
  PXDRequestManager::sharedManager()->removeRequest(this);
  return data;
}

void PXDCheckWaterMarkRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                         const ns::URLResponsePtr& response,
                                                                         const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::checkWaterMarkChecker(), data, response, error);
}

#include "newgen/requests/media/PXDPlayRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/errors/PlayErrorTables.h"
#include "common/request/PlayCalls.h"
#include "common/store/PlayAnswerCache.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferAnswers.h"

PXDPlayRequest::PXDPlayRequest(std::shared_ptr<DocRelation> docRelation, std::string docID)
    : docRelation_(std::move(docRelation)), docID_(std::move(docID)) {}

std::shared_ptr<PXDPlayRequest> PXDPlayRequest::initWithDocRelation_fileDocID(std::shared_ptr<DocRelation> docRelation,
                                                                            std::string docID) {
  return std::make_shared<PXDPlayRequest>(std::move(docRelation), std::move(docID));
}

kit::ClassTokenPtr PXDPlayRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDPlayRequest>("PXDPlayRequest");
  return token;
}

std::shared_ptr<DocRelation> PXDPlayRequest::docRelation() const {
  std::lock_guard lock(fieldsMutex_);
  return docRelation_;
}

void PXDPlayRequest::setDocRelation(std::shared_ptr<DocRelation> docRelation) {
  std::lock_guard lock(fieldsMutex_);
  docRelation_ = std::move(docRelation);
}

std::string PXDPlayRequest::docID() const {
  std::lock_guard lock(fieldsMutex_);
  return docID_;
}

void PXDPlayRequest::setDocID(std::string docID) {
  std::lock_guard lock(fieldsMutex_);
  docID_ = std::move(docID);
}

ns::Array PXDPlayRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  FileServiceCall::Call call = PlayCalls::play(docID(), manager->ipAddress().value_or(""), manager->sPortVLSPFORMAT());
  std::string url = PXDFileServiceCall::urlString(*this, call.resource, call.method, call.port);
  return ns::Array{ns::Value(url), ns::Value(std::move(*call.body))};
}

std::optional<ns::URLRequest> PXDPlayRequest::sendRequestNativeSync() {
  const RequestOutcome outcome = sendRequestAndWait(PXDFileServiceCall::postPair(beforeSend()));
  if (PlayCalls::isPlayAnswerToKeep(*this, PXDTransferAnswers::table().row(TransferAnswers::kPlay), outcome) && outcome.data)
    PlayAnswerCache::keepAnswer<PXDData>(docRelation(), *outcome.data);
  return std::nullopt;
}

std::shared_ptr<const ErrorTable> PXDPlayRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      PlayErrorTables::withPlayFrozenNotices(
          // The password codes get the general alert with the server's text.
          ErrorTables::base()->withoutCodes({401012, 401013, 401017}))
          .named("play"));
  return table;
}

void PXDPlayRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                               const ns::URLResponsePtr& response,
                                                               const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}

#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"

#include "common/request/AnsweredSuccess.h"
#include "common/errors/AuthorityCheckTable.h"
#include "common/errors/ErrorTables.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDMultiDownloadWarning.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "common/transfer/JudgedReading.h"

namespace {

constexpr const char* kAuthorityMultiDownload = "mutilDownload";

bool goesOnWithoutAnswer(const std::optional<std::string>& flag) { return flag == "move" || flag == "copy"; }

}  // namespace

PXDAuthorityCheckRequest::PXDAuthorityCheckRequest(std::optional<std::string> gns, std::int64_t perm,
                                                   std::optional<std::string> flag,
                                                   std::shared_ptr<cd::ManagedObject> docRelation)
    : gns_(std::move(gns)), perm_(perm), docRelation_(std::move(docRelation)) {
  setRequestFlag(std::move(flag));
}

std::shared_ptr<PXDAuthorityCheckRequest> PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
    std::optional<std::string> gns, std::int64_t perm, std::optional<std::string> flag,
    std::shared_ptr<cd::ManagedObject> docRelation) {
  return std::make_shared<PXDAuthorityCheckRequest>(std::move(gns), perm, std::move(flag), std::move(docRelation));
}

kit::ClassTokenPtr PXDAuthorityCheckRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDAuthorityCheckRequest>("PXDAuthorityCheckRequest");
  return token;
}

ns::Array PXDAuthorityCheckRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  std::string url = PXDFileServiceCall::urlString(*this, "/perm1", "check", manager->sPortKORP());
  const std::string docid = gns_ && !gns_->empty() ? *gns_ : std::string(PXDListRequest::kPlaceholderDocid);
  ns::Dictionary body{{"docid", docid}, {"perm", static_cast<long long>(perm_)}};
  body.set("userid", manager->userID().value_or(""));
  return ns::Array{ns::Value(std::move(url)), ns::Value(std::move(body))};
}

ns::URLRequest PXDAuthorityCheckRequest::buildRequest(double timeout) {
  ns::Array built = beforeSend();
  ns::URLRequest request = PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  request.setTimeoutInterval(timeout);
  return request;
}

std::optional<ns::URLRequest> PXDAuthorityCheckRequest::getMutableURLRequtest() { return buildRequest(kTimeout); }

std::optional<ns::Value> PXDAuthorityCheckRequest::sendRequestNativeSyncResult() {
  return sendRequestNativeSyncResult(PXDTransferAnswers::table().row(TransferAnswers::kRightsCheck));
}

std::optional<ns::Value> PXDAuthorityCheckRequest::sendRequestNativeSyncResult(bool (*proof)(const ns::Dictionary& answer)) {
  auto keep = shared_from_this();
  const RequestAnswer::ActionAnswer judged = RequestAnswer::judgeAction(sendRequestAndWait(buildRequest(kWaitTimeout)), proof);
  if (!judged.succeeded) {
    const RequestOutcome& told = judged.forCheck;
    if (!goesOnWithoutAnswer(requestFlag())) checkDataException_withResponse_withError(told.data, told.response, told.error);
    return std::nullopt;
  }
  return RequestAnswer::parse(afterSend(judged.forCheck.data));
}

std::optional<ns::Value> PXDAuthorityCheckRequest::sendRequestNativeSyncResult(const TransferAnswers::Row& row) {
  auto keep = shared_from_this();
  return TransferAnswers::untoldAnswerOf(
      row, sendRequestAndWait(buildRequest(kWaitTimeout)),
      [this](const RequestOutcome& failed) {
        if (!goesOnWithoutAnswer(requestFlag()))
          checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      },
      [this] { afterSend(std::nullopt); });
}

std::optional<ns::Data> PXDAuthorityCheckRequest::afterSend(std::optional<ns::Data> data) {
  PXDRequestManager::sharedManager()->removeRequest(this);
  return data;
}

std::shared_ptr<const ErrorTable> PXDAuthorityCheckRequest::errorTable() { return AuthorityCheckTable::table(); }

void PXDAuthorityCheckRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                         const ns::URLResponsePtr& response,
                                                                         const ns::ErrorPtr& error) {
  PXDRequestTableCheck::Context context;
  auto relation = std::dynamic_pointer_cast<DocRelation>(docRelation_);
  auto detail = relation ? relation->docDetail() : nullptr;
  if (auto name = detail ? detail->docName() : std::nullopt) context.arguments.set(AuthorityCheckTable::kDocName, *name);
  ErrorDecision decision = PXDRequestTableCheck::check(*this, errorTable(), data, response, error, context);
  if (decision.raised == ErrorClass::KMRequestFileNotExistException && requestFlag() == kAuthorityMultiDownload) {
    PXDMultiDownloadWarning::warnDuringMultiDownload("无法下载\"%@\"文件，该文件已不存在", fileName(),
                                                     MultiDownloadWarning::fileNotExistSlots());
  }
}

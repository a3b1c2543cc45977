#include "oldgen/requests/sharing/KMAuthorityCheckRequest.h"

#include "common/request/AnsweredSuccess.h"
#include "common/errors/AuthorityCheckTable.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/AnswerReading.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/sharing/KMSharingTables.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "common/transfer/JudgedReading.h"

namespace {

// The id a check without an entry asks about.
constexpr const char* kPlaceholderDocid = "gns://CD000A00A0000000B0B0A00A0EAB00D0";

bool goesOnWithoutAnswer(const std::optional<std::string>& flag) { return flag == "move" || flag == "copy"; }

}  // namespace

KMAuthorityCheckRequest::KMAuthorityCheckRequest(std::optional<std::string> gns, std::int64_t perm,
                                                 std::optional<std::string> flag,
                                                 std::shared_ptr<DocRelation> docRelation)
    : gns_(std::move(gns)), perm_(perm), docRelation_(std::move(docRelation)) {
  setRequestFlag(std::move(flag));
}

std::shared_ptr<KMAuthorityCheckRequest> KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
    std::optional<std::string> gns, std::int64_t perm, std::optional<std::string> flag,
    std::shared_ptr<DocRelation> docRelation) {
  return std::make_shared<KMAuthorityCheckRequest>(std::move(gns), perm, std::move(flag), std::move(docRelation));
}

kit::ClassTokenPtr KMAuthorityCheckRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMAuthorityCheckRequest>("KMAuthorityCheckRequest");
  return token;
}

KMTableCheckedRequest::Call KMAuthorityCheckRequest::call() const {
  const std::string docid = gns_ && !gns_->empty() ? *gns_ : std::string(kPlaceholderDocid);
  ns::Dictionary body{{"docid", docid}, {"perm", static_cast<long long>(perm_)}};
  body.set("userid", KMRequestManager::sharedManager()->userID().value_or(""));
  return {"/perm1", "check", accessControlPort(), std::move(body)};
}

ns::URLRequest KMAuthorityCheckRequest::getMutableURLRequtest() { return *buildURLRequestWithTimeout(kTimeout); }

std::optional<ns::Value> KMAuthorityCheckRequest::sendRequestNativeSyncResult() {
  return sendRequestNativeSyncResult(KMTransferAnswers::table().row(TransferAnswers::kRightsCheck));
}

std::optional<ns::Value> KMAuthorityCheckRequest::sendRequestNativeSyncResult(bool (*proof)(const ns::Dictionary& answer)) {
  auto keep = shared_from_this();
  const RequestAnswer::ActionAnswer judged = RequestAnswer::judgeAction(sendRequestAndWait(*buildURLRequestWithTimeout(kWaitTimeout)), proof);
  if (!judged.succeeded) {
    const RequestOutcome& told = judged.forCheck;
    if (!goesOnWithoutAnswer(requestFlag())) checkDataException_withResponse_withError(told.data, told.response, told.error);
    return std::nullopt;
  }
  return RequestAnswer::parse(afterSend(judged.forCheck.data));
}

std::optional<ns::Value> KMAuthorityCheckRequest::sendRequest() {
  sendOnConnectionAndWait();
  afterSend(std::nullopt);
  return std::nullopt;
}

std::optional<ns::Value> KMAuthorityCheckRequest::sendRequestNativeSyncResult(const TransferAnswers::Row& row) {
  auto keep = shared_from_this();
  return TransferAnswers::untoldAnswerOf(
      row, sendRequestAndWait(*buildURLRequestWithTimeout(kWaitTimeout)),
      [this](const RequestOutcome& failed) {
        if (!goesOnWithoutAnswer(requestFlag()))
          checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      },
      [this] { afterSend(std::nullopt); });
}

std::optional<ns::Data> KMAuthorityCheckRequest::afterSend(std::optional<ns::Data> data) {
  KMRequestManager::sharedManager()->removeRequest(this);
  return data;
}

RequestTableCheck::Context KMAuthorityCheckRequest::checkContext() const {
  RequestTableCheck::Context context;
  auto detail = docRelation_ ? docRelation_->docDetail() : nullptr;
  if (auto name = detail ? detail->docName() : std::nullopt) context.arguments.set(AuthorityCheckTable::kDocName, *name);
  return context;
}

std::shared_ptr<const ErrorTable> KMAuthorityCheckRequest::errorTable() const { return KMSharingTables::authorityCheck(); }

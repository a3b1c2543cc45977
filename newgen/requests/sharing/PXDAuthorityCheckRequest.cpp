#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDAnswerReading.h"
#include "newgen/store/PXDData.h"
#include "common/model/FolderStructEntities.h"

PXDAuthorityCheckRequest::PXDAuthorityCheckRequest(std::string gns, std::int64_t perm,
                                                   std::optional<std::string> flag,
                                                   std::shared_ptr<cd::ManagedObject> docRelation)
    : gns_(std::move(gns)), perm_(perm), docRelation_(std::move(docRelation)) {
  setRequestFlag(std::move(flag));
}

std::shared_ptr<PXDAuthorityCheckRequest> PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
    std::string gns, std::int64_t perm, std::optional<std::string> flag,
    std::shared_ptr<cd::ManagedObject> docRelation) {
  return std::make_shared<PXDAuthorityCheckRequest>(std::move(gns), perm, std::move(flag), std::move(docRelation));
}

kit::ClassTokenPtr PXDAuthorityCheckRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDAuthorityCheckRequest>("PXDAuthorityCheckRequest");
  return token;
}

ns::URLRequest PXDAuthorityCheckRequest::buildRequest(double timeout) {
  auto manager = PXDRequestManager::sharedManager();
  std::string url = PXDFileServiceCall::urlString(*this, "/perm1", "check", manager->sPortKORP());
  ns::Dictionary body{{"docid", gns_}, {"perm", static_cast<long long>(perm_)}};
  body.set("userid", manager->userID().value_or(""));
  ns::URLRequest request = PXDFileServiceCall::post(url, body);
  request.setTimeoutInterval(timeout);
  return request;
}

std::optional<ns::URLRequest> PXDAuthorityCheckRequest::getMutableURLRequtest() { return buildRequest(kTimeout); }

std::optional<ns::Value> PXDAuthorityCheckRequest::sendRequestNativeSyncResult() {
  PXDRequestOutcome outcome = sendRequestAndWait(buildRequest(kWaitedTimeout));
  if (outcome.isSuccess()) return PXDAnswerReading::parse(outcome.data);
  PXDData::sharedInstance()->setCheckFailed(true);
  const std::optional<std::string> flag = requestFlag();
  // A move or a copy goes on with its own request, whose check speaks.
  if (flag != std::optional<std::string>("move") && flag != std::optional<std::string>("copy"))
    checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  return std::nullopt;
}

namespace {

using C = ErrorClass;

ReactionRow missingEntryReaction(ReactionRow row, std::string flag) {
  row.when = ReactionCondition::requestFlagIn({std::move(flag)});
  return row;
}

}  // namespace

std::shared_ptr<const ErrorTable> PXDAuthorityCheckRequest::errorTable() {
  // A missing entry told in the words of what the check guards; a
  // multi-file download's question is not built yet (as the base: nothing).
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      ErrorTables::base()
          ->withReactions({
              missingEntryReaction(
                  ErrorTables::alert(C::KMRequestFileNotExistException,
                                     TextSpec::fixedOrServerMessage("无法打开\"%@\"文件，该文件已不存在", {"docName"})),
                  "open"),
              missingEntryReaction(
                  ErrorTables::notice(C::KMRequestFileNotExistException, TextSpec::fixed("无法下载，该文件不存在")),
                  "download"),
              missingEntryReaction(
                  ErrorTables::notice(C::KMRequestFileNotExistException, TextSpec::fixed("保存失败，文件已不存在")),
                  "downloadForSaveImage"),
              missingEntryReaction(
                  ErrorTables::notice(C::KMRequestFileNotExistException, TextSpec::fixed("上传失败，目标文件夹不存在")),
                  "upload"),
              missingEntryReaction(
                  ErrorTables::alert(C::KMRequestFileNotExistException,
                                     TextSpec::fixedOrServerMessage("无法评论“%@”文件，该文件已不存在", {"docName"})),
                  "comment"),
          })
          .named("authorityCheck"));
  return table;
}

void PXDAuthorityCheckRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                         const ns::URLResponsePtr& response,
                                                                         const ns::ErrorPtr& error) {
  PXDRequestTableCheck::Context context;
  auto relation = std::dynamic_pointer_cast<DocRelation>(docRelation_);
  auto detail = relation ? relation->docDetail() : nullptr;
  if (detail && detail->docName()) context.arguments.set("docName", *detail->docName());
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error, context);
}

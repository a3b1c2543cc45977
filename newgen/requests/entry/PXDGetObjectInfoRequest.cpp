#include "newgen/requests/entry/PXDGetObjectInfoRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDMultiDownloadWarning.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Log.h"

namespace {

using C = ErrorClass;

constexpr const char* kMultiDownload = "mutilDownload";

ReactionRow onFlags(ReactionRow row, std::vector<std::string> flags) {
  row.when = ReactionCondition::requestFlagIn(std::move(flags));
  return row;
}

}  // namespace

PXDGetObjectInfoRequest::PXDGetObjectInfoRequest(std::optional<std::string> gns,
                                                 std::optional<std::string> requestFlag,
                                                 std::optional<std::string> fileName)
    : gns_(std::move(gns)) {
  setFileName(std::move(fileName));
  setRequestFlag(std::move(requestFlag));
}

std::shared_ptr<PXDGetObjectInfoRequest> PXDGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(
    std::optional<std::string> gns, std::optional<std::string> requestFlag, std::optional<std::string> fileName) {
  return std::make_shared<PXDGetObjectInfoRequest>(std::move(gns), std::move(requestFlag), std::move(fileName));
}

kit::ClassTokenPtr PXDGetObjectInfoRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetObjectInfoRequest>("PXDGetObjectInfoRequest");
  return token;
}

std::optional<std::string> PXDGetObjectInfoRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDGetObjectInfoRequest::setGns(std::optional<std::string> gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

ns::Array PXDGetObjectInfoRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  std::string url = PXDFileServiceCall::urlString(*this, "/file", "metadata");
  ns::Dictionary body{{"docid", gns().value_or(kPlaceholderGNS)}};
  return ns::Array{ns::Value(url), ns::Value(body)};
}

std::optional<ns::URLRequest> PXDGetObjectInfoRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  ns::URLRequest request = PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  request.setTimeoutInterval(15);
  return request;
}

std::shared_ptr<const ErrorTable> PXDGetObjectInfoRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      ErrorTables::base()
          ->withoutReactions({C::KMRequestLoginInvalidAccountPasswordException,
                              C::KMRequestLoginNoticeChangeInvalidPasswordException,
                              C::KMRequestLoginNoticeChangeNoSecurityPasswordException,
                              C::KMRequestLoginNoticeChangeInitPasswordException})
          .withRows({
              ErrorTables::row({400004}, C::KMRequestJsonIncorrectException),
              ErrorTables::row({404010}, C::KMRequestNotCompleteException),
              ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException),
          })
          .withReactions({
              onFlags(ErrorTables::nothing(C::KMConnectionFailedException), {"InsertNewFile"}),
              ErrorTables::nothing(C::KMRequestJsonIncorrectException),
              ErrorTables::nothing(C::KMRequestNotCompleteException),
              // The multi-download warnings wait for the user outside the table.
              onFlags(ErrorTables::nothing(C::KMRequestFileNotExistException), {kMultiDownload, "InsertNewFile"}),
              onFlags(ErrorTables::notice(C::KMRequestFileNotExistException, TextSpec::fixed("无法下载，该文件不存在")),
                      {"download"}),
              onFlags(ErrorTables::notice(C::KMRequestFileNotExistException, TextSpec::fixed("保存失败，文件已不存在")),
                      {"downloadForSaveImage"}),
              onFlags(ErrorTables::notice(C::KMRequestFileNotExistException,
                                          TextSpec::fixed("无法打开文件，该文件不存在")),
                      {"open"}),
              ErrorTables::alert(C::KMRequestFileNotExistException),
              onFlags(ErrorTables::nothing(C::KMRequestNotHandleAuthorizationException), {kMultiDownload}),
              ErrorTables::alert(C::KMRequestNotHandleAuthorizationException),
          })
          .named("objectInfo"));
  return table;
}

void PXDGetObjectInfoRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                        const ns::URLResponsePtr& response,
                                                                        const ns::ErrorPtr& error) {
  ErrorDecision decision = PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
  if (!decision.raised) return;
  switch (*decision.raised) {
    case C::KMRequestJsonIncorrectException:
      ns::Log("json格式错误");
      return;
    case C::KMRequestNotCompleteException:
      ns::Log("没有完整版本");
      return;
    default:
      break;
  }
  if (requestFlag() != kMultiDownload) return;
  if (*decision.raised == C::KMRequestFileNotExistException) {
    PXDMultiDownloadWarning::warnDuringMultiDownload("无法下载\"%@\"文件，该文件已不存在", fileName(),
                                                     MultiDownloadWarning::fileNotExistSlots());
  } else if (*decision.raised == C::KMRequestNotHandleAuthorizationException) {
    PXDMultiDownloadWarning::warnDuringMultiDownload("无法下载\"%@\"文件，您的访问权限不足", fileName(),
                                                     MultiDownloadWarning::notAuthorityHandleSlots());
  }
}

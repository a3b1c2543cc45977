#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "common/request/PathLookupCalls.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/PXDTableCheckedRequest.h"
#include "newgen/transfer/PXDTransferAnswers.h"

namespace {

std::shared_ptr<const ErrorTable> makeInfoByPathTable(bool shareMessage) {
  PathLookupCalls::InfoByPathMap map = PathLookupCalls::infoByPathMap(shareMessage, "当前服务器不支持SharedLink搜索");
  return std::make_shared<const ErrorTable>(ErrorTables::base()
                                                ->withoutCodes({401012, 401013, 401017})
                                                .withRows(std::move(map.rows))
                                                .withReactions(std::move(map.handlers))
                                                .named(shareMessage ? "getInfoByPath shareMessage" : "getInfoByPath"));
}

}  // namespace

PXDGetInfoByPathRequest::PXDGetInfoByPathRequest(std::string path) : path_(std::move(path)) {}

std::shared_ptr<PXDGetInfoByPathRequest> PXDGetInfoByPathRequest::initWithNamePath(std::string path) {
  return std::make_shared<PXDGetInfoByPathRequest>(std::move(path));
}

kit::ClassTokenPtr PXDGetInfoByPathRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetInfoByPathRequest>("PXDGetInfoByPathRequest");
  return token;
}

std::string PXDGetInfoByPathRequest::path() const {
  std::lock_guard lock(fieldsMutex_);
  return path_;
}

void PXDGetInfoByPathRequest::setPath(std::string path) {
  std::lock_guard lock(fieldsMutex_);
  path_ = std::move(path);
}

ns::Array PXDGetInfoByPathRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  auto call = PathLookupCalls::infoByPath(path(), PXDTableCheckedRequest::fileServicePort());
  std::string url = PXDFileServiceCall::urlString(*this, call.resource, call.method, call.port);
  return ns::Array{ns::Value(url), ns::Value(*call.body)};
}

ns::URLRequest PXDGetInfoByPathRequest::buildRequest(double timeout) {
  ns::Array built = beforeSend();
  ns::URLRequest request = PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  request.setTimeoutInterval(timeout);
  return request;
}

ns::URLRequest PXDGetInfoByPathRequest::sendRequestNativeAsync() { return buildRequest(kBuildOnlyTimeout); }

std::optional<ns::Value> PXDGetInfoByPathRequest::resultOf(const PXDRequestOutcome& outcome) {
  return PathLookupCalls::lookupResult(PXDTransferAnswers::table().row(TransferAnswers::kPathLookup), outcome,
                                       notCheckError(), PathLookupCalls::ErrorPairForm::PresentKeys, [&] {
    checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  });
}

std::optional<ns::Value> PXDGetInfoByPathRequest::sendRequestNativeSyncResult() {
  return resultOf(sendRequestAndWait(buildRequest(kSendTimeout)));
}

std::optional<ns::Value> PXDGetInfoByPathRequest::sendRequestNativeSyncForEntry() {
  const PXDRequestOutcome outcome = sendRequestAndWait(buildRequest(kSendTimeout));
  return PathLookupCalls::entryLookupResult(PXDTransferAnswers::table().row(TransferAnswers::kEntryLookup), outcome,
                                            [&](const RequestOutcome& told) {
    if (!notCheckError()) checkDataException_withResponse_withError(told.data, told.response, told.error);
  });
}

void PXDGetInfoByPathRequest::sendAsyncRequestWithCompletion(PairCompletion completion) {
  auto self = std::static_pointer_cast<PXDGetInfoByPathRequest>(shared_from_this());
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      buildRequest(kSendTimeout), std::nullopt, std::nullopt,
      [self, completion](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        std::optional<ns::Value> result = self->resultOf({std::move(data), std::move(response), std::move(error)});
        if (completion) completion(std::move(result), std::nullopt);
      });
}

void PXDGetInfoByPathRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  sendAsyncRequestWithCompletion(PairCompletion([completion](std::optional<ns::Value> result, std::optional<ns::Value>) {
    if (completion) completion(std::move(result));
  }));
}

std::shared_ptr<const ErrorTable> PXDGetInfoByPathRequest::errorTable(bool shareMessage) {
  static const std::shared_ptr<const ErrorTable> plain = makeInfoByPathTable(false);
  static const std::shared_ptr<const ErrorTable> share = makeInfoByPathTable(true);
  return shareMessage ? share : plain;
}

void PXDGetInfoByPathRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                        const ns::URLResponsePtr& response,
                                                                        const ns::ErrorPtr& error) {
  const bool shareMessage = requestFlag() == "shareMessage";
  PXDRequestTableCheck::check(*this, errorTable(shareMessage), data, response, error,
                              PathLookupCalls::infoByPathContext(shareMessage, fileName(), {404027}));
}

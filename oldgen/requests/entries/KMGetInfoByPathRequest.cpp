#include "oldgen/requests/entries/KMGetInfoByPathRequest.h"

#include "common/request/PathLookupCalls.h"
#include "oldgen/requests/entries/KMEntryErrorTables.h"
#include "oldgen/transfer/KMTransferAnswers.h"

KMGetInfoByPathRequest::KMGetInfoByPathRequest(std::string path) : path_(std::move(path)) {}

std::shared_ptr<KMGetInfoByPathRequest> KMGetInfoByPathRequest::initWithNamePath(std::string path) {
  return std::make_shared<KMGetInfoByPathRequest>(std::move(path));
}

kit::ClassTokenPtr KMGetInfoByPathRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetInfoByPathRequest>("KMGetInfoByPathRequest");
  return token;
}

std::string KMGetInfoByPathRequest::path() const {
  std::lock_guard lock(fieldsMutex_);
  return path_;
}

void KMGetInfoByPathRequest::setPath(std::string path) {
  std::lock_guard lock(fieldsMutex_);
  path_ = std::move(path);
}

TableCheckedCall::Call KMGetInfoByPathRequest::call() const {
  return PathLookupCalls::infoByPath(path(), fileServicePort());
}

double KMGetInfoByPathRequest::timeout() const { return PathLookupCalls::kSendTimeout; }

ns::URLRequest KMGetInfoByPathRequest::sendRequestNativeAsync() {
  return *buildURLRequestWithTimeout(PathLookupCalls::kBuildOnlyTimeout);
}

std::optional<ns::Value> KMGetInfoByPathRequest::resultOf(const RequestOutcome& outcome) {
  return PathLookupCalls::lookupResult(KMTransferAnswers::table().row(TransferAnswers::kPathLookup), outcome,
                                       notCheckError(), PathLookupCalls::ErrorPairForm::BothKeys, [&] {
    checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  });
}

std::optional<ns::Value> KMGetInfoByPathRequest::sendRequestNativeSyncResult() {
  return resultOf(sendRequestAndWait(*buildURLRequest()));
}

std::optional<ns::Value> KMGetInfoByPathRequest::sendRequestNativeSyncForEntry() {
  return PathLookupCalls::entryLookupResult(KMTransferAnswers::table().row(TransferAnswers::kEntryLookup),
                                            sendRequestAndWait(*buildURLRequest()), [&](const RequestOutcome& told) {
    if (!notCheckError()) checkDataException_withResponse_withError(told.data, told.response, told.error);
  });
}

void KMGetInfoByPathRequest::sendAsyncRequestWithCompletion(PairCompletion completion) {
  auto self = std::static_pointer_cast<KMGetInfoByPathRequest>(shared_from_this());
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *buildURLRequest(), std::nullopt, std::nullopt,
      [self, completion](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        std::optional<ns::Value> result = self->resultOf({std::move(data), std::move(response), std::move(error)});
        if (completion) completion(std::move(result), std::nullopt);
      });
}

void KMGetInfoByPathRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  sendAsyncRequestWithCompletion(PairCompletion([completion](std::optional<ns::Value> result, std::optional<ns::Value>) {
    if (completion) completion(std::move(result));
  }));
}

std::shared_ptr<const ErrorTable> KMGetInfoByPathRequest::mapFor(bool shareMessage) {
  auto make = [](bool share) {
    PathLookupCalls::InfoByPathMap map = PathLookupCalls::infoByPathMap(share, "当前服务器不支持内链路径搜索");
    return KMEntryErrorTables::withDepartures({
        .name = share ? "KMGetInfoByPath shareMessage" : "KMGetInfoByPath",
        .rows = std::move(map.rows),
        .handlers = std::move(map.handlers),
        .withoutHandlers = {},
        .leavesLiveList = true,
    });
  };
  static const std::shared_ptr<const ErrorTable> plain = make(false);
  static const std::shared_ptr<const ErrorTable> share = make(true);
  return shareMessage ? share : plain;
}

std::shared_ptr<const ErrorTable> KMGetInfoByPathRequest::errorTable() const { return mapFor(isShareMessage()); }

RequestTableCheck::Context KMGetInfoByPathRequest::checkContext() const {
  return PathLookupCalls::infoByPathContext(isShareMessage(), fileName(), {401031, 404027});
}

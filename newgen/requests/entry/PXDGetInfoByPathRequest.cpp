#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/PXDRequestTableCheck.h"

namespace {

using C = ErrorClass;

constexpr const char* kNoSuchPath = "抱歉，您输入的文档路径不存在";
constexpr const char* kFileNotFound = "找不到文件\"%@\"，可能文件的名称或路径发生变更";
constexpr const char* kFolderNotFound = "找不到文件夹\"%@\"，可能文件夹的名称或路径发生变更";

// With "shareMessage" a code names the missing entry, by its kind; otherwise
// it has the plain text.
std::vector<ErrcodeRow> codeRows(std::int64_t code, ErrorClass raised, TextSpec plain, bool shareMessage) {
  if (!shareMessage) return {ErrorTables::row({code}, raised, std::move(plain))};
  ErrcodeRow file = ErrorTables::row({code}, raised, TextSpec::fixed(kFileNotFound, {"name"}));
  file.entry = EntryKind::File;
  ErrcodeRow folder = ErrorTables::row({code}, raised, TextSpec::fixed(kFolderNotFound, {"name"}));
  folder.entry = EntryKind::Folder;
  return {file, folder};
}

std::shared_ptr<const ErrorTable> makeInfoByPathTable(bool shareMessage) {
  std::vector<ErrcodeRow> rows;
  auto add = [&rows](std::vector<ErrcodeRow> more) { rows.insert(rows.end(), more.begin(), more.end()); };
  add(codeRows(403002, C::KMRequestNotHandleAuthorizationException, TextSpec::serverMessage(), shareMessage));
  add(codeRows(403024, C::KMRequestManagerObjectNotExistException, TextSpec::fixed(kNoSuchPath), shareMessage));
  add(codeRows(403065, C::KMRequestNoClassificationException, TextSpec::serverMessage(), shareMessage));
  add(codeRows(404006, C::KMRequestFileNotExistException, TextSpec::fixed(kNoSuchPath), shareMessage));
  rows.push_back(ErrorTables::row({501002}, C::KMRequestUseInvalidAPIException,
                                  TextSpec::fixed("当前服务器不支持SharedLink搜索")));

  ReactionRow photoFolder = ErrorTables::notice(C::KMRequestFileNotExistException, TextSpec::fixed("文件目录不存在"));
  photoFolder.when = ReactionCondition::requestFlagIn({"findMyPhotoFolder"});
  return std::make_shared<const ErrorTable>(
      ErrorTables::base()
          ->withoutCodes({401012, 401013, 401017})
          .withRows(std::move(rows))
          .withReactions({
              photoFolder,
              ErrorTables::alert(C::KMRequestNotHandleAuthorizationException),
              ErrorTables::alert(C::KMRequestManagerObjectNotExistException),
              ErrorTables::alert(C::KMRequestNoClassificationException),
              ErrorTables::alert(C::KMRequestUseInvalidAPIException),
          })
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
  std::string url = PXDFileServiceCall::urlString(*this, "/file", "getinfobypath");
  return ns::Array{ns::Value(url), ns::Value(ns::Dictionary{{"namepath", path()}})};
}

ns::URLRequest PXDGetInfoByPathRequest::buildRequest(double timeout) {
  ns::Array built = beforeSend();
  ns::URLRequest request = PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  request.setTimeoutInterval(timeout);
  return request;
}

ns::URLRequest PXDGetInfoByPathRequest::sendRequestNativeAsync() { return buildRequest(kBuildOnlyTimeout); }

std::optional<ns::Value> PXDGetInfoByPathRequest::resultOf(const PXDRequestOutcome& outcome) {
  if (outcome.statusCode() == 200) return RequestAnswer::parse(outcome.data);
  if (!notCheckError()) {
    checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return std::nullopt;
  }
  std::optional<ns::Value> answer = RequestAnswer::parse(outcome.data);
  if (answer && (*answer)["errcode"] == ns::Value(404006)) return std::nullopt;
  return RequestAnswer::errorPair(answer);
}

std::optional<ns::Value> PXDGetInfoByPathRequest::sendRequestNativeSyncResult() {
  return resultOf(sendRequestAndWait(buildRequest(kSendTimeout)));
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
  PXDRequestTableCheck::Context context;
  if (shareMessage) {
    // fileName is the entry's name, "/", and "0" for a file (any other mark: a folder).
    const std::string name = fileName().value_or("");
    const std::size_t first = name.find('/');
    const std::size_t last = name.rfind('/');
    context.arguments.set("name", name.substr(0, first));
    context.isFolder = (last == std::string::npos ? name : name.substr(last + 1)) != "0";
  }
  PXDRequestTableCheck::markIPDisabledFor(data, {404027});
  PXDRequestTableCheck::check(*this, errorTable(shareMessage), data, response, error, context);
}

#include "common/request/PathLookupCalls.h"

#include "common/errors/ErrorTables.h"
#include "common/request/AnswerReading.h"
#include "common/transfer/JudgedReading.h"

namespace PathLookupCalls {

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

FileServiceCall::Call withDocid(std::string resource, std::string method, const std::string& gns,
                                std::uint64_t port) {
  return {std::move(resource), std::move(method), port, ns::Dictionary{{"docid", gns}}};
}

}  // namespace

FileServiceCall::Call infoByPath(const std::string& namePath, std::uint64_t fileServicePort) {
  return {"/file", "getinfobypath", fileServicePort, ns::Dictionary{{"namepath", namePath}}};
}

FileServiceCall::Call convertPath(const std::string& gns, std::uint64_t fileServicePort) {
  return withDocid("/file", "convertpath", gns, fileServicePort);
}

FileServiceCall::Call docType(const std::string& gns, std::uint64_t accessControlPort) {
  return withDocid("/entrydoc", "getdoctype", gns, accessControlPort);
}

InfoByPathMap infoByPathMap(bool shareMessage, const std::string& unsupportedText) {
  InfoByPathMap map;
  auto add = [&map](std::vector<ErrcodeRow> more) { map.rows.insert(map.rows.end(), more.begin(), more.end()); };
  add(codeRows(403002, C::KMRequestNotHandleAuthorizationException, TextSpec::serverMessage(), shareMessage));
  add(codeRows(403024, C::KMRequestManagerObjectNotExistException, TextSpec::fixed(kNoSuchPath), shareMessage));
  add(codeRows(403065, C::KMRequestNoClassificationException, TextSpec::serverMessage(), shareMessage));
  add(codeRows(404006, C::KMRequestFileNotExistException, TextSpec::fixed(kNoSuchPath), shareMessage));
  map.rows.push_back(
      ErrorTables::row({501002}, C::KMRequestUseInvalidAPIException, TextSpec::fixed(unsupportedText)));

  ReactionRow photoFolder = ErrorTables::notice(C::KMRequestFileNotExistException, TextSpec::fixed("文件目录不存在"));
  photoFolder.when = ReactionCondition::requestFlagIn({"findMyPhotoFolder"});
  map.handlers = {
      photoFolder,
      ErrorTables::alert(C::KMRequestNotHandleAuthorizationException),
      ErrorTables::alert(C::KMRequestManagerObjectNotExistException),
      ErrorTables::alert(C::KMRequestNoClassificationException),
      ErrorTables::alert(C::KMRequestUseInvalidAPIException),
  };
  return map;
}

RequestTableCheck::Context infoByPathContext(bool shareMessage, const std::optional<std::string>& fileName,
                                             std::vector<std::int64_t> marksIPDisabled) {
  RequestTableCheck::Context context = RequestTableCheck::Context::markingIPDisabled(std::move(marksIPDisabled));
  if (shareMessage) {
    const std::string name = fileName.value_or("");
    const std::size_t first = name.find('/');
    const std::size_t last = name.rfind('/');
    context.arguments.set("name", name.substr(0, first));
    context.isFolder = (last == std::string::npos ? name : name.substr(last + 1)) != "0";
  }
  return context;
}

std::optional<ns::Value> errorPairOf(const std::optional<ns::Data>& data, ErrorPairForm form) {
  std::optional<ns::Value> pair = RequestAnswer::errorPair(RequestAnswer::parse(data));
  if (form == ErrorPairForm::BothKeys && pair && pair->dictionary().size() != 2) return std::nullopt;
  return pair;
}

std::optional<ns::Value> lookupResult(const TransferAnswers::Row& row, const RequestOutcome& outcome, bool notCheck,
                                      ErrorPairForm form, const std::function<void()>& check) {
  // Without the check every refusal comes back to be paired here.
  TransferAnswers::ReadingRules rules = TransferAnswers::rulesOf(row);
  if (notCheck) rules = {.checksFailures = false, .checksErrcodeUnder200 = false, .checksUnproven = false,
                         .handsOnRefusals = true};
  const TransferAnswers::Reading reading = TransferAnswers::read(row, outcome, [&](const RequestOutcome&) {
    if (check) check();
  }, rules);
  if (reading.succeeded() || (reading.handedOn && TransferAnswers::refusedUnderSuccessStatus(row, outcome)))
    return TransferAnswers::answerOf(reading);
  if (!reading.handedOn) return std::nullopt;
  if (reading.object->get("errcode") == ns::Value(404006)) return std::nullopt;
  return errorPairOf(outcome.data, form);
}

std::optional<ns::Value> entryLookupResult(const TransferAnswers::Row& row, const RequestOutcome& outcome,
                                           const std::function<void(const RequestOutcome&)>& check) {
  const TransferAnswers::Reading reading = TransferAnswers::read(row, outcome, check);
  if (!reading.succeeded()) return std::nullopt;
  return TransferAnswers::answerOf(reading);
}

std::optional<ns::Value> conversionResult(const TransferAnswers::Row& row, const RequestOutcome& outcome,
                                          ErrorPairForm form) {
  const TransferAnswers::Reading reading = TransferAnswers::read(row, outcome, nullptr);
  if (reading.succeeded() || (reading.handedOn && TransferAnswers::refusedUnderSuccessStatus(row, outcome)))
    return TransferAnswers::answerOf(reading);
  if (!reading.handedOn) return std::nullopt;
  return errorPairOf(outcome.data, form);
}

}  // namespace PathLookupCalls

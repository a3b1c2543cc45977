#include "common/request/EntryEditCalls.h"

#include "common/errors/ErrorTables.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/BaseRequestCore.h"
#include "common/store/DataStoreCore.h"
#include "common/transfer/JudgedReading.h"
#include "platform/foundation/Dispatch.h"

namespace EntryEditCalls {

namespace {

using RenameErr = ErrorClass;

// A rename row for one kind of entry; its text is the reason only unless
// `kept` (then it replaces errorMessage).
ErrcodeRow renameRow(std::int64_t code, EntryKind entry, ErrorClass raised, TextSpec text, bool kept = false) {
  ErrcodeRow r = ErrorTables::row({code}, raised, std::move(text));
  r.entry = entry;
  r.field = kept ? MessageField::ErrorMessage : MessageField::ReasonOnly;
  return r;
}

ReactionRow givingTheBody(ReactionRow r) {
  r.resultIsData = true;
  return r;
}

// The late failure notice (alertMessageShow:), its reason looked up again.
ReactionRow lateNotice(ErrorClass caught) {
  ReactionRow r = ErrorTables::notice(caught, TextSpec::reason(true));
  r.delay = kLateNotice;
  return r;
}

ReactionRow lateOldAlert(ErrorClass caught) {
  ReactionRow r = givingTheBody(ErrorTables::alert(caught));
  r.view = AlertView::SingleAlertView;
  r.delay = kLateNotice;
  return r;
}

ErrorTable makeRenameTable(const ErrorTable& base) {
  const EntryKind folder = EntryKind::Folder, file = EntryKind::File, any = EntryKind::Any;
  const RenameErr login = RenameErr::KMRequestLoginInfoException;
  ReactionRow exhausted = givingTheBody(ErrorTables::notice(RenameErr::KMRequestInsufficientSystemResourcesException,
                                                            TextSpec::reason(true)));
  exhausted.signOut = SignOutKind::LogoutWithoutClearCache;
  ErrorTable t = base.withoutCodes({400003, 401003, 401006, 401012, 401013, 401014, 401015, 401017, 401020, 403047, 403171, 403172,
                      404006})
      .withRows({
          ErrorTables::row({400003}, RenameErr::KMRequestMethodInvalidException),
          renameRow(400012, folder, login, TextSpec::fixed("文件夹名不包含\\ / : ? * \" < >|字符，请重新输入")),
          renameRow(400012, file, login, TextSpec::fixed("文件名不包含\\ / : ? * \" < >|字符，请重新输入")),
          renameRow(403002, folder, login, TextSpec::fixed("重命名失败，您对文件夹\"%@\"没有修改权限", {"oldName"})),
          renameRow(403002, file, login, TextSpec::fixed("重命名失败，您对文件\"%@\"没有修改权限", {"oldName"})),
          renameRow(403015, folder, login, TextSpec::fixed("重命名失败，您对文件夹\"%@\"没有修改权限", {"oldName"})),
          renameRow(403015, file, login, TextSpec::fixed("重命名失败，您对文件\"%@\"没有修改权限", {"oldName"})),
          renameRow(403031, any, RenameErr::KMRequestIsLockedException,
                    TextSpec::fixedOrServerMessage("重命名失败，文件\"%@\"已被 %@ 锁定", {"oldName", "lockername"}), true),
          // A taken name: the other kind's word for 403041, as the system says it.
          renameRow(403039, folder, login, TextSpec::fixed("重命名失败，文件夹名已存在")),
          renameRow(403039, file, login, TextSpec::fixed("重命名失败，文件名已存在")),
          renameRow(403041, folder, login, TextSpec::fixed("重命名失败，文件名已存在")),
          renameRow(403041, file, login, TextSpec::fixed("重命名失败，文件夹名已存在")),
          renameRow(403155, any, RenameErr::KMRequestNotSendFileBoxHandleClassificationException,
                    TextSpec::fixed("无法执行重命名操作，您没有对发送文件箱目录的操作权限")),
          renameRow(403171, any, RenameErr::KMRequestServerAccountHaveFrozenException,
                    TextSpec::fixed("重命名失败，您的账号已被冻结"), true),
          renameRow(403172, any, RenameErr::KMRequestServerFileCreatorHaveFrozenException,
                    TextSpec::fixed("重命名失败，该文档已被冻结"), true),
          renameRow(403179, any, RenameErr::KMRequestUserNotCompletedRealNameException,
                    TextSpec::fixed("您未完成实名认证，无法进行重命名，请在Web客户端进行验证"), true),
          renameRow(403180, any, RenameErr::KMRequestOtherNotCompletedRealNameException,
                    TextSpec::fixed("该文档的创建者未完成实名认证，无法在其文档下进行重命名"), true),
          renameRow(403182, any, RenameErr::KMRequestFileLimitRenameFormatException,
                    TextSpec::fixed("重命名失败，文件\"%@\"的格式已被管理员禁用", {"changeToName"}), true),
          renameRow(404006, folder, login, TextSpec::fixed("重命名失败，该文件夹已不存在")),
          renameRow(404006, file, login, TextSpec::fixed("重命名失败，该文件已不存在")),
      })
      .withOtherCodes(ErrorTables::row({}, RenameErr::KMRequestOtherException))
      .withReactions({
          givingTheBody(ErrorTables::notice(RenameErr::KMRequestIsLockedException)),
          givingTheBody(ErrorTables::notice(RenameErr::KMRequestServerAccountHaveFrozenException)),
          givingTheBody(ErrorTables::notice(RenameErr::KMRequestServerFileCreatorHaveFrozenException)),
          lateOldAlert(RenameErr::KMRequestUserNotCompletedRealNameException),
          lateOldAlert(RenameErr::KMRequestOtherNotCompletedRealNameException),
          lateNotice(RenameErr::KMRequestLoginInfoException),
          lateNotice(RenameErr::KMConnectionFailedException),
          exhausted,
          lateNotice(RenameErr::KMRequestNotSendFileBoxHandleClassificationException),
          ErrorTables::notice(RenameErr::KMRequestServerInternalErrorException),
          givingTheBody(ErrorTables::notice(RenameErr::KMRequestFileLimitRenameFormatException)),
      })
      .named("rename");
  t.bodilessFailureIsTransport = true;
  return t;
}

}  // namespace

FileServiceCall::Call rename(const std::string& gns, const std::string& name, const std::string& ondup,
                             std::uint64_t fileServicePort) {
  return {"/file", "rename", fileServicePort, ns::Dictionary{{"docid", gns}, {"name", name}, {"ondup", ondup}}};
}

FileServiceCall::Call createFolder(const std::string& gns, const std::string& name, std::uint64_t fileServicePort) {
  return {"/dir", "create", fileServicePort, ns::Dictionary{{"docid", gns}, {"name", name}, {"ondup", "2"}}};
}

ErrorTable renameTable(const ErrorTable& base) { return makeRenameTable(base); }

ErrorTable createFolderTable(const ErrorTable& base) {
  return ErrorTables::withRealNameAlerts(
      ErrorTables::withFrozenNotices(base, "新建文件夹失败，您的账号已被冻结", "新建文件夹失败，该文档已被冻结"),
      "您未完成实名认证，无法新建，请在Web客户端进行验证", "该文档的创建者未完成实名认证，无法在其文档下进行新建");
}

RequestTableCheck::Context renameContext(const std::shared_ptr<DocRelation>& relation, const std::string& oldName,
                                         const std::string& changeToName, const std::string& gns,
                                         const std::optional<ns::Data>& data, const EntryCheck::LockQuery& query) {
  auto detail = relation ? relation->docDetail() : nullptr;
  RequestTableCheck::Context context;
  // Only a data size of exactly -1 is a folder.
  context.isFolder = detail && detail->dataSize() == -1;
  context.arguments = ns::Dictionary{{"oldName", oldName}, {"changeToName", changeToName}};
  EntryCheck::addLockerName(context.arguments, data, gns, {{403031}, {}}, query);
  return context;
}

RequestAnswer::ActionAnswer judgedRename(const TransferAnswers::Row& row, const std::optional<ns::Data>& data,
                                         const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  const RequestOutcome outcome{data, response, error};
  RequestAnswer::ActionAnswer judged;
  judged.forCheck = RequestOutcome{std::nullopt, response, nullptr};
  const TransferAnswers::Reading reading =
      TransferAnswers::read(row, outcome, [&judged](const RequestOutcome& failed) { judged.forCheck = failed; });
  judged.succeeded = reading.succeeded();
  if (judged.succeeded) judged.forCheck = outcome;
  judged.refusedUnder200 =
      reading.verdict == TransferAnswers::Verdict::Refused && TransferAnswers::refusedUnderSuccessStatus(row, outcome);
  return judged;
}

void showLateNotice(const std::shared_ptr<DataStoreCore>& store, const std::string& message) {
  std::string text = store->getLocalizableStringForKey_withTable(message);
  ns::dispatchAfter(kLateNotice, ns::DispatchQueue::main(),
                    [store, text] { store->createMyDefineViewWithTitle_image(text, "哭脸"); });
}

}  // namespace EntryEditCalls

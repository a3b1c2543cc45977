#include "newgen/requests/entry/PXDRenameRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/entry/PXDEntryCheck.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"

namespace {

using RenameErr = ErrorClass;

constexpr double kLateNotice = 0.6;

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

ErrorTable makeRenameTable() {
  const EntryKind folder = EntryKind::Folder, file = EntryKind::File, any = EntryKind::Any;
  const RenameErr login = RenameErr::KMRequestLoginInfoException;
  ReactionRow exhausted = givingTheBody(ErrorTables::notice(RenameErr::KMRequestInsufficientSystemResourcesException,
                                                            TextSpec::reason(true)));
  exhausted.signOut = SignOutKind::LogoutWithoutClearCache;
  ErrorTable t = ErrorTables::base()
      ->withoutCodes({400003, 401003, 401006, 401012, 401013, 401014, 401015, 401017, 401020, 403047, 403171, 403172,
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

PXDRenameRequest::PXDRenameRequest(std::string gns, std::string changeToName, std::string ondup)
    : gns_(std::move(gns)), changeToName_(std::move(changeToName)), ondup_(std::move(ondup)) {}

std::shared_ptr<PXDRenameRequest> PXDRenameRequest::initWithGNS_changeToName_ondup(std::string gns,
                                                                                   std::string changeToName,
                                                                                   std::string ondup) {
  return std::make_shared<PXDRenameRequest>(std::move(gns), std::move(changeToName), std::move(ondup));
}

kit::ClassTokenPtr PXDRenameRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDRenameRequest>("PXDRenameRequest");
  return token;
}

std::string PXDRenameRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDRenameRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string PXDRenameRequest::changeToName() const {
  std::lock_guard lock(fieldsMutex_);
  return changeToName_;
}

void PXDRenameRequest::setChangeToName(std::string name) {
  std::lock_guard lock(fieldsMutex_);
  changeToName_ = std::move(name);
}

std::string PXDRenameRequest::ondup() const {
  std::lock_guard lock(fieldsMutex_);
  return ondup_;
}

void PXDRenameRequest::setOndup(std::string ondup) {
  std::lock_guard lock(fieldsMutex_);
  ondup_ = std::move(ondup);
}

std::string PXDRenameRequest::oldName() const {
  std::lock_guard lock(fieldsMutex_);
  return oldName_;
}

void PXDRenameRequest::setOldName(std::string name) {
  std::lock_guard lock(fieldsMutex_);
  oldName_ = std::move(name);
}

ns::Array PXDRenameRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  std::string url = PXDFileServiceCall::urlString(*this, "/file", "rename");
  ns::Dictionary body{{"docid", gns()}, {"name", changeToName()}, {"ondup", ondup()}};
  return ns::Array{ns::Value(url), ns::Value(body)};
}

std::optional<ns::URLRequest> PXDRenameRequest::getURLRequest() {
  ns::Array built = beforeSend();
  return PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
}

std::shared_ptr<const ErrorTable> PXDRenameRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(makeRenameTable());
  return table;
}

PXDRenameRequest::Result PXDRenameRequest::sendSynchronousRequest_rename_data_error_response_relation(
    const ns::URLRequest& request, const std::optional<ns::Data>& data, const ns::ErrorPtr& error,
    const ns::URLResponsePtr& response, const std::shared_ptr<DocRelation>& relation) {
  (void)request;
  auto detail = relation ? relation->docDetail() : nullptr;
  PXDRequestTableCheck::Context context;
  // Only a data size of exactly -1 is a folder.
  context.isFolder = detail && detail->dataSize() == -1;
  context.arguments = ns::Dictionary{{"oldName", oldName()}, {"changeToName", changeToName()}};
  PXDEntryCheck::addLockerName(context.arguments, data, gns(), {{403031}, {}});
  ErrorDecision decision = PXDRequestTableCheck::check(*this, errorTable(), data, response, error, context);
  Result result;
  result.body = decision.result;
  result.renamed = !error && PXDRequestOutcome{std::nullopt, response, nullptr}.statusCode() == 200 &&
                   !PXDRequestTableCheck::errcodeOf(data);
  return result;
}

void PXDRenameRequest::alertMessageShow(const std::string& message) {
  std::string text = PXDData::sharedInstance()->getLocalizableStringForKey_withTable(message);
  ns::dispatchAfter(kLateNotice, ns::DispatchQueue::main(), [text] {
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image(text, "哭脸");
  });
}

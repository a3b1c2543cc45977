#include "newgen/requests/entry/PXDMoveToRequest.h"

#include "common/errors/ErrorTables.h"

namespace {

using MoveErr = ErrorClass;

ErrcodeRow moveRowFor(EntryKind entry, std::int64_t code, ErrorClass raised, TextSpec text) {
  ErrcodeRow r = ErrorTables::row({code}, raised, std::move(text));
  r.entry = entry;
  return r;
}

// The holder's name fills the lock texts; without it the server's text stays.
TextSpec moveLockText(const char* key) { return TextSpec::fixedOrServerMessage(key, {"name", "lockername"}); }

ReactionRow thenEndingTheMove(ReactionRow r) {
  r.after.push_back(BatchStep::end());
  return r;
}

ReactionRow endingTheMoveOnTap(ReactionRow r) {
  r.buttons.push_back(ButtonRule{0, {BatchStep::end()}});
  return r;
}

void addMoveRows(std::vector<ReactionRow>& to, std::vector<ReactionRow> rows) {
  for (ReactionRow& r : rows) to.push_back(std::move(r));
}

ErrorTable makeMoveTable() {
  constexpr const char* kMovedFileLocked = "无法执行移动操作，文件\"%@\"已被 %@ 锁定";
  constexpr const char* kMergedFileLocked = "无法执行合并操作，同名文件\"%@\"已被 %@ 锁定";
  using RC = ReactionCondition;
  auto named = [](const char* key, bool lookUpAgain = false) { return TextSpec::fixed(key, {"name"}, lookUpAgain); };

  ReactionRow realName = ErrorTables::alert(MoveErr::KMRequestUserNotCompletedRealNameException);
  realName.view = AlertView::SingleAlertView;
  ReactionRow otherRealName = realName;
  otherRealName.caught = MoveErr::KMRequestOtherNotCompletedRealNameException;

  std::vector<ReactionRow> reactions = {
      thenEndingTheMove(realName),
      thenEndingTheMove(otherRealName),
      thenEndingTheMove(ErrorTables::notice(MoveErr::KMRequestServerAccountHaveFrozenException)),
      thenEndingTheMove(ErrorTables::notice(MoveErr::KMRequestServerFileCreatorHaveFrozenException)),
      endingTheMoveOnTap(ErrorTables::alert(MoveErr::KMRequestCannotMoveToException, named("无法将文件移动到水印文档库"))),
      endingTheMoveOnTap(ErrorTables::alert(MoveErr::KMRequestPathNotExistException,
                                            named("无法执行移动操作，您选择的目标路径不存在"))),
      endingTheMoveOnTap(ErrorTables::alert(
          MoveErr::KMRequestNotCreateAuthorizationException,
          TextSpec::fixed("无法执行移动操作，您对选择的目标文件夹\"%@\"没有新建权限", {"destFolderName"}))),
  };
  // A folder meeting a locked file at either end: the batch goes on.
  for (ErrorClass locked : {MoveErr::KMRequestServerDestinationFileLocked, MoveErr::KMRequestServerSourceFileLocked}) {
    ReactionRow folder = ErrorTables::nothing(locked);
    folder.when = RC::folder();
    folder.after = {BatchStep::next()};
    reactions.push_back(folder);
    addMoveRows(reactions, ErrorTables::skippable(locked, RC::file(),
                                                  locked == MoveErr::KMRequestServerDestinationFileLocked
                                                      ? "notWarnDestinationFileLocked"
                                                      : "notWarnSourceFileLocked",
                                                  TextSpec::reason()));
  }
  addMoveRows(reactions, ErrorTables::skippable(MoveErr::KMRequestFileNotExistException, RC::file(), "notWarnFileNotExist",
                                                named("无法执行移动操作，文件\"%@\"已不存在", true)));
  addMoveRows(reactions, ErrorTables::skippable(MoveErr::KMRequestFileNotExistException, RC::folder(), "notWarnFolderNotExist",
                                                named("无法执行移动操作，文件夹\"%@\"已不存在", true)));
  addMoveRows(reactions,
              ErrorTables::skippable(MoveErr::KMRequestNotHandleAuthorizationException, RC::file(), "notWarnNoRightMove",
                                     named("无法执行移动操作，您对文件\"%@\"没有复制与删除权限", true)));
  addMoveRows(reactions,
              ErrorTables::skippable(MoveErr::KMRequestNotHandleAuthorizationException, RC::folder(),
                                     "notWarnFolderNoRightMove",
                                     named("无法执行移动操作，您对文件夹\"%@\"没有复制与删除权限", true)));
  addMoveRows(reactions, ErrorTables::quotaRows(MoveErr::KMRequestNotSpaceQuotaException,
                                                named("文件\"%@\"移动失败,目标位置配额空间不足"),
                                                named("文件夹\"%@\"移动失败,目标位置配额空间不足")));
  addMoveRows(reactions, ErrorTables::skippable(MoveErr::KMRequestNoClassificationException, RC::file(),
                                                "noEnoughSecurityForFile",
                                                named("无法执行移动操作，您对文件\"%@\"的密级权限不足")));
  addMoveRows(reactions,
              ErrorTables::skippable(MoveErr::KMRequestNoClassificationException, RC::folder(), "noEnoughSecurityForFolder",
                                     TextSpec::fixed("无法执行移动操作，您对文件夹\"%@\"下某些子文件的密级权限不足",
                                                     {"parentDocName"})));
  ReactionRow sendFileBox = ErrorTables::alert(MoveErr::KMRequestNotSendFileBoxHandleClassificationException);
  sendFileBox.buttons = {ButtonRule{std::nullopt, {BatchStep::next()}}};
  reactions.push_back(sendFileBox);

  return ErrorTables::entryBatch()
      ->withRows({
          moveRowFor(EntryKind::File, 403031, MoveErr::KMRequestIsLockedException, moveLockText(kMovedFileLocked)),
          moveRowFor(EntryKind::Folder, 403031, MoveErr::KMRequestIsLockedException, TextSpec::serverMessage()),
          ErrorTables::row({403155}, MoveErr::KMRequestNotSendFileBoxHandleClassificationException,
                           TextSpec::fixed("无法执行移动操作，您没有对发送文件箱目录的操作权限")),
          ErrorTables::row({403169}, MoveErr::KMRequestCannotMoveToException),
          ErrorTables::row({403171}, MoveErr::KMRequestServerAccountHaveFrozenException,
                           TextSpec::fixed("无法执行移动操作，您的账号已被冻结")),
          ErrorTables::row({403172}, MoveErr::KMRequestServerFileCreatorHaveFrozenException,
                           TextSpec::fixed("无法执行移动操作，该文档已被冻结")),
          moveRowFor(EntryKind::File, 403175, MoveErr::KMRequestServerDestinationFileLocked,
                     moveLockText("无法执行替换操作，同名文件\"%@\"已被 %@ 锁定")),
          moveRowFor(EntryKind::Folder, 403175, MoveErr::KMRequestServerDestinationFileLocked, moveLockText(kMergedFileLocked)),
          moveRowFor(EntryKind::File, 403176, MoveErr::KMRequestServerSourceFileLocked, moveLockText(kMovedFileLocked)),
          moveRowFor(EntryKind::Folder, 403176, MoveErr::KMRequestServerSourceFileLocked, moveLockText(kMergedFileLocked)),
          ErrorTables::row({403179}, MoveErr::KMRequestUserNotCompletedRealNameException,
                           TextSpec::fixed("您未完成实名认证，无法进行移动，请在Web客户端进行验证")),
          ErrorTables::row({403180}, MoveErr::KMRequestOtherNotCompletedRealNameException,
                           TextSpec::fixed("该文档的创建者未完成实名认证，无法在其文档下进行移动")),
      })
      .withReactions(std::move(reactions))
      .named("move");
}

}  // namespace

PXDMoveToRequest::PXDMoveToRequest(std::string gns, std::string destparent)
    : PXDEntryPlacementRequest(std::move(gns), std::move(destparent)) {}

std::shared_ptr<PXDMoveToRequest> PXDMoveToRequest::initWithGNS_destparent(std::string gns, std::string destparent) {
  return std::make_shared<PXDMoveToRequest>(std::move(gns), std::move(destparent));
}

kit::ClassTokenPtr PXDMoveToRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDMoveToRequest>("PXDMoveToRequest");
  return token;
}

std::shared_ptr<PXDMyHaveSameNameAlertView> PXDMoveToRequest::haveSameNameView() const {
  std::lock_guard lock(fieldsMutex_);
  return haveSameNameView_;
}

void PXDMoveToRequest::setHaveSameNameView(std::shared_ptr<PXDMyHaveSameNameAlertView> view) {
  std::lock_guard lock(fieldsMutex_);
  haveSameNameView_ = std::move(view);
}

std::shared_ptr<PXDMoveRequestDelegate> PXDMoveToRequest::moveFailedDelegate() const {
  std::lock_guard lock(fieldsMutex_);
  return moveFailedDelegate_;
}

void PXDMoveToRequest::setMoveFailedDelegate(std::shared_ptr<PXDMoveRequestDelegate> delegate) {
  std::lock_guard lock(fieldsMutex_);
  moveFailedDelegate_ = std::move(delegate);
}

std::shared_ptr<const ErrorTable> PXDMoveToRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(makeMoveTable());
  return table;
}

double PXDMoveToRequest::timeoutForOndup(const std::string& ondup) const { return ondup == "3" ? 0 : kTimeout; }

PXDEntryCheck::Codes PXDMoveToRequest::lockCodes() const { return {{403031, 403175, 403176}, {403175}}; }

BatchDelegateSteps::Calls PXDMoveToRequest::delegateCalls() const {
  return callsOf(moveFailedDelegate(), &PXDMoveRequestDelegate::moves, &PXDMoveRequestDelegate::secondRequest);
}

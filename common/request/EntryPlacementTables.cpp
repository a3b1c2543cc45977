#include "common/request/EntryPlacementTables.h"

#include "common/errors/ErrorTables.h"

namespace EntryPlacement {

namespace {

using MoveErr = ErrorClass;

ErrcodeRow entryRowFor(EntryKind entry, std::int64_t code, ErrorClass raised, TextSpec text) {
  ErrcodeRow r = ErrorTables::row({code}, raised, std::move(text));
  r.entry = entry;
  return r;
}

// The holder's name fills the lock texts; without it the server's text stays.
TextSpec holderText(const char* key) { return TextSpec::fixedOrServerMessage(key, {"name", "lockername"}); }

// The batch ends as soon as this was queued, or when "好" is tapped.
ReactionRow thenEndingTheBatch(ReactionRow r) {
  r.after.push_back(BatchStep::end());
  return r;
}

ReactionRow endingTheBatchOnTap(ReactionRow r) {
  r.buttons.push_back(ButtonRule{0, {BatchStep::end()}});
  return r;
}

void addRows(std::vector<ReactionRow>& to, std::vector<ReactionRow> rows) {
  for (ReactionRow& r : rows) to.push_back(std::move(r));
}

ErrorTable makeMoveTable(const ErrorTable& base) {
  constexpr const char* kMovedFileLocked = "无法执行移动操作，文件\"%@\"已被 %@ 锁定";
  constexpr const char* kMergedFileLocked = "无法执行合并操作，同名文件\"%@\"已被 %@ 锁定";
  using RC = ReactionCondition;
  auto named = [](const char* key, bool lookUpAgain = false) { return TextSpec::fixed(key, {"name"}, lookUpAgain); };

  ReactionRow realName = ErrorTables::alert(MoveErr::KMRequestUserNotCompletedRealNameException);
  realName.view = AlertView::SingleAlertView;
  ReactionRow otherRealName = realName;
  otherRealName.caught = MoveErr::KMRequestOtherNotCompletedRealNameException;

  std::vector<ReactionRow> reactions = {
      thenEndingTheBatch(realName),
      thenEndingTheBatch(otherRealName),
      thenEndingTheBatch(ErrorTables::notice(MoveErr::KMRequestServerAccountHaveFrozenException)),
      thenEndingTheBatch(ErrorTables::notice(MoveErr::KMRequestServerFileCreatorHaveFrozenException)),
      endingTheBatchOnTap(ErrorTables::alert(MoveErr::KMRequestCannotMoveToException, named("无法将文件移动到水印文档库"))),
      endingTheBatchOnTap(ErrorTables::alert(MoveErr::KMRequestPathNotExistException,
                                            named("无法执行移动操作，您选择的目标路径不存在"))),
      endingTheBatchOnTap(ErrorTables::alert(
          MoveErr::KMRequestNotCreateAuthorizationException,
          TextSpec::fixed("无法执行移动操作，您对选择的目标文件夹\"%@\"没有新建权限", {"destFolderName"}))),
  };
  // A folder meeting a locked file at either end: the batch goes on.
  for (ErrorClass locked : {MoveErr::KMRequestServerDestinationFileLocked, MoveErr::KMRequestServerSourceFileLocked}) {
    ReactionRow folder = ErrorTables::nothing(locked);
    folder.when = RC::folder();
    folder.after = {BatchStep::next()};
    reactions.push_back(folder);
    addRows(reactions, ErrorTables::skippable(locked, RC::file(),
                                                  locked == MoveErr::KMRequestServerDestinationFileLocked
                                                      ? "notWarnDestinationFileLocked"
                                                      : "notWarnSourceFileLocked",
                                                  TextSpec::reason()));
  }
  addRows(reactions, ErrorTables::skippable(MoveErr::KMRequestFileNotExistException, RC::file(), "notWarnFileNotExist",
                                                named("无法执行移动操作，文件\"%@\"已不存在", true)));
  addRows(reactions, ErrorTables::skippable(MoveErr::KMRequestFileNotExistException, RC::folder(), "notWarnFolderNotExist",
                                                named("无法执行移动操作，文件夹\"%@\"已不存在", true)));
  addRows(reactions,
              ErrorTables::skippable(MoveErr::KMRequestNotHandleAuthorizationException, RC::file(), "notWarnNoRightMove",
                                     named("无法执行移动操作，您对文件\"%@\"没有复制与删除权限", true)));
  addRows(reactions,
              ErrorTables::skippable(MoveErr::KMRequestNotHandleAuthorizationException, RC::folder(),
                                     "notWarnFolderNoRightMove",
                                     named("无法执行移动操作，您对文件夹\"%@\"没有复制与删除权限", true)));
  addRows(reactions, ErrorTables::quotaRows(MoveErr::KMRequestNotSpaceQuotaException,
                                                named("文件\"%@\"移动失败,目标位置配额空间不足"),
                                                named("文件夹\"%@\"移动失败,目标位置配额空间不足")));
  addRows(reactions, ErrorTables::skippable(MoveErr::KMRequestNoClassificationException, RC::file(),
                                                "noEnoughSecurityForFile",
                                                named("无法执行移动操作，您对文件\"%@\"的密级权限不足")));
  addRows(reactions,
              ErrorTables::skippable(MoveErr::KMRequestNoClassificationException, RC::folder(), "noEnoughSecurityForFolder",
                                     TextSpec::fixed("无法执行移动操作，您对文件夹\"%@\"下某些子文件的密级权限不足",
                                                     {"parentDocName"})));
  ReactionRow sendFileBox = ErrorTables::alert(MoveErr::KMRequestNotSendFileBoxHandleClassificationException);
  sendFileBox.buttons = {ButtonRule{std::nullopt, {BatchStep::next()}}};
  reactions.push_back(sendFileBox);

  return ErrorTables::entryBatch(base)
      .withRows({
          entryRowFor(EntryKind::File, 403031, MoveErr::KMRequestIsLockedException, holderText(kMovedFileLocked)),
          entryRowFor(EntryKind::Folder, 403031, MoveErr::KMRequestIsLockedException, TextSpec::serverMessage()),
          ErrorTables::row({403155}, MoveErr::KMRequestNotSendFileBoxHandleClassificationException,
                           TextSpec::fixed("无法执行移动操作，您没有对发送文件箱目录的操作权限")),
          ErrorTables::row({403169}, MoveErr::KMRequestCannotMoveToException),
          ErrorTables::row({403171}, MoveErr::KMRequestServerAccountHaveFrozenException,
                           TextSpec::fixed("无法执行移动操作，您的账号已被冻结")),
          ErrorTables::row({403172}, MoveErr::KMRequestServerFileCreatorHaveFrozenException,
                           TextSpec::fixed("无法执行移动操作，该文档已被冻结")),
          entryRowFor(EntryKind::File, 403175, MoveErr::KMRequestServerDestinationFileLocked,
                     holderText("无法执行替换操作，同名文件\"%@\"已被 %@ 锁定")),
          entryRowFor(EntryKind::Folder, 403175, MoveErr::KMRequestServerDestinationFileLocked, holderText(kMergedFileLocked)),
          entryRowFor(EntryKind::File, 403176, MoveErr::KMRequestServerSourceFileLocked, holderText(kMovedFileLocked)),
          entryRowFor(EntryKind::Folder, 403176, MoveErr::KMRequestServerSourceFileLocked, holderText(kMergedFileLocked)),
          ErrorTables::row({403179}, MoveErr::KMRequestUserNotCompletedRealNameException,
                           TextSpec::fixed("您未完成实名认证，无法进行移动，请在Web客户端进行验证")),
          ErrorTables::row({403180}, MoveErr::KMRequestOtherNotCompletedRealNameException,
                           TextSpec::fixed("该文档的创建者未完成实名认证，无法在其文档下进行移动")),
      })
      .withReactions(std::move(reactions))
      .named("move");
}

using CopyErr = ErrorClass;

ErrorTable makeCopyTable(const ErrorTable& base) {
  using RC = ReactionCondition;
  auto named = [](const char* key) { return TextSpec::fixed(key, {"name"}); };
  std::vector<ReactionRow> reactions = {
      thenEndingTheBatch(ErrorTables::notice(CopyErr::KMRequestServerAccountHaveFrozenException)),
      thenEndingTheBatch(ErrorTables::notice(CopyErr::KMRequestServerFileCreatorHaveFrozenException)),
      thenEndingTheBatch(ErrorTables::alert(CopyErr::KMRequestUserNotCompletedRealNameException)),
      thenEndingTheBatch(ErrorTables::alert(CopyErr::KMRequestOtherNotCompletedRealNameException)),
      endingTheBatchOnTap(ErrorTables::alert(CopyErr::KMRequestPathNotExistException,
                                            TextSpec::fixed("无法执行复制操作，您选择的目标路径不存在"))),
      endingTheBatchOnTap(
          ErrorTables::alert(CopyErr::KMRequestCannotCopyToException, TextSpec::fixed("无法将文件复制到水印文档库"))),
      endingTheBatchOnTap(ErrorTables::alert(
          CopyErr::KMRequestNotCreateAuthorizationException,
          TextSpec::fixed("无法执行复制操作，您对选择的目标文件夹\"%@\"没有新建权限", {"destFolderName"}))),
  };
  struct Skippable {
    ErrorClass caught;
    RC when;
    const char* flag;
    TextSpec text;
  } skippables[] = {
      {CopyErr::KMRequestFileNotExistException, RC::file(), "notWarnFileNotExist",
       named("无法执行复制操作，文件\"%@\"已不存在")},
      {CopyErr::KMRequestFileNotExistException, RC::folder(), "notWarnFolderNotExist",
       named("无法执行复制操作，文件夹\"%@\"已不存在")},
      {CopyErr::KMRequestNotHandleAuthorizationException, RC::file(), "notWarnNoRightMove",
       named("无法执行复制操作，您对文件\"%@\"没有复制权限")},
      {CopyErr::KMRequestNotHandleAuthorizationException, RC::folder(), "notWarnFolderNoRightMove",
       named("无法执行复制操作，您对文件夹\"%@\"没有复制权限")},
      {CopyErr::KMRequestNoClassificationException, RC::file(), "noEnoughSecurityForFile",
       named("无法执行复制操作，您对文件\"%@\"的密级权限不足")},
      {CopyErr::KMRequestNoClassificationException, RC::folder(), "noEnoughSecurityForFolder",
       TextSpec::fixed("无法执行复制操作，您对文件夹\"%@\"下某些子文件的密级权限不足", {"parentDocName"})},
  };
  for (Skippable& s : skippables) {
    for (ReactionRow& r : ErrorTables::skippable(s.caught, s.when, s.flag, std::move(s.text))) reactions.push_back(r);
  }
  for (ReactionRow& r : ErrorTables::quotaRows(CopyErr::KMRequestNotSpaceQuotaException,
                                               named("文件\"%@\"复制失败,目标位置配额空间不足"),
                                               named("文件夹\"%@\"复制失败,目标位置配额空间不足")))
    reactions.push_back(r);

  return ErrorTables::entryBatch(base)
      .withRows({
          entryRowFor(EntryKind::File, 403031, CopyErr::KMRequestIsLockedException,
                     holderText("无法执行替换操作，同名文件\"%@\"已被 %@ 锁定")),
          entryRowFor(EntryKind::Folder, 403031, CopyErr::KMRequestIsLockedException,
                     holderText("无法执行合并操作，同名文件\"%@\"已被 %@ 锁定")),
          ErrorTables::row({403168}, CopyErr::KMRequestCannotCopyToException),
          ErrorTables::row({403171}, CopyErr::KMRequestServerAccountHaveFrozenException,
                           TextSpec::fixed("无法执行复制操作，您的账号已被冻结")),
          ErrorTables::row({403172}, CopyErr::KMRequestServerFileCreatorHaveFrozenException,
                           TextSpec::fixed("无法执行复制操作，该文档已被冻结")),
          ErrorTables::row({403179}, CopyErr::KMRequestUserNotCompletedRealNameException,
                           TextSpec::fixed("您未完成实名认证，无法进行复制，请在Web客户端进行验证")),
          ErrorTables::row({403180}, CopyErr::KMRequestOtherNotCompletedRealNameException,
                           TextSpec::fixed("该文档的创建者未完成实名认证，无法在其文档下进行复制")),
      })
      .withReactions(std::move(reactions))
      .named("copy");
}

}  // namespace

ErrorTable moveTable(const ErrorTable& base) { return makeMoveTable(base); }

ErrorTable copyTable(const ErrorTable& base) { return makeCopyTable(base); }

}  // namespace EntryPlacement

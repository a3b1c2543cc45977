#include "newgen/requests/entry/PXDCopyToRequest.h"

#include "common/errors/ErrorTables.h"

namespace {

using CopyErr = ErrorClass;

ErrcodeRow copyRowFor(EntryKind entry, std::int64_t code, ErrorClass raised, TextSpec text) {
  ErrcodeRow r = ErrorTables::row({code}, raised, std::move(text));
  r.entry = entry;
  return r;
}

// The copy ends as soon as this was queued, or when "好" is tapped.
ReactionRow endingTheCopy(ReactionRow r) {
  r.after.push_back(BatchStep::end());
  return r;
}

ReactionRow endingTheCopyOnTap(ReactionRow r) {
  r.buttons.push_back(ButtonRule{0, {BatchStep::end()}});
  return r;
}

ErrorTable makeCopyTable() {
  using RC = ReactionCondition;
  auto named = [](const char* key) { return TextSpec::fixed(key, {"name"}); };
  std::vector<ReactionRow> reactions = {
      endingTheCopy(ErrorTables::notice(CopyErr::KMRequestServerAccountHaveFrozenException)),
      endingTheCopy(ErrorTables::notice(CopyErr::KMRequestServerFileCreatorHaveFrozenException)),
      endingTheCopy(ErrorTables::alert(CopyErr::KMRequestUserNotCompletedRealNameException)),
      endingTheCopy(ErrorTables::alert(CopyErr::KMRequestOtherNotCompletedRealNameException)),
      endingTheCopyOnTap(ErrorTables::alert(CopyErr::KMRequestPathNotExistException,
                                            TextSpec::fixed("无法执行复制操作，您选择的目标路径不存在"))),
      endingTheCopyOnTap(
          ErrorTables::alert(CopyErr::KMRequestCannotCopyToException, TextSpec::fixed("无法将文件复制到水印文档库"))),
      endingTheCopyOnTap(ErrorTables::alert(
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

  auto lockText = [](const char* key) { return TextSpec::fixedOrServerMessage(key, {"name", "lockername"}); };
  return ErrorTables::entryBatch()
      ->withRows({
          copyRowFor(EntryKind::File, 403031, CopyErr::KMRequestIsLockedException,
                     lockText("无法执行替换操作，同名文件\"%@\"已被 %@ 锁定")),
          copyRowFor(EntryKind::Folder, 403031, CopyErr::KMRequestIsLockedException,
                     lockText("无法执行合并操作，同名文件\"%@\"已被 %@ 锁定")),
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

PXDCopyToRequest::PXDCopyToRequest(std::string gns, std::string destparent)
    : PXDEntryPlacementRequest(std::move(gns), std::move(destparent)) {}

std::shared_ptr<PXDCopyToRequest> PXDCopyToRequest::initWithGNS_destparent(std::string gns, std::string destparent) {
  return std::make_shared<PXDCopyToRequest>(std::move(gns), std::move(destparent));
}

kit::ClassTokenPtr PXDCopyToRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDCopyToRequest>("PXDCopyToRequest");
  return token;
}

std::shared_ptr<KMCopyRequestDelegate> PXDCopyToRequest::coDelegate() const {
  std::lock_guard lock(fieldsMutex_);
  return coDelegate_;
}

void PXDCopyToRequest::setCoDelegate(std::shared_ptr<KMCopyRequestDelegate> delegate) {
  std::lock_guard lock(fieldsMutex_);
  coDelegate_ = std::move(delegate);
}

std::shared_ptr<const ErrorTable> PXDCopyToRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(makeCopyTable());
  return table;
}

BatchDelegateSteps::Calls PXDCopyToRequest::delegateCalls() const {
  return callsOf(coDelegate(), &KMCopyRequestDelegate::copys, &KMCopyRequestDelegate::secondCopyRequest);
}

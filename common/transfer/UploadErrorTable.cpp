#include "common/transfer/UploadErrorTable.h"

#include <algorithm>

#include "common/errors/ErrorTables.h"
#include "common/errors/TextPlaceholders.h"
#include "common/transfer/UploadParts.h"
#include "platform/foundation/Text.h"

namespace UploadErrors {

namespace {


ErrcodeRow uploadRow(std::vector<std::int64_t> codes, ErrorClass raised, TextSpec message,
                     std::vector<std::string> followUps, std::optional<std::string> logLine = std::nullopt) {
  ErrcodeRow r = ErrorTables::row(std::move(codes), raised, std::move(message));
  r.followUps = std::move(followUps);
  r.logLine = std::move(logLine);
  return r;
}

ErrcodeRow signingOut(ErrcodeRow r, SignOutKind kind, RaiseRule rule = RaiseRule::Always) {
  r.before = kind;
  r.rule = rule;
  return r;
}

// Codes whose rows a URL-loading error overrides: it takes the network way.
ErrcodeRow afterNetwork(ErrcodeRow r) {
  r.onlyWithoutTransportError = true;
  return r;
}

std::string sizeLimitText(const TextInputs& in) {
  std::int64_t limit = 0;
  if (in.answerObject) {
    const ns::Value& detail = in.answerObject->get("detail");
    if (detail.isDictionary()) {
      const ns::Value& size = detail.dictionary().get("file_limit_size");
      if (size.isNumber()) limit = size.integerValue();
    }
  }
  const ns::Value& name = in.answer.arguments.get(kDocNameArgument);
  return fillTextPlaceholders(in.localize("上传失败，文件\"%@\"已超出%@文件的大小限制"),
                              {name.isString() ? name.string() : std::string(), ns::formatByteCount(limit)});
}

ReactionRow changedNetworkAlert() {
  ReactionRow r = ErrorTables::alert(ErrorClass::KMRequestNetWorkChangedLoginAgainException);
  r.signOut = SignOutKind::LogoutWithoutClearCache;
  return r;
}

ReactionRow realNameAlert(ErrorClass caught) {
  ReactionRow r = ErrorTables::alert(caught);
  r.view = AlertView::SingleAlertView;
  r.when = ReactionCondition::argumentIs(kRealNameAlertArgument, 1);
  r.followUps = {kClearRealNameFlag};
  return r;
}

ErrorTable makeUploadStepsTable() {
  ErrcodeRow disabled = signingOut(
      uploadRow({401004}, ErrorClass::KMRequestLoginInfoException, TextSpec::fixed("账户已被禁用，请联系管理员"), {}),
      SignOutKind::InvalidDevice, RaiseRule::WhileSignedIn);
  ErrcodeRow refusedDevice =
      signingOut(uploadRow({401009}, ErrorClass::KMRequestDeviceInfoException,
                           TextSpec::fixed("本设备已被当前账号禁用，将退出登录"), {}),
                 SignOutKind::InvalidDevice);
  refusedDevice.field = MessageField::DeviceMessage;
  ErrcodeRow erased = signingOut(uploadRow({401010}, ErrorClass::KMRequestDeviceInfoException,
                                           TextSpec::fixed("远程擦除数据成功，请重新登录"), {}),
                                 SignOutKind::InvalidDeviceErase);
  erased.field = MessageField::DeviceMessage;
  ErrcodeRow identityCard = signingOut(uploadRow({401051}, ErrorClass::KMRequestLoginInfoException,
                                                 TextSpec::fixedByOldStore("管理员已关闭身份证号登录，请重新登录"), {}),
                                       SignOutKind::IPDisabled, RaiseRule::WhileSignedIn);
  ErrcodeRow otherCodes =
      uploadRow({}, ErrorClass::KMRequestLoginInfoException, TextSpec::serverMessage(),
                {kFailRecordUnsaved, kRefreshUploadList}, std::string("_errorMessage"));
  otherCodes.rule = RaiseRule::WhileSignedIn;

  ErrorTable t = ErrorTables::upload()
                     ->withRows({
                         disabled,
                         refusedDevice,
                         erased,
                         signingOut(uploadRow({401033}, ErrorClass::KMRequestAdminHasDisabledTheClientLogin,
                                              TextSpec::fixed("管理员已禁止此类客户端登录"), {}),
                                    SignOutKind::LogoutWithoutClearCache),
                         uploadRow({401036}, ErrorClass::KMRequestNetWorkChangedLoginAgainException,
                                   TextSpec::fixed("您所在的网络环境已改变，请重新登录"), {}),
                         identityCard,
                         // The server answered: its failure is the upload's, not a failed connection.
                         uploadRow({500001}, ErrorClass::KMRequestServerInternalErrorException,
                                   TextSpec::fixed(std::string(UploadParts::kUploadFailedText)),
                                   {kCancelPartUploads, kPauseRecord}, std::string("server internal error")),
                         uploadRow({400002}, ErrorClass::KMRequestParametersIncorrectException, TextSpec::serverMessage(),
                                   {kFailRecord}, std::string("ParametersIncorrect")),
                         uploadRow({400004}, ErrorClass::KMRequestJsonIncorrectException, TextSpec::serverMessage(),
                                   {kWaitRecord}, std::string("json格式错误")),
                         uploadRow({403001}, ErrorClass::KMRequestNotSpaceQuotaException, TextSpec::serverMessage(),
                                   {kDeleteShareInSource, kFailRecord}),
                         uploadRow({403002}, ErrorClass::KMRequestNotHandleAuthorizationException, TextSpec::serverMessage(),
                                   {kFailRecord}),
                         uploadRow({403014}, ErrorClass::KMRequestHasUploded, TextSpec::serverMessage(), {kFinishRecord},
                                   std::string("向完整文件添加数据块")),
                         uploadRow({403059}, ErrorClass::KMRequestCheckDataFailed, TextSpec::serverMessage(),
                                   {kPauseClearingParts}, std::string("校验数据块大小失败")),
                         uploadRow({404006}, ErrorClass::KMRequestFileNotExistException, TextSpec::serverMessage(),
                                   {kFailRecord}),
                         afterNetwork(uploadRow({403070}, ErrorClass::KMRequestTransferFileLimitSizeException,
                                                TextSpec::composed(sizeLimitText), {kFailRecord})),
                         afterNetwork(uploadRow({403171}, ErrorClass::KMRequestServerAccountHaveFrozenException,
                                                TextSpec::fixed("上传失败，您的账号已被冻结"), {kFailRecord})),
                         afterNetwork(uploadRow({403172}, ErrorClass::KMRequestServerFileCreatorHaveFrozenException,
                                                TextSpec::fixed("上传失败，该文档已被冻结"), {kFailRecord})),
                         afterNetwork(uploadRow({403179}, ErrorClass::KMRequestUserNotCompletedRealNameException,
                                                TextSpec::fixed("您未完成实名认证，无法上传，请在Web客户端进行验证"),
                                                {kFailRecord})),
                         afterNetwork(uploadRow({403180}, ErrorClass::KMRequestOtherNotCompletedRealNameException,
                                                TextSpec::fixed("该文档的创建者未完成实名认证，无法在其文档下进行上传"),
                                                {kFailRecord})),
                         afterNetwork(uploadRow({403181}, ErrorClass::KMRequestTransferFileLimitFormatException,
                                                TextSpec::fixed("上传失败，文件\"%@\"格式已被禁止上传", {kDocNameArgument}),
                                                {kFailRecord})),
                         afterNetwork(uploadRow({403203}, ErrorClass::KMRequestVersionCoverageVersionNumberConflictException,
                                                TextSpec::fixed("编辑的文件版本与服务端最新文件版本不一致"), {})),
                     })
                     .withOtherCodes(otherCodes)
                     .withoutReactions({ErrorClass::KMConnectionFailedException, ErrorClass::KMRequestNotSpaceQuotaException,
                                        ErrorClass::KMRequestNotHandleAuthorizationException, ErrorClass::KMRequestFileNotExistException})
                     .named("uploadSteps");
  // A cancelled run (no reason to tell) leaves the record to whoever
  // cancelled it.
  ReactionRow cancelled = ErrorTables::notice(ErrorClass::KMConnectionFailedException);
  cancelled.when = ReactionCondition::emptyReason();
  cancelled.followUps = {kCancelPartUploads};
  ReactionRow connection = ErrorTables::notice(ErrorClass::KMConnectionFailedException);
  // Paused, not left uploading: nothing runs for it any more, and the next
  // start would take it for the upload in flight and leave it there.
  connection.followUps = {kCancelPartUploads, kPauseRecord};
  t = t.withReactions({
      cancelled,
      connection,
      ErrorTables::alert(ErrorClass::KMRequestDeviceInfoException, TextSpec::deviceMessage()),
      changedNetworkAlert(),
      ErrorTables::notice(ErrorClass::KMRequestServerInternalErrorException),
      ErrorTables::alert(ErrorClass::KMRequestParametersIncorrectException),
      ErrorTables::nothing(ErrorClass::KMRequestJsonIncorrectException),
      ErrorTables::notice(ErrorClass::KMRequestNotSpaceQuotaException, TextSpec::fixed("上传失败，配额空间不足")),
      ErrorTables::notice(ErrorClass::KMRequestNotHandleAuthorizationException, TextSpec::fixed("无法上传，您的访问权限不足")),
      ErrorTables::nothing(ErrorClass::KMRequestHasUploded),
      ErrorTables::nothing(ErrorClass::KMRequestCheckDataFailed),
      ErrorTables::notice(ErrorClass::KMRequestTransferFileLimitSizeException),
      ErrorTables::notice(ErrorClass::KMRequestServerAccountHaveFrozenException),
      ErrorTables::notice(ErrorClass::KMRequestServerFileCreatorHaveFrozenException),
      realNameAlert(ErrorClass::KMRequestUserNotCompletedRealNameException),
      ErrorTables::nothing(ErrorClass::KMRequestUserNotCompletedRealNameException),
      realNameAlert(ErrorClass::KMRequestOtherNotCompletedRealNameException),
      ErrorTables::nothing(ErrorClass::KMRequestOtherNotCompletedRealNameException),
      ErrorTables::notice(ErrorClass::KMRequestTransferFileLimitFormatException),
      ErrorTables::notice(ErrorClass::KMRequestFileNotExistException, TextSpec::fixed("上传失败，目标文件夹不存在")),
  });
  return t;
}

ErrorTable makeOldUploadStepsTable(const ErrorTable& shared) {
  auto missingFileFor = [](const char* flag, const char* text) {
    ReactionRow r = ErrorTables::notice(ErrorClass::KMRequestFileNotExistException, TextSpec::fixed(text));
    r.when = ReactionCondition::requestFlagIn({flag});
    return r;
  };
  ErrorTable t = shared.withoutCodes({401004, 403203})
                     .withRows({uploadRow({403001}, ErrorClass::KMRequestNotSpaceQuotaException,
                                          TextSpec::serverMessage(), {kFailRecord})})
                     .withReactions({missingFileFor("download", "无法下载，该文件不存在"),
                                     missingFileFor("preview", "无法预览，该文件不存在")})
                     .named("oldUploadSteps");
  t.timeoutOverAnyConnection = true;
  return t;
}

}  // namespace

std::string fileLimitSizeText(const TextInputs& in) { return sizeLimitText(in); }

const std::vector<std::int64_t>& mappedCodes() {
  static const std::vector<std::int64_t> codes{400002, 400004, 401001, 401004, 401009, 401010, 401011,
                                               401031, 401033, 401036, 401051, 403001, 403002, 403014,
                                               403059, 403070, 403171, 403172, 403179, 403180, 403181,
                                               403203, 404006, 404027, 500001, 501002};
  return codes;
}

std::shared_ptr<const ErrorTable> table() {
  static const auto uploadStepsTable = std::make_shared<const ErrorTable>(makeUploadStepsTable());
  return uploadStepsTable;
}

std::shared_ptr<const ErrorTable> oldTable() {
  static const auto oldUploadStepsTable = std::make_shared<const ErrorTable>(makeOldUploadStepsTable(*table()));
  return oldUploadStepsTable;
}

std::optional<std::int64_t> statusOfFollowUps(const std::vector<std::string>& followUps) {
  auto has = [&](const char* name) { return std::find(followUps.begin(), followUps.end(), name) != followUps.end(); };
  if (has(kFailRecord) || has(kFailRecordUnsaved)) return -1;
  if (has(kPauseRecord) || has(kPauseClearingParts)) return 2;
  if (has(kFinishRecord)) return 1;
  if (has(kWaitRecord)) return 0;
  return std::nullopt;
}

}  // namespace UploadErrors

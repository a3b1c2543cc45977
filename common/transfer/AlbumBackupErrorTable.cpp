#include "common/transfer/AlbumBackupErrorTable.h"

#include <algorithm>

#include "common/errors/ErrorTables.h"
#include "common/transfer/UploadErrorTable.h"
#include "platform/foundation/Error.h"

namespace AlbumBackupErrors {

namespace {

using C = ErrorClass;

ErrcodeRow albumRow(std::vector<std::int64_t> codes, ErrorClass raised, TextSpec message = TextSpec::serverMessage(),
                    std::optional<std::string> logLine = std::nullopt) {
  ErrcodeRow r = ErrorTables::row(std::move(codes), raised, std::move(message));
  r.logLine = std::move(logLine);
  return r;
}

ErrcodeRow albumSignOutFirst(ErrcodeRow r, SignOutKind kind, RaiseRule rule = RaiseRule::Always) {
  r.before = kind;
  r.rule = rule;
  return r;
}

// Codes looked at only after the network way (a URL-loading error takes it).
ErrcodeRow albumAfterNetwork(ErrcodeRow r) {
  r.onlyWithoutTransportError = true;
  return r;
}

ReactionRow pausing(ReactionRow r) {
  r.followUps.push_back(kPauseBackup);
  return r;
}

ReactionRow albumFollowUp(ReactionRow r, const char* followUp) {
  r.followUps.push_back(followUp);
  return r;
}

ReactionRow albumSignOut(ReactionRow r) {
  r.signOut = SignOutKind::LogoutWithoutClearCache;
  return r;
}

ErrorTable makeAlbumBackupTable() {
  ErrcodeRow refusedDevice = albumSignOutFirst(
      albumRow({401009}, C::KMRequestDeviceInfoException, TextSpec::fixed("本设备已被当前账号禁用，将退出登录")),
      SignOutKind::InvalidDevice);
  refusedDevice.field = MessageField::DeviceMessage;
  ErrcodeRow erased = albumSignOutFirst(
      albumRow({401010}, C::KMRequestDeviceInfoException, TextSpec::fixed("远程擦除数据成功，请重新登录")),
      SignOutKind::InvalidDeviceErase);
  erased.field = MessageField::DeviceMessage;
  ErrcodeRow quiet = ErrorTables::row({501002}, C::KMRequestLoginInfoException, TextSpec::none());
  quiet.rule = RaiseRule::Never;
  // With a URL-loading error the network way decides, whatever the body.
  quiet.onlyWithoutTransportError = true;
  ErrcodeRow otherCodes =
      albumRow({}, C::KMConnectionFailedException, TextSpec::serverMessage(), std::string("_errorMessage"));

  ErrorTable t =
      ErrorTables::upload()
          ->withRows({
              albumRow({400002}, C::KMRequestParametersIncorrectException, TextSpec::serverMessage(),
                       std::string("ParametersIncorrect")),
              albumRow({400004}, C::KMRequestJsonIncorrectException),
              albumSignOutFirst(
                  albumRow({401004}, C::KMRequestLoginInfoException, TextSpec::fixed("账户已被禁用，请联系管理员")),
                  SignOutKind::InvalidDevice, RaiseRule::WhileSignedIn),
              refusedDevice,
              erased,
              albumSignOutFirst(albumRow({401033}, C::KMRequestAdminHasDisabledTheClientLogin,
                                         TextSpec::fixed("管理员已禁止此类客户端登录")),
                                SignOutKind::LogoutWithoutClearCache),
              albumRow({401036}, C::KMRequestNetWorkChangedLoginAgainException,
                       TextSpec::fixed("您所在的网络环境已改变，请重新登录")),
              albumSignOutFirst(albumRow({401051}, C::KMRequestLoginInfoException,
                                         TextSpec::fixedByOldStore("管理员已关闭身份证号登录，请重新登录")),
                                SignOutKind::IPDisabled, RaiseRule::WhileSignedIn),
              albumRow({403014}, C::KMRequestHasUploded),
              albumRow({403059}, C::KMRequestCheckDataFailed),
              albumRow({403070}, C::KMRequestTransferFileLimitSizeException,
                       TextSpec::composed(UploadErrors::fileLimitSizeText)),
              albumRow({403104}, C::KMRequestNotPhysicalSpaceException),
              albumAfterNetwork(albumRow({403171}, C::KMRequestServerAccountHaveFrozenException,
                                         TextSpec::fixed("上传失败，您的账号已被冻结"))),
              albumAfterNetwork(albumRow({403172}, C::KMRequestServerFileCreatorHaveFrozenException,
                                         TextSpec::fixed("上传失败，该文档已被冻结"))),
              albumRow({403181}, C::KMRequestTransferFileLimitFormatException,
                       TextSpec::fixed("上传失败，文件\"%@\"格式已被禁止上传", {kDocNameArgument})),
              // The server answered: its failure is the backup's, not a failed connection.
              albumRow({500001}, C::KMRequestServerInternalErrorException,
                       TextSpec::fixed(std::string(kBackupFailedText)),
                       std::string("NSString *message = [exception reason]")),
              quiet,
          })
          .withOtherCodes(otherCodes)
          .withReactions({
              pausing(ErrorTables::notice(C::KMConnectionFailedException)),
              albumFollowUp(ErrorTables::nothing(C::KMRequestParametersIncorrectException), kAbandonAsset),
              albumFollowUp(ErrorTables::nothing(C::KMRequestJsonIncorrectException), kAbandonAsset),
              albumFollowUp(ErrorTables::nothing(C::KMRequestCheckDataFailed), kAbandonAsset),
              albumFollowUp(ErrorTables::nothing(C::KMRequestHasUploded), kMarkSucceeded),
              albumFollowUp(ErrorTables::nothing(C::KMRequestFileNotExistException), kRecreateFolder),
              ErrorTables::alert(C::KMRequestDeviceInfoException, TextSpec::deviceMessage()),
              albumSignOut(ErrorTables::alert(C::KMRequestNetWorkChangedLoginAgainException)),
              pausing(ErrorTables::notice(C::KMRequestNotSpaceQuotaException, TextSpec::fixed("自动备份失败，配额空间不足"))),
              pausing(ErrorTables::notice(C::KMRequestNotHandleAuthorizationException,
                                          TextSpec::fixed("无法上传，您的访问权限不足"))),
              pausing(ErrorTables::notice(C::KMRequestTransferFileLimitSizeException)),
              pausing(ErrorTables::alert(C::KMRequestNotPhysicalSpaceException)),
              pausing(ErrorTables::notice(C::KMRequestServerAccountHaveFrozenException)),
              pausing(ErrorTables::notice(C::KMRequestServerFileCreatorHaveFrozenException)),
              pausing(ErrorTables::notice(C::KMRequestTransferFileLimitFormatException)),
              pausing(ErrorTables::notice(C::KMRequestServerInternalErrorException)),
          })
          .withOtherException(pausing(ErrorTables::nothing(C::KMConnectionFailedException)))
          .named("albumBackup");
  // The generic handler names no class: every exception outside the rows.
  t.otherException.caught.reset();
  t.storesServerMessage = true;
  return t;
}

}  // namespace

const std::vector<std::int64_t>& mappedCodes() {
  static const std::vector<std::int64_t> codes{400002, 400004, 401001, 401004, 401009, 401010, 401011,
                                               401031, 401033, 401036, 401051, 403001, 403002, 403014,
                                               403059, 403070, 403104, 403181, 404006, 404027, 500001};
  return codes;
}

std::shared_ptr<const ErrorTable> table() {
  static const auto albumTable = std::make_shared<const ErrorTable>(makeAlbumBackupTable());
  return albumTable;
}

bool hasFollowUp(const std::vector<std::string>& followUps, const char* name) {
  return std::find(followUps.begin(), followUps.end(), name) != followUps.end();
}

ProbeOutcome probeOutcome(bool answered200, int reachability, long errorCode, bool backupPaused,
                          bool timeoutOverAnyConnection) {
  ProbeOutcome outcome;
  if (answered200) {
    outcome.serverReached = true;
    return outcome;
  }
  if (reachability == 0) return outcome;
  if (errorCode == ns::NSURLErrorTimedOut && (reachability != 2 || timeoutOverAnyConnection)) {
    outcome.text = "您的请求已超时";
    return outcome;
  }
  if (backupPaused || errorCode == ns::NSURLErrorCancelled) return outcome;
  outcome.text = "无法连接服务器";
  return outcome;
}

}  // namespace AlbumBackupErrors

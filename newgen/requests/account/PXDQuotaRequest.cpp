#include "newgen/requests/account/PXDQuotaRequest.h"

#include "common/errors/ErrorTables.h"

namespace {

using C = ErrorClass;

ErrorTable makeQuotaTable() {
  ErrcodeRow silent = ErrorTables::row({401001, 401011, 401031, 404027}, C::KMRequestLoginInfoException);
  silent.rule = RaiseRule::Never;
  ErrcodeRow disabledDevice = ErrorTables::quietRow({401009}, TextSpec::fixed("本设备已被当前账号禁用，将退出登录"));
  disabledDevice.field = MessageField::DeviceMessage;
  ErrcodeRow erased = ErrorTables::quietRow({401010}, TextSpec::fixed("远程擦除数据成功，请重新登录"));
  erased.field = MessageField::DeviceMessage;
  ErrcodeRow disabledAccount =
      ErrorTables::row({401004}, C::KMRequestLoginInfoException, TextSpec::fixed("账户已被禁用，请联系管理员"));
  disabledAccount.before = SignOutKind::InvalidDevice;

  ErrorTable t = ErrorTables::oldSynchronous()
                     ->withoutCodes({400003, 401004})
                     .withRows({silent, disabledDevice, erased, disabledAccount})
                     .withoutReactions({C::KMRequestLoginInvalidAccountPasswordException,
                                        C::KMRequestLoginNoticeChangeInitPasswordException,
                                        C::KMRequestLoginNoticeChangeInvalidPasswordException,
                                        C::KMRequestLoginNoticeChangeNoSecurityPasswordException,
                                        C::KMChangeNewPasswordException, C::KMRequestDeviceInfoException,
                                        C::KMRequestFileNotExistException, C::KMRequestIPDisabled,
                                        C::KMRequestInsufficientSystemResourcesException,
                                        C::KMRequestLoginAccountOnlyBoundedDevice})
                     .named("PXDQuotaRequest");
  t.timeoutOverAnyConnection = false;
  t.removesRequestFromLiveList = false;
  return t;
}

}  // namespace

kit::ClassTokenPtr PXDQuotaRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDQuotaRequest>("PXDQuotaRequest");
  return token;
}

std::shared_ptr<const ErrorTable> PXDQuotaRequest::quotaTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(makeQuotaTable());
  return table;
}

#include "newgen/requests/entry/PXDEntryCheckRows.h"

#include "common/errors/ErrorTables.h"

namespace PXDEntryCheckRows {

ErrcodeRow idCardSignInClosed() {
  ErrcodeRow row = ErrorTables::row({401051}, ErrorClass::KMRequestLoginInfoException,
                                    TextSpec::fixed("管理员已关闭身份证号登录，请重新登录"));
  row.before = SignOutKind::IPDisabled;
  return row;
}

ErrcodeRow searchNotInstalled() {
  return ErrorTables::row({500011}, ErrorClass::KMRequestNotInstallSearchException,
                          TextSpec::fixedByOldStore("全文检索未安装"));
}

ReactionRow searchNotInstalledNotice() { return ErrorTables::notice(ErrorClass::KMRequestNotInstallSearchException); }

}  // namespace PXDEntryCheckRows

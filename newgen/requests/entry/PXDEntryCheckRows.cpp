#include "newgen/requests/entry/PXDEntryCheckRows.h"

#include "common/errors/ErrorTables.h"

namespace PXDEntryCheckRows {

ErrcodeRow searchNotInstalled() {
  return ErrorTables::row({500011}, ErrorClass::KMRequestNotInstallSearchException,
                          TextSpec::fixedByOldStore("全文检索未安装"));
}

ReactionRow searchNotInstalledNotice() { return ErrorTables::notice(ErrorClass::KMRequestNotInstallSearchException); }

}  // namespace PXDEntryCheckRows

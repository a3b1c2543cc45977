#include "common/request/EntryCheckRows.h"

#include "common/errors/ErrorTables.h"

namespace EntryCheckRows {

ErrcodeRow searchNotInstalled() {
  return ErrorTables::row({500011}, ErrorClass::KMRequestNotInstallSearchException,
                          TextSpec::fixedByOldStore("全文检索未安装"));
}

ReactionRow searchNotInstalledNotice() { return ErrorTables::notice(ErrorClass::KMRequestNotInstallSearchException); }

}  // namespace EntryCheckRows

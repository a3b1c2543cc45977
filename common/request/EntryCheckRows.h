// Rows that several entry requests' checks of both generations add to their
// base table.
#pragma once

#include "common/errors/ErrorMapping.h"

namespace EntryCheckRows {

// 500011, a server without full-text search: "全文检索未安装" (text and name
// looked up in the old store) raised as KMRequestNotInstallSearchException ...
ErrcodeRow searchNotInstalled();
// ... and told by a notice with that text.
ReactionRow searchNotInstalledNotice();

}  // namespace EntryCheckRows

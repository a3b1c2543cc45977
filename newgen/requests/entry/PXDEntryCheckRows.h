// Rows that several entry requests' checks add to the base table.
#pragma once

#include "common/errors/ErrorMapping.h"

namespace PXDEntryCheckRows {

// 401051 with its text looked up in the new store (the base table looks it
// up in the old one): the cache-clearing sign-out, then
// KMRequestLoginInfoException with "管理员已关闭身份证号登录，请重新登录".
ErrcodeRow idCardSignInClosed();

// 500011, a server without full-text search: "全文检索未安装" (text and name
// looked up in the old store) raised as KMRequestNotInstallSearchException ...
ErrcodeRow searchNotInstalled();
// ... and told by a notice with that text.
ReactionRow searchNotInstalledNotice();

}  // namespace PXDEntryCheckRows

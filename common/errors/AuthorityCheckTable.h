// The permission check's ("/perm1" "check") mapping: a missing entry is
// worded by the purpose the request was made for. The new generation's
// table, and the frame the old one's table stands on.
#pragma once

#include <memory>

#include "common/errors/ErrorMapping.h"

namespace AuthorityCheckTable {

// The check context's argument that names the entry in the texts.
inline constexpr const char* kDocName = "docName";

// The new generation's table.
std::shared_ptr<const ErrorTable> table();

// A frame with 404006 worded by the purpose (requestFlag): "open" names the
// entry in the error's text, "comment" names it in an alert, "upload" and
// "downloadForSaveImage" are notices of their own, "mutilDownload" shows
// nothing, any other purpose the error's text in an alert; "download" has a
// notice of its own where downloadNotice says so.
ErrorTable withMissingEntryByPurpose(const ErrorTable& frame, bool downloadNotice);

}  // namespace AuthorityCheckTable

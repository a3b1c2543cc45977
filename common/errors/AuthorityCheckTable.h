// The table of the permission check ("/perm1" "check") that both
// generations' check requests report their failures with: a missing entry is
// worded by the purpose the request was made for.
#pragma once

#include <memory>

struct ErrorTable;

namespace AuthorityCheckTable {

// The check context's argument that names the entry in the texts.
inline constexpr const char* kDocName = "docName";

std::shared_ptr<const ErrorTable> table();

}  // namespace AuthorityCheckTable

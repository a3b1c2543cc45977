// The file helpers both data stores share around the user's cache: the
// folders earlier versions kept it in, resolving a relative path for
// reading, and removing cached, uploaded and Documents files. Each store
// passes its own user's cache root and session.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/URL.h"

namespace StoreFiles {

// Library/Caches/"%@@%@" of the account twice, then of the account and the
// enterprise name: where earlier versions kept the user's cache. Read only,
// and only by the account that holds the user's earlier files (they knew no
// server: another server's account of the same name finds none).
std::vector<std::string> legacyCacheRoots(const std::optional<std::string>& account,
                                          const std::optional<std::string>& ename, bool holdsTheUsersEarlierFiles);
// The file URL text of the path under the root.
std::string fileURLText(const std::string& path);
// For reading: the file URL text under the main root when a file is there,
// else under the first legacy root that has one, else under the main root.
std::string readingFileURL(const std::string& mainRoot, const std::vector<std::string>& legacyRoots,
                           std::string_view relativePath);
// Removes the file the URL text names when it lies under one of the roots
// (and a file is there), with the resume state kept beside it.
void deleteCachedFile(const std::string& fileURL, const std::vector<std::string>& roots);
// Removes the temporary upload copy when it lies inside the application's
// home; errors are ignored.
void deleteUploadFile(const std::optional<ns::URL>& fileURL);
// Documents/<name> (one component) when the Documents folder exists.
std::optional<std::string> documentsFilePath(std::string_view fileName);

}  // namespace StoreFiles

#include "common/store/StoreFiles.h"

#include "common/store/CachePaths.h"
#include "common/store/ResumeFile.h"
#include "common/transfer/DownloadStageRun.h"
#include "common/transfer/TransferKeptFiles.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"

namespace StoreFiles {

std::vector<std::string> legacyCacheRoots(const std::optional<std::string>& account,
                                          const std::optional<std::string>& ename, bool holdsTheUsersEarlierFiles) {
  if (!holdsTheUsersEarlierFiles) return {};
  const std::string caches = ns::Sandbox::cachesDirectory();
  return {caches + "/" + CachePaths::legacyFolderName(account, account),
          caches + "/" + CachePaths::legacyFolderName(account, ename)};
}

std::string fileURLText(const std::string& path) {
  return ns::URL::fileURLWithPath_isDirectory(path, false).absoluteString();
}

std::string readingFileURL(const std::string& mainRoot, const std::vector<std::string>& legacyRoots,
                           std::string_view relativePath) {
  return fileURLText(CachePaths::existingOrMainPath(mainRoot, legacyRoots, relativePath));
}

void deleteCachedFile(const std::string& fileURL, const std::vector<std::string>& roots) {
  auto parsed = ns::URL::URLWithString(fileURL);
  if (!parsed) return;
  const std::string path = parsed->path();
  for (const std::string& root : roots) {
    if (!CachePaths::isPathInside(path, root)) continue;
    // The copy's resume state and the partial data it names go with it:
    // neither may outlive the copy, nor count in the cache.
    TransferKeptFiles::removeDownload(path, root);
    return;
  }
}

void deleteUploadFile(const std::optional<ns::URL>& fileURL) {
  if (!fileURL || !fileURL->isFileURL()) return;
  CachePaths::removeFileInside(fileURL->path(), ns::Sandbox::home());
}

std::optional<std::string> documentsFilePath(std::string_view fileName) {
  const std::string documents = ns::Sandbox::home() + "/Documents";
  bool isDirectory = false;
  if (!ns::FileManager::defaultManager()->fileExistsAtPath_isDirectory(documents, &isDirectory) || !isDirectory) {
    return std::nullopt;
  }
  return documents + "/" + CachePaths::pathComponent(fileName);
}

}  // namespace StoreFiles

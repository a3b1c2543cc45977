// The new store's cache paths: the user's cache under Documents/<user id>/
// Caches, and the two folders earlier versions kept under Library/Caches.
#include "common/store/CachePaths.h"
#include "common/store/ObjectIdPath.h"
#include "common/store/ResumeFile.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace {

std::string userCacheRoot() { return PXDUserPathManager::getFileCacheURLWithForceCreate(true).path(); }

// Read only: the account twice, then the account and the enterprise name.
std::vector<std::string> legacyCacheRoots() {
  auto data = PXDData::sharedInstance();
  std::optional<std::string> account = data ? data->sAccount() : std::nullopt;
  std::optional<std::string> ename = data ? data->sEname() : std::nullopt;
  std::string caches = ns::Sandbox::cachesDirectory();
  return {caches + "/" + CachePaths::legacyFolderName(account, account),
          caches + "/" + CachePaths::legacyFolderName(account, ename)};
}

std::string fileURLText(const std::string& path) {
  return ns::URL::fileURLWithPath_isDirectory(path, false).absoluteString();
}

}  // namespace

std::string PXDData::creatFileCachePathFromFileName_docID_cacheType(std::string_view fileName, std::string_view docID,
                                                                    std::string_view cacheType) {
  return CachePaths::relativeCachePath(fileName, docID, cacheType);
}

std::string PXDData::getAbsolutePathWithRelativePath(std::string_view relativePath) {
  return CachePaths::pathUnderRoot(userCacheRoot(), relativePath);
}

std::optional<std::string> PXDData::getAbsolutePathWithRelativePath_pathHandleType(
    const std::optional<std::string>& relativePath, std::int64_t pathHandleType) {
  if (!relativePath) return std::nullopt;
  std::string root = userCacheRoot();
  if (pathHandleType == 1) {
    std::string path = CachePaths::pathUnderRoot(root, *relativePath);
    return PXDUserPathManager::createFileCachePathwithCachePath_relativePath_forceCreate(path, *relativePath, true)
        .absoluteString();
  }
  return fileURLText(CachePaths::existingOrMainPath(root, legacyCacheRoots(), *relativePath));
}

std::optional<std::string> PXDData::getFileFullPathWithFileName(std::string_view fileName) {
  std::string documents = ns::Sandbox::home() + "/Documents";
  bool isDirectory = false;
  if (!ns::FileManager::defaultManager()->fileExistsAtPath_isDirectory(documents, &isDirectory) || !isDirectory) {
    return std::nullopt;
  }
  return documents + "/" + CachePaths::pathComponent(fileName);
}

ns::URL PXDData::applicationDocumentsDirectory() const {
  return ns::URL::fileURLWithPath_isDirectory(ns::Sandbox::documentsDirectory(), true);
}

std::optional<ns::Dictionary> PXDData::getFileInfoWithGNS(std::string_view gns) {
  std::string plain = ObjectIdPath::gnsWithNoPrefix(gns);
  std::string parent = plain.substr(0, plain.rfind('/'));
  std::string folder = CachePaths::pathUnderRoot(ns::Sandbox::home() + "/Documents", parent);
  auto list = ns::PropertyList::propertyListWithContentsOfFile(folder + "/struct.plist");
  if (!list || !list->isArray()) return std::nullopt;
  std::string own = ObjectIdPath::objectId(gns);
  for (const ns::Value& element : list->array()) {
    if (!element.isDictionary()) continue;
    const ns::Value& docid = element.dictionary().get("docid");
    if (docid.isString() && ObjectIdPath::objectId(docid.string()) == own) return element.dictionary();
  }
  return std::nullopt;
}

void PXDData::deleteFileIfPathIsExist(const std::optional<std::string>& relativePath) {
  auto url = getAbsolutePathWithRelativePath_pathHandleType(relativePath, 2);
  if (!url) return;
  auto parsed = ns::URL::URLWithString(*url);
  if (!parsed) return;
  std::string path = parsed->path();
  std::vector<std::string> roots = legacyCacheRoots();
  roots.insert(roots.begin(), userCacheRoot());
  for (const std::string& root : roots) {
    if (!CachePaths::isPathInside(path, root)) continue;
    CachePaths::removeFileInside(path, root);
    // The partial data went with the copy: its resume state must not
    // outlive it.
    ResumeFile::clear(path);
    return;
  }
}

void PXDData::deleteUploadFileIfPathIsExist(const std::optional<ns::URL>& fileURL) {
  if (!fileURL || !fileURL->isFileURL()) return;
  CachePaths::removeFileInside(fileURL->path(), ns::Sandbox::home());
}

std::uint64_t PXDData::fileSizeForDir(const std::string& path) { return CachePaths::fileSizeForDir(path); }

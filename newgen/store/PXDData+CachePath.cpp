// The new store's cache paths: the user's cache under Documents/<user id>/
// Caches, and the two folders earlier versions kept under Library/Caches.
#include "common/store/CachePaths.h"
#include "common/store/ObjectIdPath.h"
#include "common/store/StoreFiles.h"
#include "common/store/TableClearing.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace {

// Asked anew on each call and never kept, so the root follows a change of user; asking also makes
// the path manager create the folder.
std::string userCacheRoot() { return PXDUserPathManager::getFileCacheURLWithForceCreate(true).path(); }

std::vector<std::string> legacyCacheRoots() {
  auto data = PXDData::sharedInstance();
  return StoreFiles::legacyCacheRoots(data->sAccount(), data->sEname(), PXDUserPathManager::holdsTheUsersEarlierFiles());
}

}  // namespace

std::string PXDData::creatFileCachePathFromFileName_docID_cacheType(std::string_view fileName, std::string_view docID,
                                                                    std::string_view cacheType) {
  return CachePaths::relativeCachePath(fileName, docID, cacheType);
}

std::string PXDData::getAbsolutePathWithRelativePath(std::string_view relativePath) {
  return CachePaths::pathUnderRoot(userCacheRoot(), relativePath);
}

// Returns the text of a URL, not a plain path. A null relative path gives null before any root is
// asked for.
std::optional<std::string> PXDData::getAbsolutePathWithRelativePath_pathHandleType(
    const std::optional<std::string>& relativePath, std::int64_t pathHandleType) {
  if (!relativePath) return std::nullopt;
  std::string root = userCacheRoot();
  // Type 1 prepares a place to write: the path under the user's root goes to the path manager with
  // forceCreate on. Any other value, such as the 2 that deleteFileIfPathIsExist passes, takes the
  // reading branch below, which also knows the legacy roots.
  if (pathHandleType == 1) {
    std::string path = CachePaths::pathUnderRoot(root, *relativePath);
    return PXDUserPathManager::createFileCachePathwithCachePath_relativePath_forceCreate(path, *relativePath, true)
        .absoluteString();
  }
  return StoreFiles::readingFileURL(root, legacyCacheRoots(), *relativePath);
}

std::optional<std::string> PXDData::getFileFullPathWithFileName(std::string_view fileName) {
  return StoreFiles::documentsFilePath(fileName);
}

ns::URL PXDData::applicationDocumentsDirectory() const {
  return ns::URL::fileURLWithPath_isDirectory(ns::Sandbox::documentsDirectory(), true);
}

std::optional<ns::Dictionary> PXDData::getFileInfoWithGNS(std::string_view gns) {
  return TableClearing::cachedEntryOfGNS(ns::Sandbox::home() + "/Documents", gns);
}

void PXDData::deleteFileIfPathIsExist(const std::optional<std::string>& relativePath) {
  // Type 2 resolves the file as a reader would, so a copy in a legacy folder can be found too, and
  // the creating branch is not run for a file that is about to go.
  auto url = getAbsolutePathWithRelativePath_pathHandleType(relativePath, 2);
  if (!url) return;
  std::vector<std::string> roots = legacyCacheRoots();
  // The current root goes in front of the legacy ones: {A, B} becomes {user, A, B}. The deletion
  // gets the same set of roots that the lookup used.
  roots.insert(roots.begin(), userCacheRoot());
  StoreFiles::deleteCachedFile(*url, roots);
}

void PXDData::deleteUploadFileIfPathIsExist(const std::optional<ns::URL>& fileURL) {
  StoreFiles::deleteUploadFile(fileURL);
}

std::uint64_t PXDData::fileSizeForDir(const std::string& path) { return CachePaths::fileSizeForDir(path); }

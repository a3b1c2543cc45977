/*
 * Builds the file URLs for the database, the caches, the upload folders and the info files, all
 * below the sandbox home. Most folder methods pass a path to folder, which makes the directory
 * only when asked and returns the URL either way. Names that depend on the user come from
 * currentUserId, which asks the provider on each call, so a URL kept across a change of user still
 * points to the earlier user's place.
 */
#include "newgen/store/PXDUserPathManager.h"

#include <filesystem>
#include <mutex>

#include "common/store/CachePaths.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

namespace {

std::mutex gProviderMutex;
PXDUserPathManager::UserIdProvider gProvider;

// Makes the folder when nothing is at the path; the outcome is not reported.
bool makeFolder(const std::string& path, bool protect, ns::ErrorPtr* error = nullptr) {
  auto fm = ns::FileManager::defaultManager();
  // An existing path returns early, so the protection attribute is given only to folders made
  // here; one already there keeps the attributes it has.
  if (fm->fileExistsAtPath(path)) return true;
  ns::Dictionary attributes;
  if (protect) attributes.set(ns::NSFileProtectionKey, ns::NSFileProtectionComplete);
  return fm->createDirectoryAtPath_withIntermediateDirectories_attributes_error(path, true, attributes, error);
}

ns::URL folder(const std::string& path, bool create) {
  if (create) makeFolder(path, true);
  return ns::URL::fileURLWithPath_isDirectory(path, true);
}

// The device's folders, named without making them: the operations below
// decide what is made.
std::string documentsFolder() { return ns::Sandbox::home() + "/Documents"; }
std::string libraryFolder() { return ns::Sandbox::home() + "/Library"; }
std::string cachesFolder(const char* name) { return ns::Sandbox::home() + "/Library/Caches/" + name; }

// The id comes from the server: it names exactly one folder or file.
std::string currentUserId() {
  PXDUserPathManager::UserIdProvider provider;
  {
    // The provider is copied under the lock and called after its release, so a provider that
    // itself calls setUserIdProvider cannot deadlock here.
    std::lock_guard<std::mutex> lock(gProviderMutex);
    provider = gProvider;
  }
  // A missing provider and one that answers nothing both give "(null)", so paths can still be
  // built without an id.
  return (provider ? provider() : std::nullopt).value_or("(null)");
}

}  // namespace

std::string PXDUserPathManager::userIdComponent() { return CachePaths::idComponent(currentUserId()); }

ns::URL PXDUserPathManager::getUserDocumentsURL() { return folder(documentsFolder(), true); }

ns::URL PXDUserPathManager::getUserLibraryURL() { return folder(libraryFolder(), true); }

ns::URL PXDUserPathManager::getUserInfoURL() { return getUserDocumentsURL().URLByAppendingPathComponent("Data.txt"); }

ns::URL PXDUserPathManager::getUserPhotoSaveInfoURL() {
  return getUserLibraryURL().URLByAppendingPathComponent(CachePaths::idFileName(currentUserId(), ".txt"));
}

// Gives nothing only when Documents is absent and force is false. A folder made here gets no
// protection attribute, while getUserDocumentsURL makes the same folder with complete protection,
// so the first call to find it missing decides.
std::optional<ns::URL> PXDUserPathManager::getFolderStructURLWithForceCreate(bool force) {
  std::string path = documentsFolder();
  if (!ns::FileManager::defaultManager()->fileExistsAtPath(path)) {
    if (!force) return std::nullopt;
    makeFolder(path, false);
  }
  return ns::URL::fileURLWithPath_isDirectory(path, true);
}

ns::URL PXDUserPathManager::getDataBasePath() {
  // Forcing guarantees a value, which makes the dereference valid.
  return getFolderStructURLWithForceCreate(true)->URLByAppendingPathComponent("FolderStruct.sqlite");
}

ns::URL PXDUserPathManager::getFileCacheURLWithForceCreate(bool force) {
  // With an id component of "u1" this is Documents/u1/Caches; the folders in between are made too
  // when force is set.
  return folder(documentsFolder() + "/" + userIdComponent() + "/Caches", force);
}

ns::URL PXDUserPathManager::getFileUploadTempURLWithForceCreate(bool force) {
  return folder(cachesFolder("tempUplaod"), force);
}

ns::URL PXDUserPathManager::getImageUploadTempURLWithForceCreate(bool force) {
  return folder(cachesFolder("imageTempUpload"), force);
}

ns::URL PXDUserPathManager::getImageAutoUploadTempURLWithForceCreate(bool force) {
  return folder(cachesFolder("imageAutoTempUpload"), force);
}

ns::URL PXDUserPathManager::getShareMessageURLWithForceCreate(bool force) {
  return folder(cachesFolder("shareMessageCache"), force);
}

ns::URL PXDUserPathManager::createFileCachePathwithCachePath_relativePath_forceCreate(const std::string& cachePath,
                                                                                     const std::string&, bool force) {
  // cachePath names the file itself, so only its parent is made: "/a/b/c.pdf" makes "/a/b", and a
  // bare "c.pdf" has an empty parent and makes nothing. A failure is logged and the URL is still
  // returned.
  std::string parent = std::filesystem::path(cachePath).parent_path().string();
  if (force && !parent.empty()) {
    ns::ErrorPtr error;
    if (!makeFolder(parent, true, &error) && error) ns::Log("创建文件缓存路径" + error->localizedDescription());
  }
  return ns::URL::fileURLWithPath_isDirectory(cachePath, false);
}

void PXDUserPathManager::setUserIdProvider(UserIdProvider provider) {
  std::lock_guard<std::mutex> lock(gProviderMutex);
  gProvider = std::move(provider);
}

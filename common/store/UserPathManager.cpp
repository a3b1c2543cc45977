#include "common/store/UserPathManager.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "common/store/CachePaths.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

namespace {

// Made on first use: the stores set their providers from their own static
// initialisers, which may run before this file's.
std::mutex& providerMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<std::optional<std::string>()>& providerOf(StoreGeneration generation) {
  static std::function<std::optional<std::string>()> providers[2];
  return providers[generation == StoreGeneration::Old ? 1 : 0];
}

std::function<std::optional<std::string>()>& serverProviderOf(StoreGeneration generation) {
  static std::function<std::optional<std::string>()> providers[2];
  return providers[generation == StoreGeneration::Old ? 1 : 0];
}

// Makes the folder when nothing is at the path; the outcome is not reported.
bool makeFolder(const std::string& path, bool protect, ns::ErrorPtr* error = nullptr) {
  auto fm = ns::FileManager::defaultManager();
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
std::string currentUserId(StoreGeneration generation) {
  std::function<std::optional<std::string>()> provider;
  {
    std::lock_guard<std::mutex> lock(providerMutex());
    provider = providerOf(generation);
  }
  return (provider ? provider() : std::nullopt).value_or("(null)");
}

std::optional<std::string> currentServer(StoreGeneration generation) {
  std::function<std::optional<std::string>()> provider;
  {
    std::lock_guard<std::mutex> lock(providerMutex());
    provider = serverProviderOf(generation);
  }
  auto server = provider ? provider() : std::nullopt;
  if (server && server->empty()) return std::nullopt;
  return server;
}

// A user's folder belongs to the first server its user was signed in at
// with a server known (earlier versions kept none but it), named in the
// folder's "account" file; the same user id at any other server is another
// account, with a folder of its own. Whose a folder is, once read, is kept.
constexpr std::uint64_t kLongestServerName = 1024;

bool ownsUserFolder(const std::string& userFolder, const std::string& server) {
  static std::mutex mutex;
  static std::map<std::string, std::string> owners;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto known = owners.find(userFolder); known != owners.end()) return known->second == server;
  const std::string marker = userFolder + "/account";
  ns::ErrorPtr error;
  std::string owner;
  if (auto bytes = ns::File::readOwnFile(marker, kLongestServerName, &error)) {
    owner.assign(bytes->begin(), bytes->end());
  } else if (ns::File::isMissingFileError(error)) {
    // Nobody's yet: this account takes it, copies and all.
    makeFolder(userFolder, true);
    if (!ns::File::writeAtomically(marker, server, nullptr, ns::File::Access::OwnerOnly)) return false;
    owner = server;
  } else {
    // Unreadable: nobody's folder this run.
    owner = std::string(1, '\0');
  }
  owners[userFolder] = owner;
  return owner == server;
}

}  // namespace

template <StoreGeneration G>
std::string UserPathManager<G>::userIdComponent() {
  return CachePaths::idComponent(currentUserId(G));
}

namespace {

// The user id, or the user at its server where another account of that id
// holds the user's folder.
std::string accountId(StoreGeneration generation) {
  const std::string user = currentUserId(generation);
  const auto server = currentServer(generation);
  if (!server || ownsUserFolder(documentsFolder() + "/" + CachePaths::idComponent(user), *server)) return user;
  return user + "@" + *server;
}

}  // namespace

template <StoreGeneration G>
bool UserPathManager<G>::holdsTheUsersEarlierFiles() {
  const auto server = currentServer(G);
  return !server || ownsUserFolder(documentsFolder() + "/" + CachePaths::idComponent(currentUserId(G)), *server);
}

template <StoreGeneration G>
std::string UserPathManager<G>::accountComponent() {
  return CachePaths::idComponent(accountId(G));
}

template <StoreGeneration G>
ns::URL UserPathManager<G>::getUserDocumentsURL() {
  return folder(documentsFolder(), true);
}

template <StoreGeneration G>
ns::URL UserPathManager<G>::getUserLibraryURL() {
  return folder(libraryFolder(), true);
}

template <StoreGeneration G>
ns::URL UserPathManager<G>::getUserInfoURL() {
  return getUserDocumentsURL().URLByAppendingPathComponent("Data.txt");
}

template <StoreGeneration G>
ns::URL UserPathManager<G>::getRecentFilesInfoURL()
  requires(G == StoreGeneration::Old)
{
  return getUserDocumentsURL().URLByAppendingPathComponent("History.plist");
}

template <StoreGeneration G>
ns::URL UserPathManager<G>::getUserPhotoSaveInfoURL() {
  return getUserLibraryURL().URLByAppendingPathComponent(CachePaths::idFileName(accountId(G), ".txt"));
}

template <StoreGeneration G>
std::optional<ns::URL> UserPathManager<G>::getFolderStructURLWithForceCreate(bool force) {
  std::string path = documentsFolder();
  if (!ns::FileManager::defaultManager()->fileExistsAtPath(path)) {
    if (!force) return std::nullopt;
    makeFolder(path, false);
  }
  return ns::URL::fileURLWithPath_isDirectory(path, true);
}

template <StoreGeneration G>
ns::URL UserPathManager<G>::getDataBasePath() {
  return getFolderStructURLWithForceCreate(true)->URLByAppendingPathComponent("FolderStruct.sqlite");
}

template <StoreGeneration G>
ns::URL UserPathManager<G>::getFileCacheURLWithForceCreate(bool force) {
  return folder(documentsFolder() + "/" + accountComponent() + "/Caches", force);
}

template <StoreGeneration G>
ns::URL UserPathManager<G>::getFileUploadTempURLWithForceCreate(bool force) {
  return folder(cachesFolder("tempUplaod"), force);
}

template <StoreGeneration G>
ns::URL UserPathManager<G>::getImageUploadTempURLWithForceCreate(bool force)
  requires(G != StoreGeneration::Old)
{
  return folder(cachesFolder("imageTempUpload"), force);
}

template <StoreGeneration G>
ns::URL UserPathManager<G>::getImageAutoUploadTempURLWithForceCreate(bool force)
  requires(G != StoreGeneration::Old)
{
  return folder(cachesFolder("imageAutoTempUpload"), force);
}

template <StoreGeneration G>
ns::URL UserPathManager<G>::getPhotoAutoUploadTempURLWithForceCreate(bool force)
  requires(G == StoreGeneration::Old)
{
  return folder(cachesFolder("tempPhotoAutoUplaod"), force);
}

template <StoreGeneration G>
ns::URL UserPathManager<G>::getShareMessageURLWithForceCreate(bool force) {
  return folder(cachesFolder("shareMessageCache") + "/" + accountComponent(), force);
}

template <StoreGeneration G>
ns::URL UserPathManager<G>::createFileCachePathwithCachePath_relativePath_forceCreate(const std::string& cachePath,
                                                                                     const std::string&, bool force) {
  std::string parent = std::filesystem::path(cachePath).parent_path().string();
  if (force && !parent.empty()) {
    ns::ErrorPtr error;
    if (!makeFolder(parent, true, &error) && error) ns::Log("创建文件缓存路径" + error->localizedDescription());
  }
  return ns::URL::fileURLWithPath_isDirectory(cachePath, false);
}

template <StoreGeneration G>
void UserPathManager<G>::setUserIdProvider(UserIdProvider provider) {
  std::lock_guard<std::mutex> lock(providerMutex());
  providerOf(G) = std::move(provider);
}

template <StoreGeneration G>
void UserPathManager<G>::setServerProvider(ServerProvider provider) {
  std::lock_guard<std::mutex> lock(providerMutex());
  serverProviderOf(G) = std::move(provider);
}

template class UserPathManager<StoreGeneration::New>;
template class UserPathManager<StoreGeneration::Old>;

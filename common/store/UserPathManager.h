// Names every folder and file of a generation's data on the device and makes
// folders on demand. The user id in a path is the one the generation's store
// has signed in at the moment of the call ("(null)" when there is none). Two
// servers hand out the same ids, so what is cached is the account's: the
// user at the store's server. The account's folder is the user id's when
// the user's folder is that server's (named in its "account" file, written
// by the first account to ask), "<user id>@<host>:<port>" when it is
// another server's; the user id's while the store names no server.
//
//   Documents/Data.txt, Documents/FolderStruct.sqlite, Documents/UniversalMessage.sqlite
//   Documents/History.plist              the old generation's recent files
//   Documents/<account>/Caches           the account's file cache
//   Library/<account>.txt                the account's photo-backup file
//   Caches/shareMessageCache/<account>   the account's message pictures
//   Caches/tempUplaod
//   Caches/imageTempUpload, Caches/imageAutoTempUpload   (new generation)
//   Caches/tempPhotoAutoUplaod                           (old generation)
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/store/DataStoreCore.h"
#include "platform/foundation/URL.h"

template <StoreGeneration G>
class UserPathManager {
 public:
  // Created (with intermediate folders) when missing.
  static ns::URL getUserDocumentsURL();
  static ns::URL getUserLibraryURL();
  static ns::URL getUserInfoURL();
  static ns::URL getUserPhotoSaveInfoURL();
  static ns::URL getRecentFilesInfoURL()
    requires(G == StoreGeneration::Old);
  // Nothing when the documents folder is missing and force is false.
  static std::optional<ns::URL> getFolderStructURLWithForceCreate(bool force);
  static ns::URL getDataBasePath();
  // The URL whether or not the folder exists; made only when force is true.
  static ns::URL getFileCacheURLWithForceCreate(bool force);
  static ns::URL getFileCacheURLWithForceCreateUsedCache(bool force)
    requires(G == StoreGeneration::Old)
  {
    return getFileCacheURLWithForceCreate(force);
  }
  static ns::URL getFileUploadTempURLWithForceCreate(bool force);
  static ns::URL getImageUploadTempURLWithForceCreate(bool force)
    requires(G != StoreGeneration::Old);
  static ns::URL getImageAutoUploadTempURLWithForceCreate(bool force)
    requires(G != StoreGeneration::Old);
  static ns::URL getPhotoAutoUploadTempURLWithForceCreate(bool force)
    requires(G == StoreGeneration::Old);
  static ns::URL getShareMessageURLWithForceCreate(bool force);
  // A file URL for the cache path; its folder is made when missing and force
  // is true. The relative path takes no part.
  static ns::URL createFileCachePathwithCachePath_relativePath_forceCreate(const std::string& cachePath,
                                                                         const std::string& relativePath, bool force);

  // The user id as the cache folder spells it: one path component, kept as
  // it is when it is a safe one (CachePaths::idComponent).
  static std::string userIdComponent();
  // The account as the cache folders spell it: one path component.
  static std::string accountComponent();
  // Whether the files an earlier version kept for the user alone (its
  // caches under Library/Caches) are this account's: those of the account
  // that holds the user's folder.
  static bool holdsTheUsersEarlierFiles();

  // Where the signed-in user's id is read at each call: the generation's
  // data store installs its sUserId. None: "(null)".
  using UserIdProvider = std::function<std::optional<std::string>()>;
  static void setUserIdProvider(UserIdProvider provider);
  // Where the server of the signed-in user is read ("host:port"); none, or
  // nothing from it, leaves the account to the user id.
  using ServerProvider = std::function<std::optional<std::string>()>;
  static void setServerProvider(ServerProvider provider);
};

extern template class UserPathManager<StoreGeneration::New>;
extern template class UserPathManager<StoreGeneration::Old>;

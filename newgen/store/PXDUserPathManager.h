// Names every folder and file of the new generation's data on the device and
// makes folders on demand. The user id in a path is the one signed in at the
// moment of the call ("(null)" when there is none).
//
//   Documents/Data.txt, Documents/FolderStruct.sqlite, Documents/UniversalMessage.sqlite
//   Documents/<user id>/Caches           the user's file cache
//   Library/<user id>.txt                the user's photo-backup file
//   Caches/tempUplaod, Caches/imageTempUpload, Caches/imageAutoTempUpload,
//   Caches/shareMessageCache
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

class PXDUserPathManager {
 public:
  // Created (with intermediate folders) when missing.
  static ns::URL getUserDocumentsURL();
  static ns::URL getUserLibraryURL();
  static ns::URL getUserInfoURL();
  static ns::URL getUserPhotoSaveInfoURL();
  // Nothing when the documents folder is missing and force is false.
  static std::optional<ns::URL> getFolderStructURLWithForceCreate(bool force);
  static ns::URL getDataBasePath();
  // The URL whether or not the folder exists; made only when force is true.
  static ns::URL getFileCacheURLWithForceCreate(bool force);
  static ns::URL getFileUploadTempURLWithForceCreate(bool force);
  static ns::URL getImageUploadTempURLWithForceCreate(bool force);
  static ns::URL getImageAutoUploadTempURLWithForceCreate(bool force);
  static ns::URL getShareMessageURLWithForceCreate(bool force);
  // A file URL for the cache path; its folder is made when missing and force
  // is true. The relative path takes no part.
  static ns::URL createFileCachePathwithCachePath_relativePath_forceCreate(const std::string& cachePath,
                                                                         const std::string& relativePath, bool force);

  // The user id as the cache folder spells it: one path component, kept as
  // it is when it is a safe one (CachePaths::idComponent).
  static std::string userIdComponent();

  // Where the signed-in user's id is read at each call: the data store's
  // sUserId, which the data store installs when it is made. None: "(null)".
  using UserIdProvider = std::function<std::optional<std::string>()>;
  static void setUserIdProvider(UserIdProvider provider);
};

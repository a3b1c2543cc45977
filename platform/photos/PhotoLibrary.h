// The device's photo library: pictures and videos with local identifiers,
// creation dates and media types, user albums, and the user's permission.
//
// The library is a folder of the application's sandbox (<home>/Media/
// PhotoLibrary): the asset files and one index property list, which every
// change replaces atomically. Changes are made in change blocks that run on
// the library's own serial queue and apply all or nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace ns {
class DispatchQueue;
}
namespace ui {
class Image;
}

namespace ph {

// Stored numbers as the platform keeps them.
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3, Limited = 4 };
enum class AssetMediaType { Unknown = 0, Image = 1, Video = 2, Audio = 3 };
// Media subtypes are bits; these are the ones the system tells apart.
namespace subtype {
inline constexpr std::uint64_t photoLive = 8;
inline constexpr std::uint64_t videoHighFrameRate = 0x20000;
}  // namespace subtype
enum class AssetResourceType { Photo = 1, Video = 2, PairedVideo = 9 };

// Errors of the library: its domain and codes.
inline constexpr const char* kErrorDomain = "PhotoLibraryErrorDomain";
namespace error {
// The resource is not a picture or video the library can keep.
inline constexpr long unsupportedFormat = -1;
inline constexpr long accessDenied = 2;
inline constexpr long resourceMissing = 3;
inline constexpr long writeFailed = 4;
inline constexpr long unknownIdentifier = 5;
}  // namespace error

// One stored file of an asset (a live photo has its picture and its video).
struct AssetResource {
  AssetResourceType type = AssetResourceType::Photo;
  std::string fileName;
  std::string path;
};

struct Asset {
  std::string localIdentifier;
  AssetMediaType mediaType = AssetMediaType::Unknown;
  std::uint64_t mediaSubtypes = 0;
  ns::Date creationDate;
  // The file's name inside the library folder, and its full path.
  std::string fileName;
  std::string path;
  // Pictures only; 0 for videos.
  int pixelWidth = 0;
  int pixelHeight = 0;
  // In the order they were added; the first is the asset's own file.
  std::vector<AssetResource> resources;
};

struct AssetCollection {
  std::string localIdentifier;
  std::string localizedTitle;
  // The album's assets in the order they were added.
  std::vector<std::string> assetIdentifiers;
};

// What a change block asks for. Each creation answers the local identifier
// the new asset or album will have once the block has been applied.
class ChangeRequest {
 public:
  std::string creationRequestForAssetFromImage(const std::shared_ptr<ui::Image>& image);
  std::string creationRequestForAssetFromImageAtFileURL(const std::string& path);
  std::string creationRequestForAssetFromVideoAtFileURL(const std::string& path);
  // An asset made of these files (type, path), the first being its own file
  // (a live photo: its picture, then its paired video).
  std::string creationRequestForAssetWithResources(AssetMediaType type, std::uint64_t mediaSubtypes,
                                                   const std::vector<std::pair<AssetResourceType, std::string>>& files);
  std::string creationRequestForAssetCollectionWithTitle(const std::string& title);
  void addAssets_toAssetCollection(const std::vector<std::string>& assetIdentifiers,
                                   const std::string& collectionIdentifier);
  void deleteAssets(const std::vector<std::string>& assetIdentifiers);

  struct Step;
  const std::vector<std::shared_ptr<Step>>& steps() const { return steps_; }

 private:
  std::vector<std::shared_ptr<Step>> steps_;
};

class PhotoLibrary {
 public:
  using ChangeBlock = std::function<void(ChangeRequest&)>;
  using ChangeCompletion = std::function<void(bool success, ns::ErrorPtr error)>;

  static std::shared_ptr<PhotoLibrary> sharedPhotoLibrary();

  // The user's answer so far. A new device has not been asked.
  static AuthorizationStatus authorizationStatus();
  // The device's setting (what the user chose in the system's settings).
  static void setAuthorizationStatus(AuthorizationStatus status);
  // What the user answers when asked (Authorized unless set otherwise).
  static void setAnswerWhenAsked(AuthorizationStatus status);
  // Asks the user when not asked yet; the handler gets the status, on the
  // library's queue.
  static void requestAuthorization(std::function<void(AuthorizationStatus)> handler);

  // The library folder of the current sandbox.
  static std::string libraryFolder();

  // Runs the block on the library's queue and applies what it asked for,
  // all or nothing; the completion runs on that queue. Asks the user first
  // when not asked yet; without access nothing changes (accessDenied).
  void performChanges_completionHandler(ChangeBlock changes, ChangeCompletion completion);
  // The same, waited for (never call it on the library's own queue).
  bool performChangesAndWait_error(ChangeBlock changes, ns::ErrorPtr* error);

  // Assets oldest first.
  std::vector<Asset> fetchAssetsWithMediaType(AssetMediaType type) const;
  std::vector<Asset> fetchAllAssets() const;
  std::optional<Asset> assetWithLocalIdentifier(const std::string& identifier) const;
  std::vector<AssetCollection> fetchAssetCollections() const;
  std::vector<Asset> fetchAssetsInAssetCollection(const std::string& collectionIdentifier) const;

  PhotoLibrary();
  ~PhotoLibrary();

 private:
  struct Index;
  Index readIndex() const;
  bool writeIndex(const Index& index) const;
  ns::ErrorPtr apply(const ChangeRequest& request);

  mutable std::mutex mutex_;
  std::shared_ptr<ns::DispatchQueue> queue_;
};

// A video asset as a file-backed media asset.
class URLAsset : public ns::Object {
 public:
  explicit URLAsset(std::string path) : path_(std::move(path)) {}
  std::string className() const override { return "AVURLAsset"; }
  // The path of the asset's file.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Reading what the library keeps. Every answer runs once, on a queue of the
// library's own.
class ImageManager {
 public:
  static std::shared_ptr<ImageManager> defaultManager();
  // The picture's bytes as stored; nothing for a missing file or a video.
  void requestImageDataForAsset_resultHandler(const Asset& asset,
                                              std::function<void(std::optional<ns::Data> imageData)> handler);
  // The video's file as a media asset, read in place; null for a picture.
  void requestAVAssetForVideo_resultHandler(const Asset& asset,
                                            std::function<void(std::shared_ptr<URLAsset> avAsset)> handler);
};

class AssetResourceManager {
 public:
  static std::shared_ptr<AssetResourceManager> defaultManager();
  static std::vector<AssetResource> assetResourcesForAsset(const Asset& asset);
  // Writes the resource's bytes to a new file at path, a chunk at a time;
  // an existing file there is an error, and so is a missing resource.
  void writeDataForAssetResource_toFile_completionHandler(const AssetResource& resource, const std::string& path,
                                                          std::function<void(ns::ErrorPtr error)> completion);
};

// The one-call saves into the saved-photos album. The completion gets
// nothing on success, else the error; it runs on the library's queue.
void ImageWriteToSavedPhotosAlbum(const std::shared_ptr<ui::Image>& image,
                                  std::function<void(ns::ErrorPtr)> completion);
void SaveVideoAtPathToSavedPhotosAlbum(const std::string& path, std::function<void(ns::ErrorPtr)> completion);
// YES for a file of a video kind the library keeps.
bool VideoAtPathIsCompatibleWithSavedPhotosAlbum(const std::string& path);

}  // namespace ph

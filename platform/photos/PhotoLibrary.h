// The device's photo library: pictures and videos with local identifiers,
// creation dates and media types, user albums, and the user's permission.
//
// The library is a folder of the application's sandbox (<home>/Media/
// PhotoLibrary): the asset files, one index property list, replaced
// atomically, and the changes made since it was written, a record appended
// for each (one cut short is left out). Changes are made in change blocks
// that run on the library's own serial queue and apply all or nothing.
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
#include "platform/photos/Fetch.h"
#include "platform/uikit/Geometry.h"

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
// A download from the cloud failed or had no network.
inline constexpr long downloadFailed = 6;
// The request was stopped by its caller.
inline constexpr long userCancelled = 3072;
}  // namespace error

// One stored file of an asset (a live photo has its picture and its video).
struct AssetResource {
  AssetResourceType type = AssetResourceType::Photo;
  std::string fileName;
  std::string path;
  // The asset the file belongs to (whether it is on the device).
  std::string assetLocalIdentifier;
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
  // Videos: the running time in seconds.
  double duration = 0;
  // The full-resolution files are held only in the user's cloud library: the
  // device keeps a small preview, and reading the files needs a download.
  bool cloudOnly = false;

  // Fetches of what the user allowed; nothing without access. Oldest first.
  static FetchResult<Asset> fetchAssetsWithOptions(const FetchOptions* options = nullptr);
  static FetchResult<Asset> fetchAssetsInAssetCollection_options(const AssetCollection& collection,
                                                                 const FetchOptions* options = nullptr);
  // In the order of the identifiers; unknown ones are left out.
  static FetchResult<Asset> fetchAssetsWithLocalIdentifiers_options(const std::vector<std::string>& identifiers,
                                                                    const FetchOptions* options = nullptr);
};

struct AssetCollection {
  std::string localIdentifier;
  std::string localizedTitle;
  // The album's assets in the order they were added.
  std::vector<std::string> assetIdentifiers;
  AssetCollectionType assetCollectionType = AssetCollectionType::Album;
  AssetCollectionSubtype assetCollectionSubtype = AssetCollectionSubtype::AlbumRegular;

  // The smart album of the user library (the camera roll: every asset) or
  // the user's own albums, in the order they were made; nothing without
  // access. The options' predicate is not applied to collections.
  static FetchResult<AssetCollection> fetchAssetCollectionsWithType_subtype_options(
      AssetCollectionType type, AssetCollectionSubtype subtype, const FetchOptions* options = nullptr);
};

// Properties a change block may set on an asset (made earlier in the same
// block or already kept); what is left unset stays.
struct AssetProperties {
  std::optional<ns::Date> creationDate;
  std::optional<double> duration;
  std::optional<int> pixelWidth;
  std::optional<int> pixelHeight;
  std::optional<bool> cloudOnly;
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
  void setProperties_forAsset(const AssetProperties& properties, const std::string& assetIdentifier);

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
  // The same, each handed to `each` in turn, a few copied at a time: a
  // large library is never copied whole. The library is not locked while
  // `each` runs (it may look things up); a change made meanwhile may be
  // seen or not.
  void enumerateAssetsWithMediaType(AssetMediaType type, const std::function<void(const Asset&)>& each) const;
  std::vector<Asset> fetchAllAssets() const;
  std::optional<Asset> assetWithLocalIdentifier(const std::string& identifier) const;
  std::vector<AssetCollection> fetchAssetCollections() const;
  std::vector<Asset> fetchAssetsInAssetCollection(const std::string& collectionIdentifier) const;

  // How often this process has read and parsed the index file: once for
  // each change of the library made elsewhere (its own changes keep what
  // they wrote), whatever is looked up in between.
  std::uint64_t indexReadCount() const;
  // How many asset records this process has written to the library's files:
  // a change writes those of the assets it made or changed, and the index
  // written whole (now and then) all of them.
  std::uint64_t assetRecordsWritten() const;

  PhotoLibrary();
  ~PhotoLibrary();

 private:
  friend class CloudDownloads;
  friend class AssetsLibrary;
  struct Index;
  // The index as last read or written, its assets oldest first and by
  // identifier; read again only when the file is another one (with mutex_).
  // A change of this library's own is made on it in place.
  struct Kept;
  std::shared_ptr<Kept> kept() const;
  // False for a file there that cannot be read; a missing one is empty.
  static bool readIndexFile(const std::string& path, Index& index);
  // The changes recorded since, applied in order; `torn` when the last is
  // cut short (it is left out).
  static bool readJournalFile(const std::string& path, Index& index, bool& torn);
  // The change's record appended to the changes, or the index written whole
  // once they outgrow it (or cannot be added to).
  bool store(Kept& kept, const std::vector<std::string>& touched, const std::vector<std::string>& droppedIds,
             bool albumsChanged) const;
  // The oldest asset whose identifier begins with this piece and a "/" (or
  // is the piece), as asset URLs name them.
  std::optional<Asset> assetWithIdentifierPiece(const std::string& piece) const;
  void keep(Index index) const;
  bool writeIndex(const Kept& kept) const;
  ns::ErrorPtr apply(const ChangeRequest& request);

  mutable std::mutex mutex_;
  mutable std::shared_ptr<Kept> kept_;
  mutable std::uint64_t indexReads_ = 0;
  mutable std::uint64_t recordsWritten_ = 0;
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

// Stored numbers as the platform keeps them.
enum class ImageContentMode { AspectFit = 0, AspectFill = 1 };
enum class ImageRequestDeliveryMode { Opportunistic = 0, HighQualityFormat = 1, FastFormat = 2 };
enum class ImageRequestResizeMode { None = 0, Fast = 1, Exact = 2 };
enum class VideoRequestDeliveryMode { Automatic = 0, HighQualityFormat = 1, MediumQualityFormat = 2, FastFormat = 3 };

// Download progress 0...1 of a file held in the cloud; runs on a queue of the
// library's own. Setting *stop ends the download (the request then fails).
using DownloadProgressHandler = std::function<void(double progress, ns::ErrorPtr error, bool* stop)>;

struct ImageRequestOptions {
  ImageRequestDeliveryMode deliveryMode = ImageRequestDeliveryMode::Opportunistic;
  ImageRequestResizeMode resizeMode = ImageRequestResizeMode::Fast;
  // Whether files held only in the cloud may be downloaded.
  bool networkAccessAllowed = false;
  DownloadProgressHandler progressHandler;
};

struct VideoRequestOptions {
  VideoRequestDeliveryMode deliveryMode = VideoRequestDeliveryMode::Automatic;
  bool networkAccessAllowed = false;
  DownloadProgressHandler progressHandler;
};

struct AssetResourceRequestOptions {
  bool networkAccessAllowed = false;
  std::function<void(double progress)> progressHandler;
};

// What comes with a result: the flags the platform reports beside it.
struct ImageResultInfo {
  bool cancelled = false;
  ns::ErrorPtr error;
  // A quick, smaller picture; the final one follows.
  bool degraded = false;
  // The files are in the cloud and the request did not allow a download.
  bool inCloud = false;
};

using ImageRequestID = std::int32_t;
// The size that asks for the picture as it is.
inline constexpr ui::Size kImageManagerMaximumSize{-1, -1};

// Reading what the library keeps. Every answer runs once, on a queue of the
// library's own, except the pictures of requestImageForAsset, which come on
// the main queue.
class ImageManager {
 public:
  static std::shared_ptr<ImageManager> defaultManager();
  // The picture's bytes as stored; nothing for a missing file, a video or a
  // picture held only in the cloud.
  void requestImageDataForAsset_resultHandler(const Asset& asset,
                                              std::function<void(std::optional<ns::Data> imageData)> handler);
  // The same with options: with network access a picture held in the cloud
  // is downloaded first (progress through the options).
  void requestImageDataForAsset_options_resultHandler(
      const Asset& asset, const ImageRequestOptions* options,
      std::function<void(std::optional<ns::Data> imageData, const ImageResultInfo& info)> handler);
  // The video's file as a media asset, read in place; null for a picture or a
  // video held only in the cloud.
  void requestAVAssetForVideo_resultHandler(const Asset& asset,
                                            std::function<void(std::shared_ptr<URLAsset> avAsset)> handler);
  void requestAVAssetForVideo_options_resultHandler(
      const Asset& asset, const VideoRequestOptions* options,
      std::function<void(std::shared_ptr<URLAsset> avAsset, const ImageResultInfo& info)> handler);
  // A picture of the asset (a video's first frame) for a size in pixels: with
  // aspect fill and exact resizing exactly that size, cut from the middle;
  // aspect fit stays inside it. The opportunistic mode first hands a degraded
  // smaller picture. Pictures held in the cloud are drawn from the preview
  // the device keeps. Handlers run on the main queue.
  ImageRequestID requestImageForAsset_targetSize_contentMode_options_resultHandler(
      const Asset& asset, ui::Size targetSize, ImageContentMode contentMode, const ImageRequestOptions* options,
      std::function<void(std::shared_ptr<ui::Image> result, const ImageResultInfo& info)> handler);
};

class AssetResourceManager {
 public:
  static std::shared_ptr<AssetResourceManager> defaultManager();
  static std::vector<AssetResource> assetResourcesForAsset(const Asset& asset);
  // The resource's bytes in chunks of at most kResourceChunkSize, in order,
  // then the completion (an error, or nothing when all came). A resource held
  // only in the cloud without network access completes with no chunk and no
  // error; with it, the file is downloaded first. Both handlers run on a
  // queue of the library's own.
  static constexpr std::size_t kResourceChunkSize = 1 << 20;
  ImageRequestID requestDataForAssetResource_options_dataReceivedHandler_completionHandler(
      const AssetResource& resource, const AssetResourceRequestOptions* options,
      std::function<void(const ns::Data& chunk)> dataHandler, std::function<void(ns::ErrorPtr error)> completion);
  // Writes the resource's bytes to a new file at path, a chunk at a time;
  // an existing file there is an error, and so is a missing resource.
  void writeDataForAssetResource_toFile_completionHandler(const AssetResource& resource, const std::string& path,
                                                          std::function<void(ns::ErrorPtr error)> completion);
};

// Downloads of files held only in the cloud. By default a download runs to
// its end at once (progress 0.5, then 1) and the asset is then on the device;
// with no network it fails. Tests hold downloads and drive them.
class CloudDownloads {
 public:
  static void setHeld(bool held);
  // Local identifiers of the held downloads, in the order they were asked.
  static std::vector<std::string> pending();
  // Reports progress to every held download of the asset.
  static void reportProgress(const std::string& assetIdentifier, double fraction);
  // Ends the held downloads of the asset; on success its files are then on
  // the device.
  static void finish(const std::string& assetIdentifier, bool success);
  static void reset();

 private:
  static void markOnDevice(const std::string& assetIdentifier);
};

// The one-call saves into the saved-photos album. The completion gets
// nothing on success, else the error; it runs on the library's queue.
void ImageWriteToSavedPhotosAlbum(const std::shared_ptr<ui::Image>& image,
                                  std::function<void(ns::ErrorPtr)> completion);
void SaveVideoAtPathToSavedPhotosAlbum(const std::string& path, std::function<void(ns::ErrorPtr)> completion);
// YES for a file of a video kind the library keeps.
bool VideoAtPathIsCompatibleWithSavedPhotosAlbum(const std::string& path);

}  // namespace ph

// The older interface to the device's photo library: assets named by
// "assets-library" URLs, their default representation (file name, size,
// URL, bytes read at an offset), the groups the library shows (the saved
// photos, the user's albums) and albums made by name.
//
// It reads and changes the same library as PhotoLibrary. An asset's URL is
// "assets-library://asset/asset.<EXT>?id=<id>&ext=<EXT>", <id> being the
// first piece of its local identifier and <EXT> its file's extension in
// capitals. The library's answers run on the main queue; a group's assets
// are enumerated where the caller asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Image.h"

namespace ph {

// Kinds of group, as bits the platform keeps; several may be asked at once.
namespace group_type {
inline constexpr std::uint32_t library = 1u << 0;
inline constexpr std::uint32_t album = 1u << 1;
inline constexpr std::uint32_t event = 1u << 2;
inline constexpr std::uint32_t faces = 1u << 3;
inline constexpr std::uint32_t savedPhotos = 1u << 4;
inline constexpr std::uint32_t photoStream = 1u << 5;
inline constexpr std::uint32_t all = 0xFFFFFFFFu;
}  // namespace group_type

// Which assets a group counts, lists and offers.
enum class AssetsFilter { AllPhotos, AllVideos, AllAssets };
bool assetsFilterAdmits(AssetsFilter filter, const Asset& asset);

// Property names and the asset types, as texts the platform hands out (the
// system stores the type text in its records).
inline constexpr const char* kAssetPropertyType = "ALAssetPropertyType";
inline constexpr const char* kAssetPropertyDate = "ALAssetPropertyDate";
inline constexpr const char* kAssetPropertyAssetURL = "ALAssetPropertyAssetURL";
inline constexpr const char* kAssetPropertyDuration = "ALAssetPropertyDuration";
inline constexpr const char* kAssetTypePhoto = "ALAssetTypePhoto";
inline constexpr const char* kAssetTypeVideo = "ALAssetTypeVideo";
inline constexpr const char* kAssetTypeUnknown = "ALAssetTypeUnknown";
inline constexpr const char* kAssetsGroupPropertyName = "ALAssetsGroupPropertyName";
inline constexpr const char* kAssetsGroupPropertyType = "ALAssetsGroupPropertyType";
// The name of the saved-photos group.
inline constexpr const char* kSavedPhotosGroupName = "Camera Roll";

// The asset's own file as the library keeps it, read where it lies.
class AssetRepresentation : public ns::Object {
 public:
  explicit AssetRepresentation(Asset asset);
  std::string className() const override { return "ALAssetRepresentation"; }

  // The asset's URL; nothing when its file is no longer on the device
  // (deleted, or held only in the user's cloud library).
  std::optional<std::string> url() const;
  std::string filename() const;
  // Bytes of the file; 0 when it is not on the device.
  std::int64_t size() const;
  // The full-size picture's pixels (a video's as the library keeps them).
  ui::Size dimensions() const;
  // Copies up to length bytes from offset into buffer (fewer at the end of
  // the file) and answers how many; 0 with an error when the offset lies
  // beyond the end or the file cannot be read.
  std::size_t getBytes_fromOffset_length_error(std::uint8_t* buffer, std::int64_t offset, std::size_t length,
                                               ns::ErrorPtr* error) const;
  // The same bytes put over the start of target (a scratch file nobody else
  // reads, made when missing, which then ends where they do) by the kernel
  // where it can, without passing through this process, and never through
  // a link in the asset's place: how many; nothing with an error when the
  // offset lies beyond the end or a file fails.
  std::optional<std::uint64_t> copyBytesToFile(std::int64_t offset, std::uint64_t length, const std::string& target,
                                               ns::ErrorPtr* error) const;
  // The asset's own file, for a reader that sends its bytes where they lie
  // (checking it as getBytes does); nothing when it is not on the device.
  std::optional<std::string> fileOnDevice() const;

 private:
  Asset asset_;
};

class LibraryAsset : public ns::Object {
 public:
  explicit LibraryAsset(Asset asset) : asset_(std::move(asset)) {}
  std::string className() const override { return "ALAsset"; }

  // The type text, the creation date, the URL or a video's running time in
  // seconds; nothing for other names (the duration of a picture).
  ns::Value valueForProperty(const std::string& property) const;
  std::shared_ptr<AssetRepresentation> defaultRepresentation() const;
  // A small square picture of the asset (a video's first frame); null when
  // nothing can be drawn from its file.
  ui::ImagePtr thumbnail() const;
  const Asset& asset() const { return asset_; }

 private:
  Asset asset_;
};
using LibraryAssetPtr = std::shared_ptr<LibraryAsset>;

class AssetsGroup : public ns::Object {
 public:
  std::string className() const override { return "ALAssetsGroup"; }

  // The name text or the type number; nothing for other names.
  ns::Value valueForProperty(const std::string& property) const;
  // Assets of the group under its filter (every asset until one is set).
  std::size_t numberOfAssets() const;
  void setAssetsFilter(AssetsFilter filter) { filter_ = filter; }
  AssetsFilter assetsFilter() const { return filter_; }
  // The thumbnail of the group's newest asset under its filter; null for an
  // empty group.
  ui::ImagePtr posterImage() const;
  // Each asset under the filter in the library's order with its index, then once with no
  // asset (the end); setting *stop ends the enumeration without that call.
  // Runs on the calling thread.
  void enumerateAssetsUsingBlock(const std::function<void(LibraryAssetPtr asset, std::size_t index, bool* stop)>& block) const;
  // Albums take assets; the saved photos hold every asset already and
  // refuse. NO also for an asset that is gone or an album that is.
  bool addAsset(const LibraryAssetPtr& asset);
  bool editable() const { return type_ == group_type::album; }

 private:
  friend class AssetsLibrary;
  AssetsGroup(std::uint32_t type, std::string name, std::string albumIdentifier)
      : type_(type), name_(std::move(name)), albumIdentifier_(std::move(albumIdentifier)) {}
  std::vector<Asset> admittedAssets() const;
  std::uint32_t type_ = 0;
  AssetsFilter filter_ = AssetsFilter::AllAssets;
  std::string name_;
  // The album's identifier in the photo library; empty for the saved photos.
  std::string albumIdentifier_;
};
using AssetsGroupPtr = std::shared_ptr<AssetsGroup>;

class AssetsLibrary : public ns::Object {
 public:
  using FailureBlock = std::function<void(ns::ErrorPtr error)>;

  static std::shared_ptr<AssetsLibrary> init() { return std::make_shared<AssetsLibrary>(); }
  std::string className() const override { return "ALAssetsLibrary"; }

  // The user's answer so far, as PhotoLibrary keeps it; a limited choice
  // reads as authorised here.
  static AuthorizationStatus authorizationStatus();

  // Looks the asset of an "assets-library" URL up: the result gets the
  // asset, or null when no asset of the library has that URL; without access
  // the failure gets accessDenied (the user is asked first when not asked
  // yet). On the main queue.
  void assetForURL_resultBlock_failureBlock(const std::string& url, std::function<void(LibraryAssetPtr asset)> result,
                                            FailureBlock failure);
  // Each group of the asked types (the saved photos first, then the albums
  // in the order they were made), then once with no group (the end); setting
  // *stop ends it without that call. Without access the failure runs. On
  // the main queue.
  void enumerateGroupsWithTypes_usingBlock_failureBlock(std::uint32_t types,
                                                        std::function<void(AssetsGroupPtr group, bool* stop)> block,
                                                        FailureBlock failure);
  // Makes an album of that name: the result gets it, or null when an album
  // of that name is there already (nothing is made). On the main queue.
  void addAssetsGroupAlbumWithName_resultBlock_failureBlock(const std::string& name,
                                                            std::function<void(AssetsGroupPtr group)> result,
                                                            FailureBlock failure);

  // Keeps the picture bytes (JPEG or PNG) as a new asset of the saved
  // photos: the completion gets its URL, or an error (no access: the
  // failure of accessDenied; bytes that are no picture). The metadata is
  // not kept. On the main queue.
  void writeImageDataToSavedPhotosAlbum_metadata_completionBlock(
      const ns::Data& imageData, const ns::Dictionary& metadata,
      std::function<void(std::optional<std::string> assetURL, ns::ErrorPtr error)> completion);

  // The URL the library gives the asset.
  static std::string assetURLOf(const Asset& asset);
};

}  // namespace ph

#include "platform/photos/AssetsLibrary.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/VideoFrame.h"

namespace ph {

namespace {

constexpr std::string_view kURLPrefix = "assets-library://asset/asset.";

std::string upperExtension(const std::string& fileName) {
  std::string ext = std::filesystem::path(fileName).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
  return ext;
}

std::string idPieceOf(const std::string& localIdentifier) {
  return localIdentifier.substr(0, localIdentifier.find('/'));
}

// The "id" of an asset URL; nothing for any other text.
std::optional<std::string> idOfAssetURL(const std::string& url) {
  if (url.rfind(kURLPrefix, 0) != 0) return std::nullopt;
  const auto query = url.find('?');
  if (query == std::string::npos) return std::nullopt;
  std::size_t at = query + 1;
  while (at < url.size()) {
    std::size_t end = url.find('&', at);
    if (end == std::string::npos) end = url.size();
    const std::string pair = url.substr(at, end - at);
    if (pair.rfind("id=", 0) == 0 && pair.size() > 3) return pair.substr(3);
    at = end + 1;
  }
  return std::nullopt;
}

ns::ErrorPtr accessFailure() {
  return ns::Error::withDescription(kErrorDomain, error::accessDenied,
                                    "the user has not allowed access to the photo library");
}

bool allowed(AuthorizationStatus status) {
  return status == AuthorizationStatus::Authorized || status == AuthorizationStatus::Limited;
}

// Settles the user's answer on the library's queue, then runs the work
// there and its answer on the main queue.
void withAccess(std::function<void()> work, std::function<void(ns::ErrorPtr)> refused) {
  PhotoLibrary::requestAuthorization(
      [work = std::move(work), refused = std::move(refused)](AuthorizationStatus status) {
        if (!allowed(status)) {
          ns::DispatchQueue::main()->async([refused] {
            if (refused) refused(accessFailure());
          });
          return;
        }
        work();
      });
}

bool fileIsOnDevice(const Asset& asset) { return !asset.cloudOnly && ns::File::size(asset.path).has_value(); }

}  // namespace

bool assetsFilterAdmits(AssetsFilter filter, const Asset& asset) {
  switch (filter) {
    case AssetsFilter::AllPhotos: return asset.mediaType == AssetMediaType::Image;
    case AssetsFilter::AllVideos: return asset.mediaType == AssetMediaType::Video;
    case AssetsFilter::AllAssets: return true;
  }
  return true;
}

// ------------------------------------------------------------------ representation

ui::Size AssetRepresentation::dimensions() const {
  return {static_cast<double>(asset_.pixelWidth), static_cast<double>(asset_.pixelHeight)};
}

AssetRepresentation::AssetRepresentation(Asset asset) : asset_(std::move(asset)) {}

std::optional<std::string> AssetRepresentation::url() const {
  if (!fileIsOnDevice(asset_)) return std::nullopt;
  return AssetsLibrary::assetURLOf(asset_);
}

std::string AssetRepresentation::filename() const { return asset_.fileName; }

std::optional<std::string> AssetRepresentation::fileOnDevice() const {
  if (!fileIsOnDevice(asset_)) return std::nullopt;
  return asset_.path;
}

std::int64_t AssetRepresentation::size() const {
  if (asset_.cloudOnly) return 0;
  return static_cast<std::int64_t>(ns::File::size(asset_.path).value_or(0));
}

namespace {

// Whether the asset's own file (never a link in its place) holds no bytes
// at offset to read: then the error tells why.
bool refusesRange(const Asset& asset, std::int64_t offset, std::uint64_t length, ns::ErrorPtr* error) {
  const char* why = nullptr;
  const auto fileSize = asset.cloudOnly ? std::nullopt : ns::File::ownFileSize(asset.path);
  if (asset.cloudOnly)
    why = "the asset's file is not on the device";
  else if (!fileSize)
    why = "the asset's file is gone";
  else if (offset < 0 || static_cast<std::uint64_t>(offset) > *fileSize ||
           (length > 0 && static_cast<std::uint64_t>(offset) == *fileSize))
    why = "the offset lies beyond the asset's end";
  if (why && error) *error = ns::Error::withDescription(kErrorDomain, error::resourceMissing, why);
  return why != nullptr;
}

}  // namespace

std::size_t AssetRepresentation::getBytes_fromOffset_length_error(std::uint8_t* buffer, std::int64_t offset,
                                                                  std::size_t length, ns::ErrorPtr* error) const {
  if (refusesRange(asset_, offset, length, error) || length == 0) return 0;
  ns::ErrorPtr readError;
  auto bytes = ns::File::readOwnRange(asset_.path, static_cast<std::uint64_t>(offset), length, &readError);
  if (!bytes) {
    if (error) *error = readError;
    return 0;
  }
  std::copy(bytes->begin(), bytes->end(), buffer);
  return bytes->size();
}

std::optional<std::uint64_t> AssetRepresentation::copyBytesToFile(std::int64_t offset, std::uint64_t length,
                                                                  const std::string& target, ns::ErrorPtr* error) const {
  if (refusesRange(asset_, offset, length, error)) return std::nullopt;
  return ns::File::copyOwnRangeInPlace(asset_.path, static_cast<std::uint64_t>(offset), length, target, error);
}

// ------------------------------------------------------------------ asset

ns::Value LibraryAsset::valueForProperty(const std::string& property) const {
  if (property == kAssetPropertyType) {
    switch (asset_.mediaType) {
      case AssetMediaType::Image:
        return ns::Value(kAssetTypePhoto);
      case AssetMediaType::Video:
        return ns::Value(kAssetTypeVideo);
      default:
        return ns::Value(kAssetTypeUnknown);
    }
  }
  if (property == kAssetPropertyDate) return ns::Value(asset_.creationDate);
  if (property == kAssetPropertyAssetURL) return ns::Value(AssetsLibrary::assetURLOf(asset_));
  if (property == kAssetPropertyDuration && asset_.mediaType == AssetMediaType::Video) return ns::Value(asset_.duration);
  return ns::Value();
}

ui::ImagePtr LibraryAsset::thumbnail() const {
  constexpr double kThumbnailSide = 150;
  ui::ImagePtr source;
  if (asset_.mediaType == AssetMediaType::Video) {
    source = media::firstFrameOfVideoAtPath(asset_.path);
  } else if (auto bytes = ns::File::read(asset_.path)) {
    source = ui::Image::imageWithData(*bytes);
  }
  if (!source || source->pixelWidth() <= 0 || source->pixelHeight() <= 0) return nullptr;
  return source->centerCroppedToSize({kThumbnailSide, kThumbnailSide});
}

std::shared_ptr<AssetRepresentation> LibraryAsset::defaultRepresentation() const {
  return std::make_shared<AssetRepresentation>(asset_);
}

// ------------------------------------------------------------------ group

ns::Value AssetsGroup::valueForProperty(const std::string& property) const {
  if (property == kAssetsGroupPropertyName) return ns::Value(name_);
  if (property == kAssetsGroupPropertyType) return ns::Value(static_cast<long long>(type_));
  return ns::Value();
}

namespace {

std::vector<Asset> assetsOfGroup(const std::string& albumIdentifier) {
  auto library = PhotoLibrary::sharedPhotoLibrary();
  return albumIdentifier.empty() ? library->fetchAllAssets() : library->fetchAssetsInAssetCollection(albumIdentifier);
}

}  // namespace

std::vector<Asset> AssetsGroup::admittedAssets() const {
  std::vector<Asset> assets = assetsOfGroup(albumIdentifier_);
  std::erase_if(assets, [this](const Asset& a) { return !assetsFilterAdmits(filter_, a); });
  return assets;
}

std::size_t AssetsGroup::numberOfAssets() const { return admittedAssets().size(); }

ui::ImagePtr AssetsGroup::posterImage() const {
  const std::vector<Asset> assets = admittedAssets();
  if (assets.empty()) return nullptr;
  return LibraryAsset(assets.back()).thumbnail();
}

void AssetsGroup::enumerateAssetsUsingBlock(
    const std::function<void(LibraryAssetPtr asset, std::size_t index, bool* stop)>& block) const {
  if (!block) return;
  const std::vector<Asset> assets = admittedAssets();
  bool stop = false;
  for (std::size_t i = 0; i < assets.size(); ++i) {
    block(std::make_shared<LibraryAsset>(assets[i]), i, &stop);
    if (stop) return;
  }
  block(nullptr, assets.size(), &stop);
}

bool AssetsGroup::addAsset(const LibraryAssetPtr& asset) {
  if (!asset || !editable()) return false;
  const std::string id = asset->asset().localIdentifier;
  const std::string album = albumIdentifier_;
  return PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
      [id, album](ChangeRequest& r) { r.addAssets_toAssetCollection({id}, album); }, nullptr);
}

// ------------------------------------------------------------------ library

AuthorizationStatus AssetsLibrary::authorizationStatus() {
  const AuthorizationStatus status = PhotoLibrary::authorizationStatus();
  return status == AuthorizationStatus::Limited ? AuthorizationStatus::Authorized : status;
}

std::string AssetsLibrary::assetURLOf(const Asset& asset) {
  const std::string ext = upperExtension(asset.fileName);
  return std::string(kURLPrefix) + ext + "?id=" + idPieceOf(asset.localIdentifier) + "&ext=" + ext;
}

void AssetsLibrary::assetForURL_resultBlock_failureBlock(const std::string& url,
                                                         std::function<void(LibraryAssetPtr asset)> result,
                                                         FailureBlock failure) {
  withAccess(
      [url, result] {
        LibraryAssetPtr found;
        if (auto id = idOfAssetURL(url))
          if (auto a = PhotoLibrary::sharedPhotoLibrary()->assetWithIdentifierPiece(*id))
            found = std::make_shared<LibraryAsset>(*a);
        ns::DispatchQueue::main()->async([result, found] {
          if (result) result(found);
        });
      },
      std::move(failure));
}

void AssetsLibrary::enumerateGroupsWithTypes_usingBlock_failureBlock(
    std::uint32_t types, std::function<void(AssetsGroupPtr group, bool* stop)> block, FailureBlock failure) {
  withAccess(
      [types, block] {
        std::vector<AssetsGroupPtr> groups;
        if (types & group_type::savedPhotos)
          groups.push_back(AssetsGroupPtr(new AssetsGroup(group_type::savedPhotos, kSavedPhotosGroupName, "")));
        if (types & group_type::album) {
          for (const AssetCollection& c : PhotoLibrary::sharedPhotoLibrary()->fetchAssetCollections())
            groups.push_back(AssetsGroupPtr(new AssetsGroup(group_type::album, c.localizedTitle, c.localIdentifier)));
        }
        ns::DispatchQueue::main()->async([block, groups] {
          if (!block) return;
          bool stop = false;
          for (const AssetsGroupPtr& g : groups) {
            block(g, &stop);
            if (stop) return;
          }
          block(nullptr, &stop);
        });
      },
      std::move(failure));
}

void AssetsLibrary::addAssetsGroupAlbumWithName_resultBlock_failureBlock(const std::string& name,
                                                                         std::function<void(AssetsGroupPtr group)> result,
                                                                         FailureBlock failure) {
  withAccess(
      [name, result, failure] {
        auto library = PhotoLibrary::sharedPhotoLibrary();
        const auto albums = library->fetchAssetCollections();
        const bool exists = std::any_of(albums.begin(), albums.end(),
                                        [&](const AssetCollection& c) { return c.localizedTitle == name; });
        auto answer = [result](AssetsGroupPtr group) {
          ns::DispatchQueue::main()->async([result, group] {
            if (result) result(group);
          });
        };
        if (exists) return answer(nullptr);
        // On the library's queue already: the change is applied here, not
        // queued behind this block.
        ChangeRequest request;
        const std::string made = request.creationRequestForAssetCollectionWithTitle(name);
        if (auto e = library->apply(request)) {
          ns::DispatchQueue::main()->async([failure, e] {
            if (failure) failure(e);
          });
          return;
        }
        answer(AssetsGroupPtr(new AssetsGroup(group_type::album, name, made)));
      },
      std::move(failure));
}

void AssetsLibrary::writeImageDataToSavedPhotosAlbum_metadata_completionBlock(
    const ns::Data& imageData, const ns::Dictionary&,
    std::function<void(std::optional<std::string> assetURL, ns::ErrorPtr error)> completion) {
  auto answer = [completion](std::optional<std::string> url, ns::ErrorPtr error) {
    ns::DispatchQueue::main()->async([completion, url = std::move(url), error] {
      if (completion) completion(url, error);
    });
  };
  withAccess(
      [imageData, answer] {
        // The library takes a picture from a file: the bytes go through one
        // of their own in the temporary folder.
        static std::atomic<std::uint64_t> written{0};
        const std::string folder = ns::Sandbox::temporaryDirectory();
        std::error_code made_folder;
        std::filesystem::create_directories(folder, made_folder);
        const std::string path = folder + "/library-write-" + std::to_string(++written);
        ns::ErrorPtr error;
        if (!ns::File::writeAtomically(path, ns::File::Bytes(imageData.data(), imageData.size()), &error))
          return answer(std::nullopt, error);
        ChangeRequest request;
        const std::string made = request.creationRequestForAssetFromImageAtFileURL(path);
        auto library = PhotoLibrary::sharedPhotoLibrary();
        error = library->apply(request);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        if (error) return answer(std::nullopt, error);
        auto asset = library->assetWithLocalIdentifier(made);
        if (!asset) return answer(std::nullopt, nullptr);
        answer(assetURLOf(*asset), nullptr);
      },
      [answer](ns::ErrorPtr error) { answer(std::nullopt, error); });
}

}  // namespace ph

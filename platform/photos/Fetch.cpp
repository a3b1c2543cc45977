#include "platform/photos/Fetch.h"

#include <algorithm>
#include <regex>
#include <stdexcept>

#include "platform/foundation/DeviceSettings.h"
#include "platform/photos/PhotoLibrary.h"

namespace ph {

namespace photo_fetch_detail {

bool readingAllowed() {
  const AuthorizationStatus status = PhotoLibrary::authorizationStatus();
  return status == AuthorizationStatus::Authorized || status == AuthorizationStatus::Limited;
}

std::vector<Asset> filtered(std::vector<Asset> assets, const FetchOptions* options) {
  if (options && options->predicate)
    std::erase_if(assets, [&](const Asset& a) { return !options->predicate->evaluateWithObject(a); });
  return assets;
}

// The user library holds every asset; its title follows the device language.
AssetCollection cameraRoll() {
  AssetCollection roll;
  roll.localIdentifier = "UserLibrary/L2/209";
  const auto& languages = ns::DeviceSettings::current().languages;
  const bool chinese = !languages.empty() && languages.front().rfind("zh", 0) == 0;
  roll.localizedTitle = chinese ? "相机胶卷" : "Camera Roll";
  roll.assetCollectionType = AssetCollectionType::SmartAlbum;
  roll.assetCollectionSubtype = AssetCollectionSubtype::SmartAlbumUserLibrary;
  return roll;
}

}  // namespace photo_fetch_detail

Predicate Predicate::predicateWithFormat(const std::string& format, std::initializer_list<long long> arguments) {
  static const std::regex term(R"(^\s*(mediaType|mediaSubtypes)\s*==?\s*%(d|ld|lld|i|lu|llu)\s*$)");
  Predicate p;
  std::vector<std::string> parts;
  const bool hasOr = format.find("||") != std::string::npos;
  const bool hasAnd = format.find("&&") != std::string::npos;
  if (hasOr && hasAnd) throw std::invalid_argument("unsupported predicate: " + format);
  p.all_ = hasAnd;
  const std::string joiner = hasAnd ? "&&" : "||";
  std::size_t from = 0;
  for (;;) {
    std::size_t at = format.find(joiner, from);
    parts.push_back(format.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + joiner.size();
  }
  if (parts.size() != arguments.size()) throw std::invalid_argument("predicate arguments do not match: " + format);
  auto argument = arguments.begin();
  for (const std::string& part : parts) {
    std::smatch m;
    if (!std::regex_match(part, m, term)) throw std::invalid_argument("unsupported predicate: " + format);
    p.terms_.push_back(Term{m[1].str(), *argument++});
  }
  for (std::size_t i = 0; i < p.terms_.size(); ++i) {
    if (i) p.text_ += hasAnd ? " AND " : " OR ";
    p.text_ += p.terms_[i].key + " == " + std::to_string(p.terms_[i].value);
  }
  return p;
}

bool Predicate::evaluateWithObject(const Asset& asset) const {
  auto holds = [&](const Term& t) {
    const long long actual = t.key == "mediaType" ? static_cast<long long>(asset.mediaType)
                                                  : static_cast<long long>(asset.mediaSubtypes);
    return actual == t.value;
  };
  return all_ ? std::all_of(terms_.begin(), terms_.end(), holds) : std::any_of(terms_.begin(), terms_.end(), holds);
}

FetchResult<Asset> Asset::fetchAssetsWithOptions(const FetchOptions* options) {
  if (!photo_fetch_detail::readingAllowed()) return {};
  return FetchResult<Asset>(
      photo_fetch_detail::filtered(PhotoLibrary::sharedPhotoLibrary()->fetchAllAssets(), options));
}

FetchResult<Asset> Asset::fetchAssetsInAssetCollection_options(const AssetCollection& collection,
                                                               const FetchOptions* options) {
  if (!photo_fetch_detail::readingAllowed()) return {};
  auto library = PhotoLibrary::sharedPhotoLibrary();
  std::vector<Asset> assets =
      collection.assetCollectionSubtype == AssetCollectionSubtype::SmartAlbumUserLibrary
          ? library->fetchAllAssets()
          : library->fetchAssetsInAssetCollection(collection.localIdentifier);
  return FetchResult<Asset>(photo_fetch_detail::filtered(std::move(assets), options));
}

FetchResult<Asset> Asset::fetchAssetsWithLocalIdentifiers_options(const std::vector<std::string>& identifiers,
                                                                  const FetchOptions* options) {
  if (!photo_fetch_detail::readingAllowed()) return {};
  auto library = PhotoLibrary::sharedPhotoLibrary();
  std::vector<Asset> found;
  for (const std::string& id : identifiers)
    if (auto asset = library->assetWithLocalIdentifier(id)) found.push_back(std::move(*asset));
  return FetchResult<Asset>(photo_fetch_detail::filtered(std::move(found), options));
}

FetchResult<AssetCollection> AssetCollection::fetchAssetCollectionsWithType_subtype_options(
    AssetCollectionType type, AssetCollectionSubtype subtype, const FetchOptions*) {
  if (!photo_fetch_detail::readingAllowed()) return {};
  std::vector<AssetCollection> found;
  const bool any = subtype == AssetCollectionSubtype::Any;
  if (type == AssetCollectionType::SmartAlbum && (any || subtype == AssetCollectionSubtype::SmartAlbumUserLibrary))
    found.push_back(photo_fetch_detail::cameraRoll());
  if (type == AssetCollectionType::Album && (any || subtype == AssetCollectionSubtype::AlbumRegular))
    found = PhotoLibrary::sharedPhotoLibrary()->fetchAssetCollections();
  return FetchResult<AssetCollection>(std::move(found));
}

}  // namespace ph

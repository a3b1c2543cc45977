/*
 * Queries the photo library for albums and turns each list row into a cell or into the asset grid
 * for that album. setupGroup fills groups_, and the row count, the cells and the grids all index
 * that one vector, so its order is the display order and a row number is a position in it. The
 * enclosing PXDopenAssetsPickerController is found through the navigation controller at each use
 * instead of being stored; it supplies the cancel button setting and the delegate told about a
 * cancel.
 */
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDAssetsGroupViewController.h"

#include <algorithm>
#include <string>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDAssetsViewController.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDopenAssetsPickerController.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsGroupViewCell.h"
#include "common/transfer/AssetsPickerGrid.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/TableView.h"

namespace {

// One album's three fetches; nothing when it holds no photo or video.
std::shared_ptr<PXDPhotoGroup> assetsGroupForAlbum(const ph::AssetCollection& collection) {
  // Three separate queries run over the same album, so an album with 9 photos and 3 videos gives
  // counts of 9, 3 and 12. Other media types match none of the predicates.
  ph::FetchOptions videos, photos, both;
  videos.predicate = ph::Predicate::predicateWithFormat("mediaType == %d", {static_cast<long long>(ph::AssetMediaType::Video)});
  photos.predicate = ph::Predicate::predicateWithFormat("mediaType == %d", {static_cast<long long>(ph::AssetMediaType::Image)});
  both.predicate = ph::Predicate::predicateWithFormat(
      "mediaType == %d || mediaType == %d",
      {static_cast<long long>(ph::AssetMediaType::Image), static_cast<long long>(ph::AssetMediaType::Video)});
  auto videoResult = ph::Asset::fetchAssetsInAssetCollection_options(collection, &videos);
  auto photoResult = ph::Asset::fetchAssetsInAssetCollection_options(collection, &photos);
  auto allResult = ph::Asset::fetchAssetsInAssetCollection_options(collection, &both);
  // The combined result decides, so an album holding only audio, for example, counts as empty and
  // the caller gets null.
  if (allResult.empty()) return nullptr;
  auto group = std::make_shared<PXDPhotoGroup>();
  group->groupName = collection.localizedTitle;
  group->videoCount = videoResult.count();
  group->imageCount = photoResult.count();
  group->totalCount = allResult.count();
  group->collection = collection;
  // Moving empties the local result, so its count has to be read before this.
  group->fetchResult = std::move(allResult);
  return group;
}

}  // namespace

// Null when this controller is in no navigation controller or in one of another type, so callers
// check the result before using it.
std::shared_ptr<PXDopenAssetsPickerController> PXDAssetsGroupViewController::picker() const {
  return std::dynamic_pointer_cast<PXDopenAssetsPickerController>(navigationController());
}

std::string PXDAssetsGroupViewController::listText(std::string_view key) const { return pxdscreen::localized(key); }

std::shared_ptr<ui::NavigationController> PXDAssetsGroupViewController::pickerStack() const { return picker(); }

bool PXDAssetsGroupViewController::pickerShowsCancelButton() const {
  auto owner = picker();
  return owner && owner->showsCancelButton();
}

void PXDAssetsGroupViewController::setupGroup() {
  // Starting from an empty vector lets a repeated load replace the list instead of appending the
  // same albums again.
  groups_.clear();
  auto smart = ph::AssetCollection::fetchAssetCollectionsWithType_subtype_options(
      ph::AssetCollectionType::SmartAlbum, ph::AssetCollectionSubtype::SmartAlbumUserLibrary);
  auto user = ph::AssetCollection::fetchAssetCollectionsWithType_subtype_options(ph::AssetCollectionType::Album,
                                                                                  ph::AssetCollectionSubtype::AlbumRegular);
  // Smart albums are added before the user's own, which puts the user library first on screen.
  // Skipped albums leave no gap in groups_.
  for (const ph::AssetCollection& collection : smart) {
    auto group = assetsGroupForAlbum(collection);
    if (!group) continue;
    ns::Log("获取智能相册");
    ns::Log(group->groupName);
    ns::Log(std::to_string(group->totalCount));
    groups_.push_back(group);
  }
  // Counts every user album for the log, including those skipped below. If the first is empty and
  // the second is not, the second is logged as 1 although it is the first user album in groups_.
  std::size_t index = 0;
  for (const ph::AssetCollection& collection : user) {
    ns::Log("用户相册 " + std::to_string(index++) + " ===== " + collection.localizedTitle);
    auto group = assetsGroupForAlbum(collection);
    if (!group) continue;
    ns::Log("获取用户相册");
    ns::Log(group->groupName);
    ns::Log(std::to_string(group->totalCount));
    groups_.push_back(group);
  }
  reloadData();
}

void PXDAssetsGroupViewController::reloadData() {
  if (groups_.empty()) showNoAssets();
  // Reloads in the empty case too, so the table asks for its row count again and drops rows from
  // an earlier load.
  tableView()->reloadData();
}

void PXDAssetsGroupViewController::showNoAssets() {
  assetspicker::showNoAssetsHeader(*tableView(), view()->bounds(),
                                   [](std::string_view key) { return pxdscreen::localized(key); });
}

void PXDAssetsGroupViewController::dismiss_() {
  // The local shared pointer keeps the picker alive through the delegate call and the dismissal,
  // even if the delegate releases its own reference.
  auto owner = picker();
  if (!owner) return;
  auto delegate = owner->assetsPickerDelegate();
  // The cancel callback is optional for a delegate, hence the query first. It runs before the
  // dismissal starts, while the picker is still presented.
  if (delegate && delegate->respondsToAssetsPickerControllerDidCancel()) delegate->assetsPickerControllerDidCancel(*owner);
  if (auto presenter = owner->presentingViewController()) presenter->dismissViewControllerAnimated_completion(true, nullptr);
}

std::shared_ptr<ui::TableViewCell> PXDAssetsGroupViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<PXDAssetsGroupViewCell>(tableView.dequeueReusableCellWithIdentifier("Cell"));
  // No cell is available for reuse until some have scrolled away, so the first rows create their
  // own under the same identifier.
  if (!cell) cell = std::make_shared<PXDAssetsGroupViewCell>(ui::TableViewCellStyle::Subtitle, "Cell");
  cell->bind(groups_.at(static_cast<std::size_t>(indexPath.row())));
  return cell;
}

// The grid shares the group object held in groups_, so it shows the same fetch result the list
// counted and does not query again. An index outside the list makes at() throw.
std::shared_ptr<ui::ViewController> PXDAssetsGroupViewController::gridForAlbum(std::size_t index) const {
  auto grid = std::make_shared<PXDAssetsViewController>();
  grid->setGroup(groups_.at(index));
  return grid;
}

// Thumbnails in the user's cache, the image helpers the list screens make
// them with, and the rows of a folder the user may no longer see.
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/store/ThumbnailImages.h"
#include "common/store/ThumbnailStore.h"
#include "common/store/TreeEntries.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDData+Private.h"
#include "newgen/store/PXDThumbnailViews.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/media/VideoFrame.h"

namespace {

using pxdstore::treeContext;

// The screen that asked is told the entry's thumbnail is settled.
void tellAskingScreen(const std::shared_ptr<ns::Object>& screen, const std::shared_ptr<DocRelation>& relation) {
  // The interface is tried first because it reaches the very screen that asked. The favourites
  // route below goes through the router and is used just for a screen that does not implement the
  // interface.
  if (auto list = std::dynamic_pointer_cast<PXDThumbnailListScreen>(screen)) {
    list->showThumbnailAndStartNext(relation);
    return;
  }
  if (screen) {
    ns::Value favourites = ModuleRouter::sharedInstance().PXDFavorite_VC();
    // The match is by class name, not by identity, so another instance of the favourites class is
    // accepted as well; the router call then carries no reference to the screen that asked.
    if (favourites.isObject() && favourites.object() && favourites.object()->className() == screen->className()) {
      // The record travels in its router box.
      std::shared_ptr<ns::Object> boxed = relation ? std::make_shared<RouterRecord>(relation) : nullptr;
      // A null relation is passed on as a null box, so the favourites screen can still be told to
      // go on to its next thumbnail.
      ModuleRouter::sharedInstance().PXDFavorite_ShowThumbnailAndStartNext(boxed);
      return;
    }
  }
  // Reached with a null screen, or with one that neither implements the interface nor has the
  // class of the favourites screen.
  ns::Log("thumbnail: the screen that asked is not told");
}

// The browser's screens and cells, reached through the interfaces they
// implement and the router.
class PXDThumbnailHands final : public ThumbnailHands {
 public:
  // These overrides hold no state: each call goes to the one PXDData, its tree context or the
  // views given as arguments. That is why a single shared instance can serve all thumbnail work.
  DataStoreCore& store() override { return *PXDData::sharedInstance(); }
  std::shared_ptr<cd::ManagedObjectContext> treeContext() override { return pxdstore::treeContext(); }
  // The cache type is fixed to the thumbnail store's own constant, so the path is built with the
  // same type for whatever file name and document ID come in.
  std::string cachePathFor(const std::string& fileName, const std::string& docID) override {
    return PXDData::creatFileCachePathFromFileName_docID_cacheType(fileName, docID, ThumbnailStore::kCacheType);
  }
  std::optional<std::string> absolutePath(const std::optional<std::string>& relativePath,
                                          std::int64_t handleType) override {
    return PXDData::getAbsolutePathWithRelativePath_pathHandleType(relativePath, handleType);
  }
  void deleteFile(const std::optional<std::string>& relativePath) override {
    PXDData::deleteFileIfPathIsExist(relativePath);
  }
  void placeSearchHit(const std::shared_ptr<DocRelation>& relation) override {
    PXDData::updateSearchDocRelationFromDocRelation(relation);
  }
  void tellAsker(const std::shared_ptr<ns::Object>& screen, const std::shared_ptr<DocRelation>& relation) override {
    tellAskingScreen(screen, relation);
  }
  std::shared_ptr<ui::ImageView> leftImageViewOf(const std::shared_ptr<ui::View>& row) override {
    // The cast gives null for a null row and for a row class without the thumbnail interface; the
    // caller then gets a null image view instead of a wrong one.
    auto r = std::dynamic_pointer_cast<PXDThumbnailListRow>(row);
    return r ? r->leftImageView() : nullptr;
  }
  std::shared_ptr<ui::ImageView> mainImageViewOf(const std::shared_ptr<ui::View>& cell) override {
    // Grid cells follow the same rule as list rows, through their own interface: a cell that does
    // not implement it yields null.
    auto grid = std::dynamic_pointer_cast<PXDThumbnailGridCell>(cell);
    return grid ? grid->mainImageView() : nullptr;
  }
};

std::shared_ptr<PXDThumbnailHands> pxdThumbnailHands() {
  // Made on first use and kept for the life of the process. It is a shared pointer because
  // saveAndShow takes shared ownership, while showForCell needs just a reference for the length of
  // the call.
  static const auto hands = std::make_shared<PXDThumbnailHands>();
  return hands;
}

}  // namespace

void PXDData::showThumbnailForCell_CollectionCell_withDocRelation(const std::shared_ptr<ui::View>& cell,
                                                                  const std::shared_ptr<ui::View>& collectionCell,
                                                                  const std::shared_ptr<DocRelation>& docRelation) {
  // A list row and a grid cell travel as separate arguments because their image views are reached
  // through different interfaces; the hands resolve each one when the thumbnail store asks.
  ThumbnailStore::showForCell(*pxdThumbnailHands(), cell, collectionCell, docRelation);
}

void PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(
    const std::shared_ptr<ns::Object>& screen, const std::shared_ptr<DocThumbnail>& docThumbnail,
    const std::optional<ns::Data>& data, bool isSuccess) {
  // The hands are passed as a shared pointer here, and the screen goes along so that tellAsker can
  // report back to it through tellAskingScreen.
  ThumbnailStore::saveAndShow(pxdThumbnailHands(), screen, docThumbnail, data, isSuccess);
}

ui::ImagePtr PXDData::cut_ImageFromImage_inRect(const ui::ImagePtr& image, ui::Rect rect) {
  // Decoded images are upright: their orientation tags are not applied.
  return ThumbnailImages::cutImage(image, rect, ThumbnailImages::ImageOrientation::Up);
}

ui::ImagePtr PXDData::normalizedImage_withScale_withFileSize_withType(const ui::ImagePtr& image, double scale,
                                                                      std::int64_t fileSize, std::string_view type) {
  return ThumbnailImages::normalizedImage(image, scale, fileSize, type);
}

ui::ImagePtr PXDData::getVideoThumbnailFromLocalVideo(const std::string& path) {
  return media::firstFrameOfVideoAtPath(path);
}

// The vector is taken by non-const reference: the rows are removed from the caller's own list, so
// indexes or iterators the caller took before this call must not be used after it.
void PXDData::showNoticeCategoryNotPermissionAndUpdateDocRelation(std::vector<std::shared_ptr<DocRelation>>& relations) {
  TreeEntries::removeRowsWithoutPermission(*sharedInstance(), treeContext(), relations);
}

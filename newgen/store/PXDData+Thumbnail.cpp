// Thumbnails in the user's cache, the image helpers the list screens make
// them with, and the rows of a folder the user may no longer see.
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/store/ThumbnailImages.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDData+Private.h"
#include "newgen/store/PXDThumbnailViews.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/media/VideoFrame.h"

namespace {

using pxdstore::treeContext;

constexpr std::int64_t kThumbnailStored = 2;
constexpr std::int64_t kThumbnailWriteFailed = 3;
constexpr const char* kThumbnailCacheType = "thumbnailIconCache";
// Reading and writing, as the cache paths resolve them.
constexpr std::int64_t kForWriting = 1;
constexpr std::int64_t kForReading = 2;

const ui::Rect kIconFrame{{18, 18}, {32, 32}};
const ui::Rect kThumbnailFrame{{14, 14}, {40, 40}};

// The file path of a resolved cache path's file URL text.
std::optional<std::string> filePathOf(const std::optional<std::string>& fileURLText) {
  if (!fileURLText) return std::nullopt;
  auto url = ns::URL::URLWithString(*fileURLText);
  if (!url || !url->isFileURL()) return std::nullopt;
  return url->path();
}

// The screen that asked is told the entry's thumbnail is settled.
void tellAsker(const std::shared_ptr<ns::Object>& screen, const std::shared_ptr<DocRelation>& relation) {
  if (auto list = std::dynamic_pointer_cast<PXDThumbnailListScreen>(screen)) {
    list->showThumbnailAndStartNext(relation);
    return;
  }
  if (screen) {
    ns::Value favourites = ModuleRouter::sharedInstance().PXDFavorite_VC();
    if (favourites.isObject() && favourites.object() && favourites.object()->className() == screen->className()) {
      // The record travels in its router box.
      std::shared_ptr<ns::Object> boxed = relation ? std::make_shared<RouterRecord>(relation) : nullptr;
      ModuleRouter::sharedInstance().PXDFavorite_ShowThumbnailAndStartNext(boxed);
      return;
    }
  }
  ns::Log("thumbnail: the screen that asked is not told");
}

// Stores the bytes as the record's thumbnail file; NO when nothing may be
// shown of it.
bool storeThumbnail(const std::shared_ptr<DocThumbnail>& thumbnail, const std::optional<ns::Data>& data) {
  std::optional<std::string> relative = thumbnail->cachePath();
  if (!relative || relative->empty()) {
    relative = PXDData::creatFileCachePathFromFileName_docID_cacheType(
        thumbnail->docName().value_or(""), thumbnail->docID().value_or(""), kThumbnailCacheType);
    if (relative->empty()) return false;
    thumbnail->setCachePath(relative);
  }
  std::optional<std::string> path =
      filePathOf(PXDData::getAbsolutePathWithRelativePath_pathHandleType(relative, kForWriting));
  ns::Data bytes = ThumbnailImages::thumbnailBytes(data.value_or(ns::Data{}));
  PXDData::deleteFileIfPathIsExist(relative);
  if (!path) return false;
  // No bytes is no thumbnail: an empty file would show as stored.
  const bool written = !bytes.empty() && ns::File::writeAtomically(*path, ns::File::Bytes(bytes.data(), bytes.size()));
  thumbnail->setStatus(written ? kThumbnailStored : kThumbnailWriteFailed);
  treeContext()->save();
  return true;
}

}  // namespace

void PXDData::showThumbnailForCell_CollectionCell_withDocRelation(const std::shared_ptr<ui::View>& cell,
                                                                  const std::shared_ptr<ui::View>& collectionCell,
                                                                  const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  auto row = std::dynamic_pointer_cast<PXDThumbnailListRow>(cell);
  std::shared_ptr<ui::ImageView> left = row ? row->leftImageView() : nullptr;
  auto thumbnail = docRelation->docThumbnail();
  if (!thumbnail || thumbnail->status() != kThumbnailStored) {
    if (left && left->frame().size.width == kThumbnailFrame.size.width) left->setFrame(kIconFrame);
    return;
  }
  std::optional<std::string> path =
      filePathOf(getAbsolutePathWithRelativePath_pathHandleType(thumbnail->cachePath(), kForReading));
  ui::ImagePtr image = path ? ui::Image::imageWithContentsOfFile(*path) : nullptr;
  if (!image) return;
  if (left) {
    if (left->frame().size.width == kIconFrame.size.width) left->setFrame(kThumbnailFrame);
    left->setImage(image);
    return;
  }
  auto grid = std::dynamic_pointer_cast<PXDThumbnailGridCell>(collectionCell);
  if (auto main = grid ? grid->mainImageView() : nullptr) main->setImage(image);
}

void PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(
    const std::shared_ptr<ns::Object>& screen, const std::shared_ptr<DocThumbnail>& docThumbnail,
    const std::optional<ns::Data>& data, bool isSuccess) {
  if (!sharedInstance()->sFlagIsLogin()) return;
  ns::DispatchQueue::main()->async([screen, docThumbnail, data, isSuccess] {
    if (isSuccess && docThumbnail) {
      if (!storeThumbnail(docThumbnail, data)) return;
      auto relation = docThumbnail->docRelation();
      // A search hit gets its place in the tree.
      if (relation && !relation->parent()) updateSearchDocRelationFromDocRelation(relation);
    }
    tellAsker(screen, docThumbnail ? docThumbnail->docRelation() : nullptr);
  });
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

void PXDData::showNoticeCategoryNotPermissionAndUpdateDocRelation(std::vector<std::shared_ptr<DocRelation>>& relations) {
  auto context = treeContext();
  for (const auto& relation : relations) {
    if (!relation) continue;
    // Rows with transfer, recent, preview or thumbnail records keep them.
    if (relation->docDownload() || relation->docUpload() || relation->history() || relation->docPreview() ||
        relation->docThumbnail()) {
      relation->setParent(nullptr);
    } else {
      context->deleteObject(relation);
    }
  }
  relations.clear();
  context->save();
  sharedInstance()->createMyDefineViewWithTitle_image("没有权限执行此操作", "哭脸");
}

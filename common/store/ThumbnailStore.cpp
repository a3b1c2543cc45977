#include "common/store/ThumbnailStore.h"

#include <algorithm>

#include "common/model/FolderStructEntities.h"
#include "common/store/DataStoreCore.h"
#include "common/store/ThumbnailImages.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Screen.h"

namespace ThumbnailStore {

namespace {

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

// Stores the bytes as the record's thumbnail file; NO when no cache path or
// file address could be formed.
bool storeThumbnail(ThumbnailHands& hands, const std::shared_ptr<DocThumbnail>& thumbnail,
                    const std::optional<ns::Data>& data) {
  std::optional<std::string> relative = thumbnail->cachePath();
  if (!relative || relative->empty()) {
    relative = hands.cachePathFor(thumbnail->docName().value_or(""), thumbnail->docID().value_or(""));
    if (relative->empty()) return false;
    thumbnail->setCachePath(relative);
  }
  std::optional<std::string> path = filePathOf(hands.absolutePath(relative, kForWriting));
  ns::Data bytes = ThumbnailImages::thumbnailBytes(data.value_or(ns::Data{}));
  hands.deleteFile(relative);
  if (!path) return false;
  // No bytes is no thumbnail: an empty file would show as stored.
  const bool written = !bytes.empty() && ns::File::writeAtomically(*path, ns::File::Bytes(bytes.data(), bytes.size()));
  thumbnail->setStatus(written ? kStored : kWriteFailed);
  hands.treeContext()->save();
  return true;
}

// The picture no larger than a view of `shown` points shows it at the
// screen's scale: a stored square may be a photo's whole width, and a list
// keeps every row's picture while it shows.
ui::ImagePtr sizedFor(const ui::ImagePtr& image, ui::Size shown) {
  const double scale = ui::Screen::mainScreen().scale();
  if (!image || shown.width <= 0 || shown.height <= 0 || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
    return image;
  const double factor = std::max(shown.width * scale / image->pixelWidth(), shown.height * scale / image->pixelHeight());
  if (factor >= 1) return image;
  auto smaller = image->scaledToSize({image->pixelWidth() * factor / scale, image->pixelHeight() * factor / scale}, scale);
  return smaller ? smaller : image;
}

}  // namespace

void saveAndShow(const std::shared_ptr<ThumbnailHands>& hands, const std::shared_ptr<ns::Object>& screen,
                 const std::shared_ptr<DocThumbnail>& docThumbnail, const std::optional<ns::Data>& data,
                 bool isSuccess) {
  if (!hands->store().sFlagIsLogin()) {
    // Nobody is told, but the queue must not stay busy: what waits is
    // dropped, as signed out nothing more is fetched.
    ns::DispatchQueue::main()->async([hands] {
      DataStoreCore& store = hands->store();
      store.setConvertThumnailArr({});
      store.setIsConverttingThumnail(false);
    });
    return;
  }
  ns::DispatchQueue::main()->async([hands, screen, docThumbnail, data, isSuccess] {
    if (isSuccess && docThumbnail) {
      auto relation = docThumbnail->docRelation();
      // A search hit gets its place in the tree.
      if (storeThumbnail(*hands, docThumbnail, data) && relation && !relation->parent()) hands->placeSearchHit(relation);
    }
    hands->tellAsker(screen, docThumbnail ? docThumbnail->docRelation() : nullptr);
  });
}

void showForCell(ThumbnailHands& hands, const std::shared_ptr<ui::View>& cell,
                 const std::shared_ptr<ui::View>& collectionCell, const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  std::shared_ptr<ui::ImageView> left = cell ? hands.leftImageViewOf(cell) : nullptr;
  auto thumbnail = docRelation->docThumbnail();
  if (!thumbnail || thumbnail->status() != kStored) {
    if (left && left->frame().size.width == kThumbnailFrame.size.width) left->setFrame(kIconFrame);
    return;
  }
  std::optional<std::string> path = filePathOf(hands.absolutePath(thumbnail->cachePath(), kForReading));
  ui::ImagePtr image = path ? ui::Image::imageWithContentsOfOwnFile(*path) : nullptr;
  if (!image) {
    // A stored picture that cannot be shown goes, and is asked for again
    // as one never stored.
    hands.deleteFile(thumbnail->cachePath());
    thumbnail->setStatus(kWriteFailed);
    hands.treeContext()->save();
    if (left && left->frame().size.width == kThumbnailFrame.size.width) left->setFrame(kIconFrame);
    return;
  }
  if (left) {
    if (left->frame().size.width == kIconFrame.size.width) left->setFrame(kThumbnailFrame);
    left->setImage(sizedFor(image, left->frame().size));
    return;
  }
  if (auto main = collectionCell ? hands.mainImageViewOf(collectionCell) : nullptr)
    main->setImage(sizedFor(image, main->frame().size));
}

}  // namespace ThumbnailStore

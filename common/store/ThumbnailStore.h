// Storing a received thumbnail and showing stored ones, as both data stores
// do it: the square JPEG in the user's cache under "thumbnailIconCache",
// status 2 (stored) or 3 (not written), a search hit given its place in the
// tree, the asking list told to go on; a list row's icon frame (32 points at
// 18, 18) widened to the thumbnail frame (40 points at 14, 14) and back.
// Each store says through its ThumbnailHands how its paths, screens and
// cells are reached.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class DataStoreCore;
class DocRelation;
class DocThumbnail;
namespace cd {
class ManagedObjectContext;
}
namespace ns {
class Object;
}
namespace ui {
class ImageView;
class View;
}  // namespace ui

class ThumbnailHands {
 public:
  virtual ~ThumbnailHands() = default;
  virtual DataStoreCore& store() = 0;
  virtual std::shared_ptr<cd::ManagedObjectContext> treeContext() = 0;
  // The store's cache paths: the relative path of a file, its file URL
  // text (handle type 1 writing, 2 reading) and the removal of its file.
  virtual std::string cachePathFor(const std::string& fileName, const std::string& docID) = 0;
  virtual std::optional<std::string> absolutePath(const std::optional<std::string>& relativePath,
                                                  std::int64_t handleType) = 0;
  virtual void deleteFile(const std::optional<std::string>& relativePath) = 0;
  // A search hit's place in the tree.
  virtual void placeSearchHit(const std::shared_ptr<DocRelation>& relation) = 0;
  // The screen that asked goes on with its next thumbnail (or the store
  // logs that it cannot tell it).
  virtual void tellAsker(const std::shared_ptr<ns::Object>& screen, const std::shared_ptr<DocRelation>& relation) = 0;
  // The left image view of a list row and the main image view of a grid
  // cell of the store's own classes; null for any other view.
  virtual std::shared_ptr<ui::ImageView> leftImageViewOf(const std::shared_ptr<ui::View>& row) = 0;
  virtual std::shared_ptr<ui::ImageView> mainImageViewOf(const std::shared_ptr<ui::View>& cell) = 0;
};

namespace ThumbnailStore {

inline constexpr std::int64_t kStored = 2;
inline constexpr std::int64_t kWriteFailed = 3;
inline constexpr const char* kCacheType = "thumbnailIconCache";

// saveThumbnailToLocalAndShow:withDocThumbnail:withData:withIsSuccess:
// Signed out nothing happens; otherwise the work is queued on the main
// queue and the asking screen is told in every case, also when nothing
// could be written (its thumbnail queue waits for the call). The hands live
// as long as the process.
void saveAndShow(const std::shared_ptr<ThumbnailHands>& hands, const std::shared_ptr<ns::Object>& screen,
                 const std::shared_ptr<DocThumbnail>& docThumbnail, const std::optional<ns::Data>& data,
                 bool isSuccess);
// showThumbnailForCell:CollectionCell:withDocRelation: (main thread).
void showForCell(ThumbnailHands& hands, const std::shared_ptr<ui::View>& cell,
                 const std::shared_ptr<ui::View>& collectionCell, const std::shared_ptr<DocRelation>& docRelation);

}  // namespace ThumbnailStore

// A folder screen's rows changed by transfers elsewhere (both generations):
// a download's row or item redrawn in place, a new entry at the head of the
// level, a finished upload or photo backup inserted at its sorted place,
// with the selection and the select-all button kept in step. Only an idle
// level (no listing, no refresh) is touched; without network the level is
// listed again instead. An insertion the list or the grid refuses ends in a
// full reload. The screen (the host) carries each step out with its own
// store and views.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/browser/FolderRows.h"
#include "platform/uikit/IndexPath.h"

class DocDownload;
class DocPhotoAutoUpload;
class DocRelation;
class DocUpload;
namespace ui {
class CollectionView;
class TableView;
}

namespace browser {

class RowUpdatesHost {
 public:
  virtual ~RowUpdatesHost() = default;

  // ---- the level
  // No listing running and the pull-down header not refreshing.
  virtual bool isIdle() const = 0;
  virtual bool noNetwork() const = 0;
  // The pull-down refresh instead of a row; `deferred`: an upload's, which
  // the screen may leave to the main queue.
  virtual void refreshWithoutNetwork(bool deferred) = 0;
  virtual bool isGridMode() const = 0;
  virtual bool isMultiSelectMode() const = 0;
  virtual FolderRows::Entries& entries() = 0;
  virtual std::vector<ui::IndexPath>& selectedIndexPath() = 0;
  virtual ui::TableView& tableView() = 0;
  virtual ui::CollectionView& collectionView() = 0;

  // ---- what the generations do apart
  // The list's selected rows are read back around an insertion also
  // outside multi-select mode.
  virtual bool readsListSelectionOutsideMultiSelect() const = 0;
  // A row went into the list at `row`: the screen's own row bookkeeping.
  virtual void listRowInserted(std::int64_t row) = 0;
  // "全不选" gives way to "全选": the new entry is not ticked.
  virtual void offerSelectAll() = 0;
  // The grid's layout again at once (after an uploaded file's item).
  virtual void relayoutGrid() = 0;

  // ---- the store
  // The level's entries in the store's display order; none when it gives none.
  virtual std::optional<FolderRows::Entries> sortedEntries() = 0;
  // The entry record of an uploaded object (its metadata from the server);
  // null when none could be made.
  virtual std::shared_ptr<DocRelation> entryOfUpload(const std::shared_ptr<DocUpload>& upload) = 0;
  virtual std::shared_ptr<DocRelation> entryOfBackup(const std::shared_ptr<DocPhotoAutoUpload>& backup) = 0;
};

namespace RowUpdates {

void reloadOneSingleRowWithDownload(RowUpdatesHost& host, const std::shared_ptr<DocDownload>& download);
// Nothing for an entry of a name and size already listed.
void addOneCellRowWithDocRelation(RowUpdatesHost& host, const std::shared_ptr<DocRelation>& entry);
// Returns at once; the entry is made and shown on the main queue.
void addOneCellRowForUploadedFile(const std::shared_ptr<RowUpdatesHost>& host, const std::shared_ptr<DocUpload>& upload);
// The entry is made at once, shown on the main queue.
void addOneCellRowForPaUpload(const std::shared_ptr<RowUpdatesHost>& host,
                              const std::shared_ptr<DocPhotoAutoUpload>& backup);

}  // namespace RowUpdates

}  // namespace browser

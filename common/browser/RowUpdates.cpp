/*
 * Changes the host's own entries vector first and the visible list or grid second, so that an
 * animated insertion finds the data already one row longer. The two calls that take the host by
 * reference touch the views at once and so belong on the main thread; the two that take a shared
 * host hop to the main queue and meet in insertAtSortedPlace. The list can be asked for its
 * selected rows, while the grid's stored paths are shifted by hand. After an insertion the host
 * gets listRowInserted in list mode, then offerSelectAll in both modes.
 */
#include "common/browser/RowUpdates.h"

#include <algorithm>

#include "common/browser/BrowserEntries.h"
#include "common/browser/EntryActions.h"
#include "common/model/FolderStructEntities.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/TableView.h"

namespace browser {

namespace {

// An id that is present but empty counts as none.
bool hasDocID(const std::optional<std::string>& id) { return id && !id->empty(); }

// True lets the list's own selection overwrite the host's selectedIndexPath around an insertion;
// false leaves the stored paths alone.
bool readsListSelection(const RowUpdatesHost& host) {
  return host.isMultiSelectMode() || host.readsListSelectionOutsideMultiSelect();
}

// Selects the paths again after a reload, which drops a table's selection. A row that is off
// screen has no cell to give a blank selected background, but its path is selected all the same.
void reselectRows(ui::TableView& list, const std::vector<ui::IndexPath>& paths) {
  for (const ui::IndexPath& path : paths) {
    if (auto row = list.cellForRowAtIndexPath(path)) row->setSelectedBackgroundView(ui::View::create());
    try {
      list.selectRowAtIndexPath_animated_scrollPosition(path, true, ui::TableViewScrollPosition::None);
    } catch (const ui::InternalInconsistencyException&) {
      // A path the list no longer has stays unselected.
    }
  }
}

void reloadShown(RowUpdatesHost& host) {
  if (host.isGridMode())
    host.collectionView().reloadData();
  else
    host.tableView().reloadData();
}

// Takes only the position from the store's sorted list; the host's vector stays the one shown and
// grows by this entry. Without a sorted list nothing changes. `photoBackup` skips the grid's
// forced relayout and restores the selection after an append even when the list's own is not read.
void insertAtSortedPlace(RowUpdatesHost& host, const std::shared_ptr<DocRelation>& entry, bool photoBackup) {
  const std::optional<FolderRows::Entries> sorted = host.sortedEntries();
  if (!sorted) return;
  FolderRows::Entries& rows = host.entries();
  // A file uploaded over one already listed (replaced) is listed once.
  if (entry->docID() && std::any_of(rows.begin(), rows.end(), [&](const std::shared_ptr<DocRelation>& shown) {
        return shown && shown->docID() == entry->docID();
      })) {
    reloadShown(host);
    return;
  }
  // An append leaves p one past the new entry, so p == count marks it below: with 3 rows, an
  // append gives p = 4 and count = 4, an insertion at 1 gives p = 1 and count = 4.
  const InsertionPlace place = insertionPlaceFor(entry, *sorted, rows.size());
  std::int64_t p = place.row;
  if (place.appended) {
    rows.push_back(entry);
    p = static_cast<std::int64_t>(rows.size());
  } else {
    rows.insert(rows.begin() + p, entry);
  }
  const auto count = static_cast<std::int64_t>(rows.size());
  std::vector<ui::IndexPath>& selection = host.selectedIndexPath();

  if (host.isGridMode()) {
    ui::CollectionView& grid = host.collectionView();
    // Stored paths are plain positions, so those from p on would name the wrong entries once the
    // new one is in.
    shiftSelectionForInsertedRow(selection, p);
    try {
      // After an append `count > p` is false and the grid is reloaded; only an insertion before
      // the end is animated.
      if (grid.numberOfItemsInSection(0) > p && count > p)
        grid.performBatchUpdates_completion([&grid, p] { grid.insertItemsAtIndexPaths({ui::IndexPath(0, p)}); }, nullptr);
      else
        grid.reloadData();
    } catch (const ui::InternalInconsistencyException&) {
      grid.reloadData();
    }
    if (!photoBackup) host.relayoutGrid();
  } else {
    ui::TableView& list = host.tableView();
    const bool reads = readsListSelection(host);
    if (reads) selection = list.indexPathsForSelectedRows();
    if (p == count) {
      list.reloadData();
      // An append moves no earlier row, so the paths held from before the reload still name the
      // same entries.
      if (photoBackup || reads) reselectRows(list, selection);
    } else {
      try {
        list.insertRowsAtIndexPaths_withRowAnimation({ui::IndexPath(0, p)}, ui::TableViewRowAnimation::Right);
      } catch (const ui::InternalInconsistencyException&) {
        list.reloadData();
        if (reads) reselectRows(list, selection);
      }
    }
    // A table shifts its selected paths itself when a row goes in; reading them back brings the
    // host's copy into step.
    if (reads) selection = list.indexPathsForSelectedRows();
    host.listRowInserted(p);
  }
  host.offerSelectAll();
}

}  // namespace

namespace RowUpdates {

// The entry's index becomes the path: a match in third place gives (0, 2). A download without an
// id, or with one not listed in this level, changes nothing.
void reloadOneSingleRowWithDownload(RowUpdatesHost& host, const std::shared_ptr<DocDownload>& download) {
  if (!download || !host.isIdle()) return;
  const auto id = download->docID();
  if (!id) return;
  const FolderRows::Entries& rows = host.entries();
  auto at = std::find_if(rows.begin(), rows.end(),
                         [&](const std::shared_ptr<DocRelation>& shown) { return shown && shown->docID() == id; });
  if (at == rows.end()) return;
  const ui::IndexPath path(0, at - rows.begin());
  if (!host.isGridMode()) {
    ui::TableView& list = host.tableView();
    try {
      list.reloadRowsAtIndexPaths_withRowAnimation({path}, ui::TableViewRowAnimation::None);
    } catch (const ui::InternalInconsistencyException&) {
      list.reloadData();
    }
    // Reloading a row deselects it, so a ticked one is selected again.
    const std::vector<ui::IndexPath>& selection = host.selectedIndexPath();
    if (host.isMultiSelectMode() && std::find(selection.begin(), selection.end(), path) != selection.end())
      reselectRows(list, {path});
    return;
  }
  // The selection marks stay as they are.
  if (host.isMultiSelectMode()) return;
  try {
    host.collectionView().reloadItemsAtIndexPaths({path});
  } catch (const ui::InternalInconsistencyException&) {
    host.collectionView().reloadData();
  }
}

// Idleness is tested ahead of the network, so a busy level does not start another refresh. The
// duplicate test must run before the vector is touched.
void addOneCellRowWithDocRelation(RowUpdatesHost& host, const std::shared_ptr<DocRelation>& entry) {
  if (!entry || !hasDocID(entry->docID()) || !host.isIdle()) return;
  if (host.noNetwork()) {
    host.refreshWithoutNetwork(false);
    return;
  }
  FolderRows::Entries& rows = host.entries();
  const std::string name = nameOf(entry);
  const std::int64_t size = dataSizeOf(entry);
  for (const auto& shown : rows)
    if (shown && nameOf(shown) == name && dataSizeOf(shown) == size) return;
  rows.insert(rows.begin(), entry);
  // The first entry of an empty level is shown by a full reload; the animated insertion needs
  // others already listed.
  const bool more = rows.size() > 1;
  std::vector<ui::IndexPath>& selection = host.selectedIndexPath();

  if (host.isGridMode()) {
    ui::CollectionView& grid = host.collectionView();
    if (more) {
      try {
        grid.performBatchUpdates_completion(
            [&grid, &selection] {
              // A tick at (0, 0) belongs at (0, 1) once the new item takes the head.
              shiftSelectionForInsertedRow(selection, 0);
              grid.insertItemsAtIndexPaths({ui::IndexPath(0, 0)});
            },
            nullptr);
      } catch (const ui::InternalInconsistencyException&) {
        grid.reloadData();
      }
    } else {
      grid.reloadData();
    }
  } else {
    ui::TableView& list = host.tableView();
    const bool reads = readsListSelection(host);
    if (reads) selection = list.indexPathsForSelectedRows();
    if (more) {
      try {
        list.beginUpdates();
        list.insertRowsAtIndexPaths_withRowAnimation({ui::IndexPath(0, 0)}, ui::TableViewRowAnimation::Right);
        list.endUpdates();
      } catch (const ui::InternalInconsistencyException&) {
        list.reloadData();
      }
    } else {
      list.reloadData();
      reselectRows(list, selection);
    }
    if (reads) selection = list.indexPathsForSelectedRows();
    host.listRowInserted(0);
  }
  host.offerSelectAll();
}

// The network is tested on the caller's thread, before anything is queued. The captured shared
// pointers keep the host and the upload alive until the block runs.
void addOneCellRowForUploadedFile(const std::shared_ptr<RowUpdatesHost>& host, const std::shared_ptr<DocUpload>& upload) {
  if (!host || !upload || !hasDocID(upload->docID())) return;
  if (host->noNetwork()) {
    host->refreshWithoutNetwork(true);
    return;
  }
  ns::DispatchQueue::main()->async([host, upload] {
    auto entry = host->entryOfUpload(upload);
    // Asked here and not before the dispatch, because a listing may start while the block waits.
    if (!entry || !host->isIdle()) return;
    insertAtSortedPlace(*host, entry, false);
  });
}

// Idleness and network are both tested inside the block, idleness first: a busy level gets neither
// a row nor a refresh.
void addOneCellRowForPaUpload(const std::shared_ptr<RowUpdatesHost>& host,
                              const std::shared_ptr<DocPhotoAutoUpload>& backup) {
  if (!host || !backup || !hasDocID(backup->docID())) return;
  auto entry = host->entryOfBackup(backup);
  if (!entry) return;
  ns::DispatchQueue::main()->async([host, entry] {
    if (!host->isIdle()) return;
    if (host->noNetwork()) {
      host->refreshWithoutNetwork(false);
      return;
    }
    insertAtSortedPlace(*host, entry, true);
  });
}

}  // namespace RowUpdates

}  // namespace browser

// The entry action panel's rows as both generations' browsers act on them:
// which action a chosen row starts for one entry or for a selection, whether
// the screen leaves multi-select mode right after, and when the panel offers
// a row at all. The screens only carry the chosen action out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/uikit/IndexPath.h"

class DocRelation;
struct FolderRows;

namespace browser {

// The panel's rows by position (the watermark row shifts properties to 14).
enum class PanelRow : std::int64_t {
  Open = 0,
  Download = 1,
  ShareLink = 2,
  InternalLink = 3,
  ExternalLink = 4,
  Comment = 5,
  Favorite = 6,
  Lock = 7,
  CopyTo = 8,
  MoveTo = 9,
  Rename = 10,
  Delete = 11,
  Tags = 12,
  WatermarkOrProperties = 13,
  PropertiesAfterWatermark = 14,
};
inline constexpr std::int64_t kPanelRowCount = 15;

enum class EntryAction {
  None,
  OpenFolder,        // like a tap on the folder's row
  OpenInOtherApp,    // a file: the open-in menu
  DownloadOne,
  DownloadSelection,
  ShareLink,
  InternalLink,
  ExternalLink,
  Comment,
  AddFavorite,
  RemoveFavorite,
  Lock,
  CopyOne,
  CopySelection,
  MoveOne,
  MoveSelection,
  Rename,
  Delete,  // one entry or the selection: one handler
  Tags,
  Watermark,
  Properties,
  DeleteOne,  // the old panel: one entry's delete, apart from the selection's
};

// What the dispatch knows when a row comes back.
struct ChosenRowFacts {
  std::size_t selectedCount = 0;
  // Of the one selected entry.
  bool entryIsFolder = false;
  bool entryIsFavorite = false;
  // The panel that was shown had the watermark row.
  bool panelHasWatermarkRow = false;
};

struct DispatchedAction {
  EntryAction action = EntryAction::None;
  // The screen leaves multi-select mode once the handler was called; other
  // actions leave it themselves when their flow gets that far.
  bool leavesMultiSelectMode = false;
  // Opening a file in another app: the mode is left only when that flow
  // goes on, through the callback the screen hands it.
  bool leavesModeThroughCallback = false;
};

// The action of a chosen row; None for an index outside the panel, for
// nothing selected, and for a row that has no handler for a selection.
DispatchedAction dispatchedActionFor(std::int64_t index, const ChosenRowFacts& facts);

// The old generation's panel: nine rows by position.
enum class OldPanelRow : std::int64_t {
  Open = 0,
  Download = 1,
  InternalLink = 2,
  ExternalLink = 3,
  CopyTo = 4,
  MoveTo = 5,
  Rename = 6,
  Delete = 7,
  Comment = 8,
};
inline constexpr std::int64_t kOldPanelRowCount = 9;

struct OldChosenRowFacts {
  std::size_t selectedCount = 0;
  // Of the one entry: a negative data size.
  bool entryIsFolder = false;
  // The one entry was a multi-select mode selection of one: copy and move
  // take the selection's flows, so it is copied or moved like a batch.
  bool fromSelectionOfOne = false;
};

// The old panel's dispatch. One entry: every row but copy and move leaves
// multi-select mode right after (copy and move leave it once their
// destination is chosen). A selection of two or more: download, copy, move
// and delete only. None for an index outside the panel or nothing selected.
DispatchedAction oldDispatchedActionFor(std::int64_t index, const OldChosenRowFacts& facts);

// The favourites screen's panel for one favourite: the browsing rows, where
// the favourite row always removes (every listed entry is a favourite) and
// the watermark row, like the properties row, opens the properties; move,
// rename and delete (greyed there) start nothing.
EntryAction favoritesPanelActionFor(std::int64_t index, bool isFolder);

// The search form of the panel, for one hit: open, download (files only),
// share panel, internal link, external link, favourite, delete. None for an
// index outside it.
EntryAction searchPanelActionFor(std::int64_t index, bool isFolder, bool isFavorite);

// What the panel was opened with, and the server's switches for links.
struct PanelOffer {
  bool isMulti = false;
  bool isTopLevel = false;
  bool containsFolders = false;
  bool favoritesScreen = false;
  bool withWatermarkRow = false;
  std::uint64_t lockType = 0;
  std::int64_t libraryType = 1;
  bool groupInnerLinkShare = true;
  bool userInnerLinkShare = true;
  bool groupOutLinkShare = true;
  bool userOutLinkShare = true;
};

// Whether the row at index can be tapped on a panel opened so.
bool isPanelRowOffered(std::int64_t index, const PanelOffer& offer);

// ---- the selection

struct SelectionKinds {
  bool files = false;
  bool folders = false;
};
// Scans the entries until both kinds are seen; null entries count as neither.
SelectionKinds kindsOf(const std::vector<std::shared_ptr<DocRelation>>& entries);

// Select all in the grid: every entry's item, collapsed groups included
// (group g is section g + 1 at the top level, section 0 in a folder).
std::vector<ui::IndexPath> allGridIndexPaths(const FolderRows& rows);

// A row inserted at `row` of section 0: every selected path at or after it
// moves one down, those before stay.
void shiftSelectionForInsertedRow(std::vector<ui::IndexPath>& selection, std::int64_t row);

// Where an entry new to a folder's list goes: its index in the store's
// sorted list, or the end of the shown list when it is not there or lies
// beyond the shown rows. `appended` tells which.
struct InsertionPlace {
  std::int64_t row = 0;
  bool appended = false;
};
InsertionPlace insertionPlaceFor(const std::shared_ptr<DocRelation>& entry,
                                 const std::vector<std::shared_ptr<DocRelation>>& sortedChildren,
                                 std::size_t shownCount);

// ---- the old panel's offer

// What the old panel was opened with (root type 0 from the search screen).
struct OldPanelOffer {
  bool isMulti = false;
  bool isTopLevel = false;
  bool containsFolders = false;
  std::int64_t rootFolderType = 1;
  bool groupInnerLinkShare = true;
  bool userInnerLinkShare = true;
  bool groupOutLinkShare = true;
  bool userOutLinkShare = true;
};

// Whether the old browsing panel's row at index can be tapped; its search
// form offers all of its five rows.
bool isOldPanelRowOffered(std::int64_t index, const OldPanelOffer& offer);

}  // namespace browser

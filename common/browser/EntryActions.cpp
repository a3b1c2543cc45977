/*
 * Turns the index of a tapped panel row into the action a screen runs, and tells from the facts a
 * panel was opened with whether a row can be tapped at all. The dispatch functions of both
 * generations first refuse an empty selection or an index outside the panel, then split on how
 * many entries are selected. The offer functions use the same row numbers, and both pass their
 * link rows through linkOffered. The rest works on the selection and the list: kinds of entries,
 * select-all paths and the place of a new row. No state is kept here; shiftSelectionForInsertedRow
 * alone changes what it is given, in place.
 */
#include "common/browser/EntryActions.h"

#include <algorithm>

#include "common/browser/BrowserEntries.h"
#include "common/browser/FolderRows.h"
#include "common/model/FolderStructEntities.h"

namespace browser {

namespace {

// Called by dispatchedActionFor for exactly one entry, after the index was checked, so the cast
// row is a known one. The switch names every row without a default; the empty action after it is
// only a fallback.
DispatchedAction singleEntryAction(PanelRow row, const ChosenRowFacts& facts) {
  // Rows whose flows leave the mode themselves (download, delete, tags,
  // watermark, properties) keep it here.
  auto leaving = [](EntryAction a) { return DispatchedAction{a, true, false}; };
  auto keeping = [](EntryAction a) { return DispatchedAction{a, false, false}; };
  switch (row) {
    case PanelRow::Open:
      if (facts.entryIsFolder) return leaving(EntryAction::OpenFolder);
      // A file sets neither outcome at once: the second flag stays false and the third is true, so
      // the mode ends through the callback. A folder leaves right away.
      return DispatchedAction{EntryAction::OpenInOtherApp, false, true};
    case PanelRow::Download: return keeping(EntryAction::DownloadOne);
    case PanelRow::ShareLink: return leaving(EntryAction::ShareLink);
    case PanelRow::InternalLink: return leaving(EntryAction::InternalLink);
    case PanelRow::ExternalLink: return leaving(EntryAction::ExternalLink);
    case PanelRow::Comment: return leaving(EntryAction::Comment);
    case PanelRow::Favorite:
      return leaving(facts.entryIsFavorite ? EntryAction::RemoveFavorite : EntryAction::AddFavorite);
    case PanelRow::Lock: return leaving(EntryAction::Lock);
    case PanelRow::CopyTo: return leaving(EntryAction::CopyOne);
    case PanelRow::MoveTo: return leaving(EntryAction::MoveOne);
    case PanelRow::Rename: return leaving(EntryAction::Rename);
    case PanelRow::Delete: return keeping(EntryAction::Delete);
    case PanelRow::Tags: return keeping(EntryAction::Tags);
    case PanelRow::WatermarkOrProperties:
      // Index 13 has two meanings. With the watermark row it is the watermark and properties sit
      // at 14; without it 13 is properties. The flag must therefore describe the panel that was on
      // screen when the row was tapped, or 13 starts the wrong action.
      return keeping(facts.panelHasWatermarkRow ? EntryAction::Watermark : EntryAction::Properties);
    case PanelRow::PropertiesAfterWatermark: return keeping(EntryAction::Properties);
  }
  return {};
}

// Rows that need a single entry fall to None. Both 13 and 14 give properties, because
// isPanelRowOffered refuses the watermark row for several entries.
EntryAction selectionAction(PanelRow row) {
  switch (row) {
    case PanelRow::Download: return EntryAction::DownloadSelection;
    case PanelRow::CopyTo: return EntryAction::CopySelection;
    case PanelRow::MoveTo: return EntryAction::MoveSelection;
    case PanelRow::Delete: return EntryAction::Delete;
    case PanelRow::Tags: return EntryAction::Tags;
    case PanelRow::WatermarkOrProperties:
    case PanelRow::PropertiesAfterWatermark: return EntryAction::Properties;
    default: return EntryAction::None;
  }
}

// Each switch rules one library type: type 2 obeys the group switch only, type 1 the user switch
// only, and other types ignore both. With type 2, group on and user off, the second test passes
// and 2 != 1 makes the row offered.
bool linkOffered(const PanelOffer& o, bool groupSwitch, bool userSwitch) {
  if (o.isMulti) return false;
  if (o.libraryType == 2 && !groupSwitch) return false;
  return userSwitch || o.libraryType != 1;
}

}  // namespace

EntryAction favoritesPanelActionFor(std::int64_t index, bool isFolder) {
  // The range check comes before the cast, so -1 and 15 never reach the switch.
  if (index < 0 || index >= kPanelRowCount) return EntryAction::None;
  switch (static_cast<PanelRow>(index)) {
    case PanelRow::Open: return isFolder ? EntryAction::OpenFolder : EntryAction::OpenInOtherApp;
    case PanelRow::Download: return EntryAction::DownloadOne;
    case PanelRow::ShareLink: return EntryAction::ShareLink;
    case PanelRow::InternalLink: return EntryAction::InternalLink;
    case PanelRow::ExternalLink: return EntryAction::ExternalLink;
    case PanelRow::Comment: return EntryAction::Comment;
    case PanelRow::Favorite: return EntryAction::RemoveFavorite;
    case PanelRow::Lock: return EntryAction::Lock;
    case PanelRow::CopyTo: return EntryAction::CopyOne;
    case PanelRow::MoveTo:
    case PanelRow::Rename:
    case PanelRow::Delete: return EntryAction::None;
    case PanelRow::Tags: return EntryAction::Tags;
    case PanelRow::WatermarkOrProperties:
    case PanelRow::PropertiesAfterWatermark: return EntryAction::Properties;
  }
  return EntryAction::None;
}

// Needs no range check of its own, as an index that matches no row ends in the default.
EntryAction searchPanelActionFor(std::int64_t index, bool isFolder, bool isFavorite) {
  if (index == 0) return isFolder ? EntryAction::OpenFolder : EntryAction::OpenInOtherApp;
  // A folder's panel has no download row: its later rows move up one.
  if (!isFolder && index == 1) return EntryAction::DownloadOne;
  // Folder indexes are raised by one to share the file's numbering: 1 becomes 2 (share link) and 5
  // becomes 6 (delete), while 6 becomes 7 and gives None. A file's index is used as it is.
  switch (isFolder ? index + 1 : index) {
    case 2: return EntryAction::ShareLink;
    case 3: return EntryAction::InternalLink;
    case 4: return EntryAction::ExternalLink;
    case 5: return isFavorite ? EntryAction::RemoveFavorite : EntryAction::AddFavorite;
    case 6: return EntryAction::Delete;
    default: return EntryAction::None;
  }
}

DispatchedAction dispatchedActionFor(std::int64_t index, const ChosenRowFacts& facts) {
  // The empty result has both flags false, so a refused tap does not take the screen out of
  // multi-select mode.
  if (facts.selectedCount == 0 || index < 0 || index >= kPanelRowCount) return {};
  const auto row = static_cast<PanelRow>(index);
  if (facts.selectedCount == 1) return singleEntryAction(row, facts);
  // A selection's actions leave the mode in their own flows.
  return DispatchedAction{selectionAction(row), false, false};
}

DispatchedAction oldDispatchedActionFor(std::int64_t index, const OldChosenRowFacts& facts) {
  if (facts.selectedCount == 0 || index < 0 || index >= kOldPanelRowCount) return {};
  const auto row = static_cast<OldPanelRow>(index);
  // Two or more entries are settled here, and neither the folder fact nor fromSelectionOfOne is
  // read for them.
  if (facts.selectedCount > 1) {
    switch (row) {
      case OldPanelRow::Download: return {EntryAction::DownloadSelection, false, false};
      case OldPanelRow::CopyTo: return {EntryAction::CopySelection, false, false};
      case OldPanelRow::MoveTo: return {EntryAction::MoveSelection, false, false};
      case OldPanelRow::Delete: return {EntryAction::Delete, false, false};
      default: return {};
    }
  }
  auto leaving = [](EntryAction a) { return DispatchedAction{a, true, false}; };
  // From here on exactly one entry is selected. The flag changes only which copy or move flow
  // starts; both variants keep the mode.
  const bool batch = facts.fromSelectionOfOne;
  switch (row) {
    // Unlike the newer dispatch, opening a file leaves the mode directly and not through the
    // callback.
    case OldPanelRow::Open: return leaving(facts.entryIsFolder ? EntryAction::OpenFolder : EntryAction::OpenInOtherApp);
    case OldPanelRow::Download: return leaving(EntryAction::DownloadOne);
    case OldPanelRow::InternalLink: return leaving(EntryAction::InternalLink);
    case OldPanelRow::ExternalLink: return leaving(EntryAction::ExternalLink);
    case OldPanelRow::CopyTo: return {batch ? EntryAction::CopySelection : EntryAction::CopyOne, false, false};
    case OldPanelRow::MoveTo: return {batch ? EntryAction::MoveSelection : EntryAction::MoveOne, false, false};
    case OldPanelRow::Rename: return leaving(EntryAction::Rename);
    case OldPanelRow::Delete: return leaving(EntryAction::DeleteOne);
    case OldPanelRow::Comment: return leaving(EntryAction::Comment);
  }
  return {};
}

bool isPanelRowOffered(std::int64_t index, const PanelOffer& o) {
  if (index < 0 || index >= kPanelRowCount) return false;
  const bool archive = o.libraryType == 5;
  // Shared by move, delete and rename so that they are refused in the same places; rename also
  // needs a single entry.
  const bool movable = !o.isTopLevel && !o.favoritesScreen && !archive;
  switch (static_cast<PanelRow>(index)) {
    case PanelRow::Open:
    case PanelRow::ShareLink:
    case PanelRow::Favorite: return !o.isMulti;
    // The number of entries does not matter here: several files can be downloaded together, but
    // one folder among them closes the row.
    case PanelRow::Download: return !o.containsFolders;
    case PanelRow::InternalLink: return linkOffered(o, o.groupInnerLinkShare, o.userInnerLinkShare);
    case PanelRow::ExternalLink: return linkOffered(o, o.groupOutLinkShare, o.userOutLinkShare);
    case PanelRow::Comment: return !o.isMulti && !o.containsFolders;
    case PanelRow::Lock:
      return !o.isMulti && !o.isTopLevel && !o.containsFolders && o.lockType != 0 && !archive;
    case PanelRow::CopyTo: return true;
    case PanelRow::MoveTo:
    case PanelRow::Delete: return movable;
    case PanelRow::Rename: return movable && !o.isMulti;
    case PanelRow::Tags: return !o.isTopLevel && !archive;
    // With the watermark row, 13 needs a single entry below the top level and 14 is open. Without
    // it, 13 is properties and open, and 14 is refused.
    case PanelRow::WatermarkOrProperties: return o.withWatermarkRow ? (!o.isTopLevel && !o.isMulti) : true;
    case PanelRow::PropertiesAfterWatermark: return o.withWatermarkRow;
  }
  return false;
}

SelectionKinds kindsOf(const std::vector<std::shared_ptr<DocRelation>>& entries) {
  SelectionKinds kinds;
  for (const auto& entry : entries) {
    if (!entry) continue;
    // A data size of -1 marks a folder; any other size counts as a file. An empty list leaves both
    // kinds false.
    if (dataSizeOf(entry) == -1)
      kinds.folders = true;
    else
      kinds.files = true;
    if (kinds.files && kinds.folders) break;
  }
  return kinds;
}

std::vector<ui::IndexPath> allGridIndexPaths(const FolderRows& rows) {
  std::vector<ui::IndexPath> paths;
  if (rows.isTopLevel) {
    // Section numbers follow the group's position, empty groups included: sizes 2, 0 and 1 give
    // (1,0), (1,1) and (3,0).
    for (std::size_t g = 0; g < rows.groups.size(); ++g)
      for (std::size_t j = 0; j < rows.groups[g].size(); ++j)
        paths.emplace_back(static_cast<std::int64_t>(g + 1), static_cast<std::int64_t>(j));
    return paths;
  }
  for (std::size_t j = 0; j < rows.entries.size(); ++j) paths.emplace_back(0, static_cast<std::int64_t>(j));
  return paths;
}

// With a row inserted at 2, selected rows 1, 2 and 4 become 1, 3 and 5. The section is carried
// over but not compared, so the paths must belong to the list that got the row, and must still
// hold their numbers from before the insertion.
void shiftSelectionForInsertedRow(std::vector<ui::IndexPath>& selection, std::int64_t row) {
  for (ui::IndexPath& path : selection)
    if (path.row() >= row) path = ui::IndexPath(path.section(), path.row() + 1);
}

InsertionPlace insertionPlaceFor(const std::shared_ptr<DocRelation>& entry,
                                 const std::vector<std::shared_ptr<DocRelation>>& sortedChildren,
                                 std::size_t shownCount) {
  // The same record, or the store's fresh copy of it.
  auto at = std::find_if(sortedChildren.begin(), sortedChildren.end(), [&entry](const std::shared_ptr<DocRelation>& c) {
    // The id must be present before it is compared, so two entries that both lack one do not
    // match. A null entry matches nothing and is appended.
    return c && entry && (c == entry || (c->docID() && c->docID() == entry->docID()));
  });
  const auto shown = static_cast<std::int64_t>(shownCount);
  if (at == sortedChildren.end()) return {shown, true};
  const auto p = static_cast<std::int64_t>(at - sortedChildren.begin());
  // The store's list can be longer than what is shown, and a row past the shown end cannot be
  // inserted. With 3 rows shown, position 5 gives row 3, appended; position 1 stays row 1.
  if (p >= shown) return {shown, true};
  return {p, false};
}

bool isOldPanelRowOffered(std::int64_t index, const OldPanelOffer& o) {
  if (index < 0 || index >= kOldPanelRowCount) return false;
  // Only the two fields linkOffered reads are filled in; the switches go in as arguments. A root
  // type of 0 is neither 1 nor 2, so a single entry's links are offered whatever the switches say.
  PanelOffer links;
  links.isMulti = o.isMulti;
  links.libraryType = o.rootFolderType;
  switch (static_cast<OldPanelRow>(index)) {
    case OldPanelRow::Open: return !o.isMulti;
    case OldPanelRow::Download: return !o.containsFolders;
    case OldPanelRow::InternalLink: return linkOffered(links, o.groupInnerLinkShare, o.userInnerLinkShare);
    case OldPanelRow::ExternalLink: return linkOffered(links, o.groupOutLinkShare, o.userOutLinkShare);
    case OldPanelRow::CopyTo: return true;
    case OldPanelRow::MoveTo:
    case OldPanelRow::Delete: return !o.isTopLevel;
    case OldPanelRow::Rename: return !o.isMulti && !o.isTopLevel;
    case OldPanelRow::Comment: return !o.isMulti && !o.containsFolders;
  }
  return false;
}

}  // namespace browser

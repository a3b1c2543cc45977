// How the folder screens of both generations present a level in their list
// and their grid: the rows or items of a section (one placeholder while the
// header refreshes or the folder is empty, none while the no-network view
// shows), what a tap opens, the row and item of the file the screen was
// opened to show, and the long press that starts multi-select mode. Each
// screen keeps its own rows, items and sizes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/IndexPath.h"
#include "platform/uikit/View.h"

class DocRelation;
class openSwipeTableViewCell;
struct FolderRows;
namespace ui {
class GestureRecognizer;
}

namespace browser {

// What the counts read of a screen.
struct LevelShape {
  const FolderRows& rows;
  bool isTopMostFloor = false;
  bool noNetwork = false;
  // The pull-down header is refreshing.
  bool refreshing = false;
  // Whether a group's section is unfolded (top level).
  std::function<bool(std::int64_t group)> isExpanded;
};
std::int64_t listRowCount(const LevelShape& level, std::int64_t section);
// The top-level grid's section 0 holds only the search field.
std::int64_t gridItemCount(const LevelShape& level, std::int64_t section);

// What a tap on an entry outside multi-select mode opens.
enum class OpeningKind { Nothing, Folder, File };
struct Opening {
  OpeningKind kind = OpeningKind::Nothing;
  // The library kind the folder's browser carries.
  std::int64_t libraryType = 0;
};
// A placeholder root opens at once; a folder (size -1) or a file only while
// a browser is on top of the stack (`browserOnTop`); any other negative size
// opens nothing.
Opening openingFor(const std::shared_ptr<DocRelation>& entry, bool isTopMostFloor, std::int64_t rootFolderType,
                   bool browserOnTop);

// The background of the row of the file the screen was opened to show.
extern const ui::Color kLinkedRowColor;
// A list row's last touches: its more button unselected, the downloaded
// mark (none: left as it is), an empty selected background while the list
// edits, and the linked file's background.
void finishEntryRow(openSwipeTableViewCell& row, std::optional<bool> downloaded, bool editing, bool linked);
// A grid item's shadow: blue around the linked file, none otherwise.
void shadeGridItem(ui::Layer& layer, bool linked);

// What the long press needs of a screen.
class LongPressHost {
 public:
  virtual ~LongPressHost() = default;
  virtual bool isMultiSelectMode() const = 0;
  virtual bool isGridMode() const = 0;
  // The index path under the touch in the list or (grid) the grid.
  virtual std::optional<ui::IndexPath> pathUnder(const ui::GestureRecognizer& recognizer, bool grid) const = 0;
  virtual bool hasEntryAt(const ui::IndexPath& path) const = 0;
  virtual void setIsMultiSelectMode(bool on) = 0;
  virtual std::vector<ui::IndexPath>& selectedIndexPath() = 0;
  // The pressed entry is the first of the selection.
  virtual void pressedEntry(const ui::IndexPath& path) { (void)path; }
  virtual void setNavigationTitle() = 0;
  // The list selects the row, the grid redraws the item ticked.
  virtual void showTicked(const ui::IndexPath& path, bool grid) = 0;
};
// Outside multi-select mode, when the press begins on an entry: the mode
// starts with that entry ticked.
void longPressed(LongPressHost& host, const ui::GestureRecognizer& recognizer);

}  // namespace browser

#include "common/browser/FolderPresentation.h"

#include "common/browser/BrowserEntries.h"
#include "common/browser/FolderRows.h"
#include "common/views/openSwipeTableViewCell.h"
#include "platform/uikit/GestureRecognizer.h"

namespace browser {

namespace {

std::int64_t groupCount(const LevelShape& level, std::int64_t group) {
  if (group < 0 || group >= static_cast<std::int64_t>(level.rows.groups.size())) return 0;
  if (!level.isExpanded || !level.isExpanded(group)) return 0;
  return static_cast<std::int64_t>(level.rows.groups[static_cast<std::size_t>(group)].size());
}

std::int64_t folderCount(const LevelShape& level) {
  if (level.noNetwork) return 0;
  if (level.refreshing || level.rows.entries.empty()) return 1;
  return static_cast<std::int64_t>(level.rows.entries.size());
}

}  // namespace

const ui::Color kLinkedRowColor{244 / 255.0, 243 / 255.0, 244 / 255.0, 1};

std::int64_t listRowCount(const LevelShape& level, std::int64_t section) {
  return level.isTopMostFloor ? groupCount(level, section) : folderCount(level);
}

std::int64_t gridItemCount(const LevelShape& level, std::int64_t section) {
  return level.isTopMostFloor ? groupCount(level, section - 1) : folderCount(level);
}

Opening openingFor(const std::shared_ptr<DocRelation>& entry, bool isTopMostFloor, std::int64_t rootFolderType,
                   bool browserOnTop) {
  if (!entry) return {};
  const std::int64_t type = isTopMostFloor ? libraryKindOf(entry) : rootFolderType;
  if (isFakeCategory(entry)) return {OpeningKind::Folder, type};
  if (!browserOnTop) return {};
  const std::int64_t size = dataSizeOf(entry);
  if (size == -1) return {OpeningKind::Folder, type};
  if (size >= 0) return {OpeningKind::File, type};
  return {};
}

void finishEntryRow(openSwipeTableViewCell& row, std::optional<bool> downloaded, bool editing, bool linked) {
  if (auto more = row.moreButton()) more->setSelected(false);
  if (downloaded && row.tipImageView()) row.tipImageView()->setHidden(!*downloaded);
  if (editing) row.setSelectedBackgroundView(ui::View::create());
  row.contentView()->setBackgroundColor(linked ? kLinkedRowColor : ui::Color::clearColor());
}

void shadeGridItem(ui::Layer& layer, bool linked) {
  if (linked) {
    layer.shadowOpacity = 0.95;
    layer.shadowColor = ui::Color{43 / 255.0, 123 / 255.0, 240 / 255.0, 1};
    layer.shadowRadius = 6;
    layer.shadowOffset = {1, 1};
  } else {
    layer.shadowOpacity = 0;
    layer.shadowColor = ui::Color::clearColor();
    layer.shadowRadius = 3;
    layer.shadowOffset = {0, -3};
  }
}

void longPressed(LongPressHost& host, const ui::GestureRecognizer& recognizer) {
  if (recognizer.state() != ui::GestureRecognizerState::Began || host.isMultiSelectMode()) return;
  const bool grid = host.isGridMode();
  const auto path = host.pathUnder(recognizer, grid);
  // Empty space, or the placeholder of an empty folder.
  if (!path || !host.hasEntryAt(*path)) return;
  host.setIsMultiSelectMode(true);
  // The screen refused the mode (nothing to select).
  if (!host.isMultiSelectMode()) return;
  host.selectedIndexPath().push_back(*path);
  host.pressedEntry(*path);
  host.setNavigationTitle();
  host.showTicked(*path, grid);
}

}  // namespace browser

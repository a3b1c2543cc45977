// Sort order and view mode of a folder screen (both generations): a new
// "sortMethod" fetches the level's rows again from the tree (no request),
// pins the album folder and reloads the shown view; a new view mode puts the
// list or the grid on screen with a fresh pull-down header. The screen (the
// host) hands over its views; its store, header class and title stay its
// own.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class CollectionView;
class ScrollView;
class TableView;
class View;
}  // namespace ui

namespace browser {

class SortAndViewHost {
 public:
  virtual ~SortAndViewHost() = default;

  virtual std::shared_ptr<ui::View> screenView() const = 0;
  virtual std::shared_ptr<ui::TableView> table() const = 0;
  virtual std::shared_ptr<ui::CollectionView> grid() const = 0;
  virtual bool isGridMode() const = 0;
  virtual void setCurrentSortMode(std::optional<std::string> mode) = 0;
  virtual void setIsNotRefresh(bool notRefresh) = 0;
  // The store's rows of the level in the stored order, then the album pin.
  virtual void readSortedRows() = 0;
  // What the generation does as the sorted rows go on screen.
  virtual void sortedRowsShowing() {}
  // The pull-down title button back to its normal state.
  virtual void unSelectBtn() = 0;
  // The shown header leaves; a new one, whose action is the pull-down
  // refresh, is made and kept.
  virtual void removeRefreshHeader() = 0;
  virtual std::shared_ptr<ui::View> makeRefreshHeader() = 0;
  // The view mode has been put on screen.
  virtual void viewModeShown(bool grid) { (void)grid; }
};

namespace SortAndViewMode {

// "sortMethod" of the user defaults applied to the level shown.
void sortList(const std::shared_ptr<SortAndViewHost>& host);
// The grid or the list in the screen's view with a new header, on the main
// queue; reloaded with `isRefresh`.
void changeCurrentViewFormMode(const std::shared_ptr<SortAndViewHost>& host, bool grid, bool isRefresh);

}  // namespace SortAndViewMode

}  // namespace browser

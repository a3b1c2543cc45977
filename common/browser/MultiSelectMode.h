// Multi-select mode of a folder screen (both generations): entering and
// leaving it (the bar's buttons, the list's editing or the grid's multiple
// selection, the bottom tool bar with "更多操作..."), select all and none
// behind a 0.6-s guard, and the title that counts the selection. The screen
// (the host) hands over its views and state; its own store, tool bar class,
// texts and panel stay its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/IndexPath.h"

class CustomToolBarCore;
class NavigationBarCore;
struct FolderRows;
namespace ui {
class Button;
class CollectionView;
class TableView;
class View;
class ViewController;
}  // namespace ui

namespace browser {

// The screen's members the mode works on.
struct MultiSelectViews {
  std::shared_ptr<NavigationBarCore> bar;
  std::shared_ptr<ui::TableView> table;
  std::shared_ptr<ui::CollectionView> grid;
  std::shared_ptr<ui::Button> selectMenuButton;
  std::shared_ptr<ui::Button> listMenuButton;
  std::shared_ptr<ui::Button> backButton;
  std::shared_ptr<ui::Button> listCancelButton;
  std::shared_ptr<ui::Button> selectAllButton;
  std::shared_ptr<ui::Button> selectAllNoButton;
  std::shared_ptr<ui::Button> moreButton;
  std::shared_ptr<CustomToolBarCore> toolBar;
};

class MultiSelectHost {
 public:
  virtual ~MultiSelectHost() = default;

  virtual ui::ViewController& screen() = 0;
  virtual MultiSelectViews multiSelectViews() const = 0;
  virtual const FolderRows& shownRows() const = 0;
  virtual bool isGridMode() const = 0;
  virtual bool isTopMostFloor() const = 0;
  // "normalDocument": the screen sits on the documents tab.
  virtual bool onDocumentsTab() const = 0;
  virtual bool isNotRefresh() const = 0;
  // The level's folder name, when it has one.
  virtual std::optional<std::string> parentName() const = 0;
  virtual std::string text(std::string_view key) const = 0;

  virtual bool isMultiSelectMode() const = 0;
  virtual void setMultiSelectFlag(bool on) = 0;
  virtual std::vector<ui::IndexPath>& selection() = 0;
  // The select-all / select-none guard; resetIsSelected clears it later.
  virtual bool& isSelectedGuard() = 0;
  virtual void resetIsSelected() = 0;

  // The store's batch of a move or copy is emptied.
  virtual void clearMoveBatch() = 0;
  // The more button gets the screen's moreHandle: and is kept.
  virtual void keepMoreButton(const std::shared_ptr<ui::Button>& button) = 0;
  // The generation's tool bar, kept by the screen.
  virtual std::shared_ptr<CustomToolBarCore> makeToolBar(double width, double height) = 0;
  virtual void setNavigationTitle() = 0;
  // Outside the mode: the title view the generation shows over the title.
  virtual void showPlainTitle() = 0;
};

// Below the bar, the pad's 321 points or the screen view's width, as high as
// the view leaves, above the multi-select tool bar when asked.
ui::Rect listFrameBelowBar(const ui::View& screenView, bool aboveToolBar);

namespace MultiSelectMode {

// Nothing happens on a level without entries. Leaving keeps the selection.
void setIsMultiSelectMode(const std::shared_ptr<MultiSelectHost>& host, bool on);
void cancelButtonItemTapped(const std::shared_ptr<MultiSelectHost>& host);
// The grid selects collapsed groups' entries too; the list what it shows.
void selectAllButtonItemTapped(const std::shared_ptr<MultiSelectHost>& host);
void selectAllNoButtonItemTapped(const std::shared_ptr<MultiSelectHost>& host);
// In the mode the count (with `kindWorded`, "个文件夹" or "个文档" by what
// is selected) enables the more button; outside it "文档" or the name.
void setNavigationTitle(const std::shared_ptr<MultiSelectHost>& host, bool kindWorded);
// The tab bar's platform item buttons leave it.
void removeTabBarButtons(ui::ViewController& screen);

}  // namespace MultiSelectMode

}  // namespace browser

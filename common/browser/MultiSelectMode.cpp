/*
 * Moves a folder screen in and out of multi-select and keeps its bar buttons, list or grid, tool
 * bar and title in step with the selection. The state belongs to the host: the code takes a copy
 * of its view pointers, but edits its selection vector and tap guard by reference.
 * setIsMultiSelectMode hands over to enter or leave, and cancelling clears the selection before it
 * leaves. Select all and select none share one guard and put each other's button in the bar.
 * Changes to the selection are followed by a title refresh, because the title shows the count and
 * the more button is enabled from it.
 */
#include "common/browser/MultiSelectMode.h"

#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/EntryActions.h"
#include "common/browser/FolderRows.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

namespace browser {

namespace {

constexpr double kPadListWidth = 321;

double statusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }

// A status bar of 44 points gives 83, one of exactly 20, or 0 while hidden, gives 49. The tool bar
// and the list frame both take their height from here, so the list ends where the bar begins.
double toolBarHeight() { return statusBarHeight() > 20 ? 83 : 49; }

// Both branches are cast to ui::View because a conditional expression needs one common type.
std::shared_ptr<ui::View> visibleList(const MultiSelectHost& host, const MultiSelectViews& v) {
  return host.isGridMode() ? std::static_pointer_cast<ui::View>(v.grid) : std::static_pointer_cast<ui::View>(v.table);
}

// The 0.6-s guard of select all and none: a tap within it is ignored.
bool passGuard(MultiSelectHost& host) {
  // This is a reference into the host, so the assignment below raises the host's own flag. Select
  // all and select none use the same flag, so a tap on one also holds back the other until the
  // host clears it.
  bool& guard = host.isSelectedGuard();
  if (guard) return false;
  guard = true;
  host.resetIsSelected();
  return true;
}

// Every row the list shows: row r of each section.
template <class Visit>
void forEachShownRow(ui::TableView& table, Visit visit) {
  // The counts are read from the table on each pass, so a visitor must not add or remove rows.
  for (std::int64_t s = 0; s < table.numberOfSections(); ++s)
    for (std::int64_t r = 0; r < table.numberOfRowsInSection(s); ++r) visit(ui::IndexPath(s, r));
}

std::shared_ptr<ui::Button> makeMoreButton(const MultiSelectHost& host) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // On a phone the button is 40 points narrower than the screen: 335 on a screen 375 wide.
  button->setFrame(ui::RectMake(0, 0, ui::isPad() ? 281 : ui::Screen::mainScreen().bounds().width() - 40, 49));
  button->setBackgroundColor(ui::Color::clearColor());
  button->setTitle_forState(host.text("更多操作..."), ui::ControlState::Normal);
  button->setTitleColor_forState(ui::Color{43 / 255.0, 123 / 255.0, 240 / 255.0, 1}, ui::ControlState::Normal);
  button->setTitleColor_forState(ui::Color::colorWithWhite_alpha(0.8, 1), ui::ControlState::Disabled);
  return button;
}

// Expects the host to be outside the mode: each call empties the selection and adds a newly made
// tool bar to the screen view.
void enter(MultiSelectHost& host) {
  ui::ViewController& screen = host.screen();
  // The struct is returned by value, so it was filled before the new more button and tool bar
  // exist. Use the locals made below for those two, not the members of v.
  const MultiSelectViews v = host.multiSelectViews();
  host.setMultiSelectFlag(true);
  host.selection().clear();
  v.bar->setRightBarButtonItems({v.listCancelButton});
  // Off the documents tab the list makes room for the tool bar itself.
  if (!host.onDocumentsTab()) visibleList(host, v)->setFrame(listFrameBelowBar(*screen.view(), true));
  if (host.isGridMode()) {
    v.grid->setAllowsMultipleSelection(true);
    // Only cells on screen need a reload to take on their multi-select look; the others are
    // configured when they scroll in.
    v.grid->reloadItemsAtIndexPaths(v.grid->indexPathsForVisibleItems());
  } else {
    v.table->setEditing_animated(true, true);
  }
  host.clearMoveBatch();
  v.bar->setLeftBarButtonItems({v.selectAllButton});
  if (auto tabs = screen.tabBarController()) tabs->tabBar()->setHidden(true);
  auto more = makeMoreButton(host);
  // The host has to hold the button before the title is set, since the title code reaches it
  // through multiSelectViews and disables it while nothing is selected.
  host.keepMoreButton(more);
  auto toolBar = host.makeToolBar(screen.view()->frame().width(), toolBarHeight());
  toolBar->setItems({ui::BarButtonItem::initWithCustomView(more)});
  screen.view()->addSubview(toolBar);
  host.setNavigationTitle();
  MultiSelectMode::removeTabBarButtons(screen);
}

void leave(MultiSelectHost& host) {
  ui::ViewController& screen = host.screen();
  const MultiSelectViews v = host.multiSelectViews();
  // The selection stays: the action that ends the mode still reads it.
  host.setMultiSelectFlag(false);
  std::vector<std::shared_ptr<ui::View>> right{v.selectMenuButton};
  // The list menu button is offered only below the top level; there it follows the select button
  // in the array.
  if (!host.isTopMostFloor()) right.push_back(v.listMenuButton);
  v.bar->setRightBarButtonItems(right);
  if (auto stack = screen.navigationController()) stack->setToolbarHidden_animated(true, true);
  // On the documents tab the tab bar comes back and the list frame is left alone, as enter did not
  // change it there. Elsewhere the list gets back the height it gave up to the tool bar.
  if (host.onDocumentsTab()) {
    if (auto tabs = screen.tabBarController()) tabs->tabBar()->setHidden(false);
  } else {
    visibleList(host, v)->setFrame(listFrameBelowBar(*screen.view(), false));
  }
  if (host.isGridMode()) {
    v.grid->setAllowsMultipleSelection(false);
    // The grid reloads its visible cells only when the host's isNotRefresh is true, whereas the
    // table below is reloaded in any case.
    if (host.isNotRefresh()) v.grid->reloadItemsAtIndexPaths(v.grid->indexPathsForVisibleItems());
  } else {
    v.table->setEditing_animated(false, true);
    v.table->reloadData();
  }
  if (v.toolBar) v.toolBar->setHidden(true);
  v.bar->setLeftBarButtonItems({v.backButton});
  host.setNavigationTitle();
  MultiSelectMode::removeTabBarButtons(screen);
}

}  // namespace

// With a status bar of 44 points and a view 812 high, the height above the tool bar is 812 - 44 -
// 83 = 685, less kContentHeight; without the tool bar it is 768 less kContentHeight. The status
// bar is read on each call, so the frame must be computed again when it changes.
ui::Rect listFrameBelowBar(const ui::View& screenView, bool aboveToolBar) {
  const double top = statusBarHeight() + NavigationBarCore::kContentHeight;
  const double toolBar = aboveToolBar ? toolBarHeight() : 0;
  const double width = ui::isPad() ? kPadListWidth : screenView.frame().width();
  return ui::RectMake(0, top, width, screenView.frame().height() - (top + toolBar));
}

namespace MultiSelectMode {

// Runs at the end of both entering and leaving; a screen outside a tab bar controller is left as
// it is.
void removeTabBarButtons(ui::ViewController& screen) {
  auto tabs = screen.tabBarController();
  if (!tabs) return;
  for (const auto& sub : tabs->tabBar()->subviews())
    if (sub->privateRole() == ui::PrivateViewRole::TabBarButton) sub->removeFromSuperview();
}

void setIsMultiSelectMode(const std::shared_ptr<MultiSelectHost>& host, bool on) {
  if (host->shownRows().isEmpty()) return;
  if (on)
    enter(*host);
  else
    leave(*host);
}

void cancelButtonItemTapped(const std::shared_ptr<MultiSelectHost>& host) {
  // Leaving keeps the selection on purpose for the action that ends the mode, so a cancel has to
  // empty it itself.
  host->selection().clear();
  setIsMultiSelectMode(host, false);
  host->setNavigationTitle();
}

void selectAllButtonItemTapped(const std::shared_ptr<MultiSelectHost>& host) {
  // The guard comes before any change, so an ignored tap leaves the selection and the bar's button
  // as they were.
  if (!passGuard(*host)) return;
  const MultiSelectViews v = host->multiSelectViews();
  std::vector<ui::IndexPath>& selection = host->selection();
  selection.clear();
  v.bar->setLeftBarButtonItems({v.selectAllNoButton});
  if (host->shownRows().isEmpty()) return;
  if (host->isGridMode()) {
    // Collapsed groups' entries too.
    selection = allGridIndexPaths(host->shownRows());
    auto grid = v.grid;
    // The reload waits for a later turn of the main queue, after the title below has been set. The
    // block holds its own pointer to the grid, which keeps it alive until then.
    ns::DispatchQueue::main()->async([grid] { grid->reloadItemsAtIndexPaths(grid->indexPathsForVisibleItems()); });
  } else {
    ui::TableView& table = *v.table;
    forEachShownRow(table, [&table](const ui::IndexPath& path) {
      // The table returns a cell only for a row on screen, so rows further down get no blank
      // background here but are still selected by the next call.
      if (auto row = table.cellForRowAtIndexPath(path)) row->setSelectedBackgroundView(ui::View::create());
      table.selectRowAtIndexPath_animated_scrollPosition(path, true, ui::TableViewScrollPosition::None);
    });
    // Selecting rows from code does not call the table's delegate, so the paths are read back from
    // the table into the host's selection.
    for (const ui::IndexPath& path : table.indexPathsForSelectedRows()) selection.push_back(path);
  }
  host->setNavigationTitle();
}

void selectAllNoButtonItemTapped(const std::shared_ptr<MultiSelectHost>& host) {
  if (!passGuard(*host)) return;
  const MultiSelectViews v = host->multiSelectViews();
  v.bar->setLeftBarButtonItems({v.selectAllButton});
  host->selection().clear();
  if (!host->shownRows().isEmpty()) {
    if (host->isGridMode()) {
      v.grid->reloadData();
    } else {
      ui::TableView& table = *v.table;
      // The host's selection is already empty here, so the walk goes over the table's rows.
      // Deselecting them one by one leaves the table in editing mode.
      forEachShownRow(table, [&table](const ui::IndexPath& path) { table.deselectRowAtIndexPath_animated(path, true); });
    }
  }
  host->setNavigationTitle();
}

void setNavigationTitle(const std::shared_ptr<MultiSelectHost>& host, bool kindWorded) {
  const MultiSelectViews v = host->multiSelectViews();
  if (!v.bar) return;
  ui::ViewController& screen = host->screen();
  const std::optional<std::string> name = host->parentName();
  // An empty name counts as no name, so below the top level it never replaces the screen's title.
  const bool named = name && !name->empty();
  if (!host->isMultiSelectMode()) {
    if (host->isTopMostFloor())
      screen.setTitle(host->text("文档"));
    else if (named)
      screen.setTitle(*name);
    host->showPlainTitle();
    return;
  }
  const std::vector<ui::IndexPath>& selection = host->selection();
  if (v.moreButton) v.moreButton->setEnabled(!selection.empty());
  std::string text;
  if (selection.empty()) {
    text = host->text("选择文件");
  } else {
    // The wording for files is the default. With kindWorded, two folders and one file give
    // "已选择3个文档", and three folders give "已选择3个文件夹".
    const char* pattern = "已选择%ld个文件";
    if (kindWorded) {
      std::vector<std::shared_ptr<DocRelation>> chosen;
      for (const ui::IndexPath& path : selection)
        if (auto entry = host->shownRows().entryAt(path, host->isGridMode())) chosen.push_back(entry);
      const SelectionKinds kinds = kindsOf(chosen);
      if (kinds.folders && kinds.files)
        pattern = "已选择%ld个文档";
      else if (kinds.folders)
        pattern = "已选择%ld个文件夹";
    }
    text = fillTextPlaceholders(host->text(pattern), {std::to_string(selection.size())});
  }
  if (host->isTopMostFloor() || named) screen.setTitle(text);
  // The label takes its text from screen.title(), so the title has to be set before this.
  v.bar->setTitleView(PXDUtil::customLabel_inNavigationBar(screen.title(), v.bar));
}

}  // namespace MultiSelectMode

}  // namespace browser

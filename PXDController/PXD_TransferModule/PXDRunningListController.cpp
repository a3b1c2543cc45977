/*
 * Shows one screen of unfinished transfers and keeps its multi-select state in step with the list
 * below. Rows, counts and the selection are read through the subclass's virtual methods at each
 * use, so there is no copy here that could fall behind. viewDidLoad builds the table, the bar and
 * the buttons; setIsMultiSelectMode then swaps buttons and table height. A row tap in that mode
 * rewrites the selection and ends in checkNavigationBarItem, which drops vanished records and
 * updates the clear count. Clearing goes to the hub, which afterwards switches the mode off here.
 */
#include "PXDController/PXD_TransferModule/PXDRunningListController.h"
#include "PXDController/PXD_TransferModule/PXDTransferClearButton.h"

#include <algorithm>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "PXDController/PXD_TransferModule/View/PXDTransferEmptyView.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

// Read at each call, because the height differs between devices and can change while the app runs.
double runningListStatusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }

double runningListScreenHeight() { return ui::Screen::mainScreen().bounds().height(); }

// The list and its bar: the left column on the pad, the screen on the phone.
double runningListWidth() {
  return ui::isPad() ? PXDRunningListController::kPadWidth : ui::Screen::mainScreen().bounds().width();
}

}  // namespace

PXDRunningListController::~PXDRunningListController() = default;

// A status bar of up to 20 points gives 49, a taller one, say 44, gives 83. The clear button, the
// shortened table and the empty view all use this value, so they move together.
double PXDRunningListController::tabBarAllowance() const { return runningListStatusBarHeight() > 20 ? 83 : 49; }

// The table and the empty view both start at this height, directly under the custom bar.
double PXDRunningListController::barsHeight() const {
  return runningListStatusBarHeight() + NavigationBarCore::kContentHeight;
}

ui::Color PXDRunningListController::mainColor() { return PXDMainColor(); }

// ---------------------------------------------------------------- layout

void PXDRunningListController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  initAllView();
}

// Runs once from viewDidLoad. Everything created here is used without null checks by the mode and
// layout methods, so the view must be loaded before those are called.
void PXDRunningListController::initAllView() {
  auto self = sharedAs<PXDRunningListController>();
  view()->setBackgroundColor(ui::Color::whiteColor());

  tableView_ = ui::TableView::create(ui::RectMake(0, barsHeight(), ui::isPad() ? kPadWidth : view()->frame().width(),
                                                  runningListScreenHeight() - barsHeight()),
                                     ui::TableViewStyle::Plain);
  // Without this the table would not let several rows be ticked while editing, and multi-select
  // depends on that.
  tableView_->setAllowsMultipleSelectionDuringEditing(true);
  // Both references are weak: the controller owns the table, so a strong one back would keep the
  // two alive for ever.
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  // An empty footer stops a plain table from drawing separator lines below its last row.
  tableView_->setTableFooterView(ui::View::create());
  view()->addSubview(tableView_);

  navigationBar_ = PXDNavigationBar::initWithWidth(runningListWidth());
  view()->addSubview(navigationBar_);
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(pxdscreen::localized(titleKey()), navigationBar_));

  // A null title or image means the button has none; a title is a key and is localized here. The
  // buttons are kept in fields because the bar gets different ones as the mode changes.
  auto button = [&self](const char* title, const char* image, bool isLeft, auto action, const char* selector) {
    return PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        title ? std::optional<std::string>(pxdscreen::localized(title)) : std::nullopt,
        image ? imageNamedForScreenScale(image) : nullptr, isLeft, self, action, 0, selector);
  };
  selectMenuButton_ = button(nullptr, "多选", false, &PXDRunningListController::multiSelectButtonItemTapped,
                             "multiSelectButtonItemTapped:");
  listCancelButton_ =
      button("取消", nullptr, false, &PXDRunningListController::cancelButtonItemTapped, "cancelButtonItemTapped:");
  selectAllButton_ =
      button("全选", nullptr, true, &PXDRunningListController::selectAllButtonItemTapped,
             "selectAllButtonItemTapped:");
  selectAllNoButton_ = button("全不选", nullptr, true, &PXDRunningListController::selectAllNoButtonItemTapped,
                              "selectAllNoButtonItemTapped:");
  backButton_ =
      button(nullptr, "back", true, &PXDRunningListController::backOriginalController, "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({backButton_});
  navigationBar_->setRightBarButtonItems({selectMenuButton_});

  // Added to the view only in multi-select.
  const double width = ui::isPad() ? 311 : ui::Screen::mainScreen().bounds().width() - 10;
  deleteButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // With a screen height of 667 and an allowance of 49 the button runs from 621 to 664, while the
  // table shortened by the same 49 ends at 618. On the phone the width leaves 5 points free on
  // either side.
  deleteButton_->setFrame(ui::RectMake(5, runningListScreenHeight() - tabBarAllowance() + 3, width, 43));
  deleteButton_->setTitle_forState(pxdscreen::localized("清除"), ui::ControlState::Normal);
  deleteButton_->setBackgroundImage_forState(PXDData::GetImageWithColor_andHeight(mainColor(), 44),
                                             ui::ControlState::Normal);
  deleteButton_->layer().cornerRadius = 3;
  // The corner radius alone would not cut the background image, so the button has to clip to its
  // rounded bounds.
  deleteButton_->setClipsToBounds(true);
  deleteButton_->addTarget_action_forControlEvents(self, &PXDRunningListController::deleteList,
                                                   ui::ControlEvents::TouchUpInside, "deleteList:");
}

// The bottom edge lands at the screen height minus h: 0 fills the screen, and tabBarAllowance()
// makes room for the clear button.
void PXDRunningListController::setTableViewBottomHeight(double h) {
  tableView_->setFrame(
      ui::RectMake(0, barsHeight(), view()->frame().width(), runningListScreenHeight() - barsHeight() - h));
}

// Image and text take effect on the first call only; later calls show the view already built,
// whatever they pass.
void PXDRunningListController::showEmptyView(const std::string& imageName, const std::string& textKey) {
  if (!emptyView_) {
    emptyView_ = pxdtransfer::emptyListView(
        ui::RectMake(0, barsHeight(), view()->frame().width(), view()->frame().height() - barsHeight() - tabBarAllowance()),
        imageName, textKey);
  }
  view()->addSubview(emptyView_);
}

// With emptyViewNeedsSections set and no sections present, the empty view stays as it was, shown
// or hidden. The reload and the bar check run in every case.
void PXDRunningListController::refreshList(const std::string& emptyImage, const std::string& emptyTextKey,
                                           bool emptyViewNeedsSections) {
  if (!emptyViewNeedsSections || hasSections()) {
    if (!runningRecords().empty()) {
      if (emptyView_) emptyView_->removeFromSuperview();
    } else {
      showEmptyView(emptyImage, emptyTextKey);
    }
  }
  tableView_->reloadData();
  // Comes last so that records which left the list also leave the selection and the count.
  checkNavigationBarItem();
}

// ---------------------------------------------------------------- multi-select

void PXDRunningListController::setIsMultiSelectMode(bool on) {
  // The mode may be switched before the screen was ever shown; loading the view first makes sure
  // that the table, bar and buttons exist.
  loadViewIfNeeded();
  isMultiSelectMode_ = on;
  if (on) {
    deleteButton_->setEnabled(false);
    view()->addSubview(deleteButton_);
    setDeleteButtonTitle(0);
    setTableViewBottomHeight(tabBarAllowance());
    // Each switch of the mode, on or off, starts from an empty selection, so ticks from an earlier
    // round cannot be cleared by mistake.
    setSelectedRecords({});
    // A row opened by a swipe also counts as editing. It is closed first, so that the table enters
    // editing anew and asks for the multi-select style.
    if (tableView_->isEditing()) tableView_->setEditing_animated(false, true);
    tableView_->setEditing_animated(true, true);
    navigationBar_->setRightBarButtonItems({listCancelButton_});
    navigationBar_->setLeftBarButtonItems({selectAllButton_});
  } else {
    tableView_->setEditing_animated(false, true);
    setSelectedRecords({});
    setTableViewBottomHeight(0);
    navigationBar_->setRightBarButtonItems({selectMenuButton_});
    navigationBar_->setLeftBarButtonItems({backButton_});
    deleteButton_->removeFromSuperview();
  }
}

// Called after each change of the records or the selection; outside multi-select it does nothing.
void PXDRunningListController::checkNavigationBarItem() {
  if (!isMultiSelectMode_) return;
  const Records records = runningRecords();
  Records selected = selectedRecords();
  // Records are compared by pointer. With three running and two selected, one of which has
  // finished, the selection shrinks to one, the button stays at select-all and the count shows 1.
  std::erase_if(selected,
                [&records](const auto& r) { return std::find(records.begin(), records.end(), r) == records.end(); });
  setSelectedRecords(selected);
  // Comparing sizes is enough here because the selection was just reduced to records that are
  // still running.
  navigationBar_->setLeftBarButtonItems({selected.size() == records.size() ? selectAllNoButton_ : selectAllButton_});
  setDeleteButtonTitle(static_cast<std::int64_t>(selected.size()));
}

void PXDRunningListController::setDeleteButtonTitle(std::int64_t count) {
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge unsigned
  // number.
  showTransferClearCount(*deleteButton_, count > 0 ? static_cast<std::uint64_t>(count) : 0);
}

void PXDRunningListController::multiSelectButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  setIsMultiSelectMode(true);
}

void PXDRunningListController::cancelButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  setIsMultiSelectMode(false);
}

void PXDRunningListController::selectAllButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  // The selection is stored before the reload, so rows drawn by the reload already find their new
  // state.
  setSelectedRecords(runningRecords());
  tableView_->reloadData();
  checkNavigationBarItem();
}

void PXDRunningListController::selectAllNoButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  setSelectedRecords({});
  tableView_->reloadData();
  checkNavigationBarItem();
}

void PXDRunningListController::deleteList(const std::shared_ptr<ui::Button>&) {
  // The hub chooses the list by its own shown index, not by this screen. Without a hub the tap has
  // no effect.
  if (auto hub = PXDTransferViewController::sharedManager()) hub->deleteList(nullptr);
}

void PXDRunningListController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------- table

std::int64_t PXDRunningListController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

std::int64_t PXDRunningListController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(runningRecords().size());
}

double PXDRunningListController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t) {
  // Height 0 hides the header when there is nothing running.
  return runningRecords().empty() ? 0 : kHeaderHeight;
}

std::shared_ptr<ui::View> PXDRunningListController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                    std::int64_t section) {
  return getHeaderViewWithSection(section);
}

std::shared_ptr<ui::View> PXDRunningListController::getHeaderViewWithSection(std::int64_t section) {
  return listHeaderView(section);
}

// Both swipe deletion and the ticks of multi-select need rows to be editable.
bool PXDRunningListController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

ui::TableViewCellEditingStyle PXDRunningListController::tableView_editingStyleForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath&) {
  // Insert and delete together: the check marks of multiple selection.
  return tableView.isEditing() ? static_cast<ui::TableViewCellEditingStyle>(3) : ui::TableViewCellEditingStyle::Delete;
}

std::string PXDRunningListController::tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
  return pxdscreen::localized("清除");
}

// The records are fetched anew, and the list may have shrunk since the table last loaded. A row
// outside the range, negative ones included, therefore gives null instead of an invalid access.
std::shared_ptr<cd::ManagedObject> PXDRunningListController::recordAt(std::int64_t row) const {
  const Records records = runningRecords();
  if (row < 0 || row >= static_cast<std::int64_t>(records.size())) return nullptr;
  return records[static_cast<std::size_t>(row)];
}

void PXDRunningListController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
  // Outside multi-select a tap on a row has no action of its own; the highlight is just faded out.
  if (!tableView.isEditing()) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    return;
  }
  auto record = indexPath.section() == 0 ? recordAt(indexPath.row()) : nullptr;
  // A row without a record is unticked again, so that no tick is shown that the selection does not
  // hold.
  if (!record) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    return;
  }
  Records selected = selectedRecords();
  selected.push_back(record);
  setSelectedRecords(std::move(selected));
  checkNavigationBarItem();
  // The empty background view replaces the standard highlight, leaving the tick as the sign of
  // selection.
  if (auto row = tableView.cellForRowAtIndexPath(indexPath)) row->setSelectedBackgroundView(ui::View::create());
}

void PXDRunningListController::tableView_didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  if (auto record = indexPath.section() == 0 ? recordAt(indexPath.row()) : nullptr) {
    Records selected = selectedRecords();
    // A record that is already missing from the selection is no error; the bar is still checked
    // below.
    if (auto it = std::find(selected.begin(), selected.end(), record); it != selected.end()) {
      selected.erase(it);
      setSelectedRecords(std::move(selected));
    }
  }
  checkNavigationBarItem();
}

// ---------------------------------------------------------------- rows

void PXDRunningListController::prepareRunningRow(PXDCategoryCell& cell) {
  // Cells are reused, so the button may have been taken out on an earlier pass and the lookup can
  // return null.
  if (auto option = cell.contentView()->viewWithTag(openSwipeTableViewCell::kMoreButtonTag))
    option->removeFromSuperview();
  // Set explicitly each time, since a reused cell keeps whatever its previous row left behind.
  cell.progressView()->setHidden(false);
  cell.subTextLable()->setTextColor(ui::Color(155 / 255.0, 155 / 255.0, 155 / 255.0, 1));
}

// Brings the table's own tick in line with the stored selection, which is the one that counts. It
// is needed after a reload, because that drops the table's selected rows.
void PXDRunningListController::applySelection(ui::TableView& tableView, PXDCategoryCell& cell,
                                              const ui::IndexPath& indexPath,
                                              const std::shared_ptr<cd::ManagedObject>& record) {
  if (!tableView.isEditing()) return;
  const Records selected = selectedRecords();
  if (std::find(selected.begin(), selected.end(), record) != selected.end()) {
    cell.setSelectedBackgroundView(ui::View::create());
    // Scroll position None keeps the list where it is while rows are being drawn.
    tableView.selectRowAtIndexPath_animated_scrollPosition(indexPath, true, ui::TableViewScrollPosition::None);
  } else {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
  }
}

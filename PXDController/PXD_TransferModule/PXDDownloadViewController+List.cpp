// The screen side of the download list: layout, placeholder, headers, rows,
// taps, the multi-select selection and swipe deletion.
#include <algorithm>
#include <atomic>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_TransferModule/PXDDownloadViewController.h"
#include "PXDController/PXD_TransferModule/View/PXDTransferEmptyView.h"
#include "PXDController/PXD_TransferModule/PXDDownloadingController.h"
#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterParameters.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/TransferClearing.h"
#include "common/transfer/TransferRun.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace {


constexpr const char* kDlEmptyImage = "没有下载";
// On the iPad the list takes a fixed column of this width; dlListWidth uses the screen's width
// elsewhere.
constexpr double kDlListPadWidth = 321;
constexpr double kDlTabStripHeight = 44;
constexpr double kDlAllButtonWidth = 120;
constexpr std::int64_t kDlRowSubviewTag = 1234;
const ui::Color kDlSubTextColor{155 / 255.0, 155 / 255.0, 155 / 255.0, 1};

// A localised text with one "%ld" filled.
std::string dlCountText(std::string_view key, std::size_t count) {
  // Only the first placeholder is filled: with a count of 3, "下载完成(%ld)" becomes "下载完成(3)". A
  // translation without the placeholder is returned unchanged, so the count is then not shown.
  std::string text = pxdscreen::localized(key);
  const auto at = text.find("%ld");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(count));
  return text;
}

double dlListWidth() { return ui::isPad() ? kDlListPadWidth : ui::Screen::mainScreen().bounds().width(); }

double dlStatusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }

// Without a navigation controller around the screen, the bar of a throwaway one is measured, so
// the layout still gets a height.
double dlNavigationBarHeight(const ui::ViewController& screen) {
  if (auto nav = screen.navigationController()) return nav->navigationBar()->frame().height();
  return std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

std::shared_ptr<PXDTransferViewController> dlHub() { return PXDTransferViewController::sharedManager(); }

// Takes out at most one tagged view per call and does nothing when none is found, so it can be
// called again on the same cell.
void dlRemoveSubviewWithTag(ui::View& view, std::int64_t tag) {
  if (auto tagged = view.viewWithTag(tag)) tagged->removeFromSuperview();
}

}  // namespace

// ---- texts

std::string PXDDownloadViewController::transferSizeText(std::int64_t bytes) { return pxdscreen::transferSizeText(bytes); }

// The total arrives already formatted, while the done part is formatted here from bytes; passing a
// bare number as the total would show it without a unit.
std::string PXDDownloadViewController::progressText(std::int64_t done, const std::string& totalText) {
  return transferSizeText(done) + "/" + totalText;
}

// ---- layout

void PXDDownloadViewController::viewDidLoad() {
  PXDTableViewController::viewDidLoad();
  const double top = dlStatusBarHeight() + dlNavigationBarHeight(*this);
  // A status bar taller than 20 points is taken as the sign of a screen that needs the taller tab
  // bar.
  const double tabBar = dlStatusBarHeight() > 20 ? 83 : 49;
  // The list fills what remains between the tab strip and the tab bar. With a 667 point screen, a
  // status bar of 20 and a navigation bar of 44, top is 64 and the height is 667 - 44 - 64 - 49 =
  // 510; the view starts at 108 and ends at 618, where the tab bar begins.
  const double height = ui::Screen::mainScreen().bounds().height() - kDlTabStripHeight - top - tabBar;
  view()->setFrame(ui::RectMake(0, top + kDlTabStripHeight, dlListWidth(), height));
  view()->setBackgroundColor(ui::Color::whiteColor());

  tableView_ = ui::TableView::initWithFrame_style(view()->bounds(), ui::TableViewStyle::Plain);
  tableView_->setAllowsMultipleSelectionDuringEditing(true);
  auto self = sharedAs<PXDDownloadViewController>();
  tableView_->setDelegate(self);
  tableView_->setDataSource(self);
  // An empty footer keeps a plain table from drawing separator lines below its last row.
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  view()->addSubview(tableView_);
}

// The placeholder is built once and kept; refreshDataView takes it off the screen without dropping
// it, so later calls add the same view again.
void PXDDownloadViewController::getEmptyDownloadView() {
  if (!emptyView_) emptyView_ = pxdtransfer::emptyListView(view()->bounds(), kDlEmptyImage, "您还没下载记录哦");
  view()->addSubview(emptyView_);
}

// ---- refresh

void PXDDownloadViewController::refreshDataView() {
  // The block holds a shared pointer, so the controller stays alive until the queued refresh has
  // run.
  auto self = sharedAs<PXDDownloadViewController>();
  // Everything happens in one main queue block: the lists are read again and the table is reloaded
  // without returning to the run loop, so UIKit does not get a turn between the two with counts
  // from the old lists. Callers return before the refresh has happened.
  ns::DispatchQueue::main()->async([self] {
    self->getDownloadList();
    // The placeholder loads the list's view when it has to show.
    if (self->loadArr_->empty() && self->loadedArr_->empty())
      self->getEmptyDownloadView();
    else if (self->emptyView_)
      self->emptyView_->removeFromSuperview();
    // The table exists once viewDidLoad has run. This test comes after the placeholder step
    // because that step can load the view and so create the table.
    if (self->tableView_) {
      self->tableView_->reloadData();
      // reloadData drops the table's own selection, so it has to be put back from the list's
      // selection afterwards.
      self->showSelectedRows();
    }
    dlHub()->controlTransferViewControlIndex(0);
    // The screen of running downloads, when there is one, is refreshed last, after the lists have
    // been read again.
    if (auto running = self->downloadingController()) running->refreshDataView();
  });
}

// Updates the visible progress without reloading the table: first the screen of running downloads,
// if there is one, then the summary row.
void PXDDownloadViewController::showProgress(float progress, const std::string& text) {
  if (auto running = downloadingController()) running->progressUpdated_downloadStatus(progress, text);
  // currentCell_ keeps the last summary cell even after its row has gone, so the list is tested as
  // well as the pointer.
  if (!loadArr_->empty() && currentCell_) {
    currentCell_->progressView()->setProgress_animated(progress, true);
    currentCell_->subStoreLabel()->setText(text);
  }
}

// ---- headers

bool PXDDownloadViewController::hasRunnableUnfinished() const {
  // A record without a status is read as -1 and so does not count as runnable. One matching record
  // is enough, and an empty list gives false.
  return std::any_of(loadArr_->begin(), loadArr_->end(), [](const auto& r) {
    const auto s = r->status().value_or(-1);
    return s == 0 || s == 1 || s == 3 || s == 4;
  });
}

// Looser than hasRunnableUnfinished: whatever is not Failed counts. Callers ask the runnable
// question first, so this one matters when nothing can be paused.
bool PXDDownloadViewController::hasRestartableUnfinished() const {
  return std::any_of(loadArr_->begin(), loadArr_->end(),
                     [](const auto& r) { return r->status().value_or(-1) != statusValue(DocDownloadStatus::Failed); });
}

// Section 1 gets the finished count whatever the type. For section 0, type 2 gives the title with
// the pause or start button and any other type a plain grey strip. The table's own delegate method
// passes 1, so the button appears just for callers that ask for type 2.
std::shared_ptr<ui::View> PXDDownloadViewController::getHeaderViewWithSection_type(std::int64_t section,
                                                                                  std::int64_t type) {
  const double width = dlListWidth();
  auto header = std::make_shared<ui::View>();
  header->setFrame(ui::RectMake(0, 0, width, kHeaderHeight));
  header->setBackgroundColor(ui::Color::whiteColor());
  header->setUserInteractionEnabled(true);
  auto label = std::make_shared<ui::Label>();
  label->setFrame(ui::RectMake(20, 0, 220, kHeaderHeight));
  label->setTextAlignment(ui::TextAlignment::Left);
  header->addSubview(label);

  if (section == 1) {
    label->setText(dlCountText("下载完成(%ld)", loadedArr_->size()));
    return header;
  }
  if (type != 2) {
    header->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
    return header;
  }
  label->setText(dlCountText("正在下载(%ld)", loadArr_->size()));
  label->setFont(ui::Font::systemFontOfSize(16));
  label->setUserInteractionEnabled(false);

  // Pausing takes precedence: one runnable record among many makes the button offer pause. With
  // nothing to pause and nothing to restart, the header keeps its title and has no button.
  const bool offerPause = hasRunnableUnfinished();
  if (!offerPause && !hasRestartableUnfinished()) return header;
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(ui::RectMake(ui::isPad() ? kDlListPadWidth - kDlAllButtonWidth : width - kDlAllButtonWidth, 0,
                                kDlAllButtonWidth, kHeaderHeight));
  button->setBackgroundColor(ui::Color::clearColor());
  button->setTitle_forState(pxdscreen::localized("全部暂停"), ui::ControlState::Normal);
  button->setImage_forState(imageForScaleNamed("全部暂停"), ui::ControlState::Normal);
  button->setTitle_forState(pxdscreen::localized("全部开始"), ui::ControlState::Selected);
  button->setImage_forState(imageForScaleNamed("全部开始"), ui::ControlState::Selected);
  button->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Normal);
  button->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Selected);
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
  button->setTag(kAllHandleButtonTag);
  // The normal state shows pause and the selected state shows start, so selected means that the
  // next tap starts the downloads. allHandle relies on this pairing.
  button->setSelected(!offerPause);
  const std::string title = pxdscreen::localized(offerPause ? "全部暂停" : "全部开始");
  const double titleWidth = ui::sizeWithFont(title, ui::Font::systemFontOfSize(16)).width;
  // Half the space left beside the title. A title 64 wide in the 120 wide button gives 28, so the
  // title insets are 8 and -8 and the image insets 3 and -3. The opposite signs shift the content
  // sideways without squeezing it.
  const double inset = (kDlAllButtonWidth - titleWidth) / 2;
  button->setTitleEdgeInsets(ui::EdgeInsetsMake(0, inset - 20, 0, -(inset - 20)));
  button->setImageEdgeInsets(ui::EdgeInsetsMake(0, inset - 25, 0, -(inset - 25)));
  button->addTarget_action_forControlEvents(sharedAs<PXDDownloadViewController>(), &PXDDownloadViewController::allHandle,
                                            ui::ControlEvents::TouchUpInside, "allHandle:");
  header->addSubview(button);
  return header;
}

void PXDDownloadViewController::allHandle(const std::shared_ptr<ui::Button>& button) {
  // The state is flipped before it is read, so the branches look inverted: a button showing pause
  // is unselected, becomes selected here and takes the pause branch. It then shows start, the
  // opposite of what was just done.
  button->setSelected(!button->isSelected());
  if (button->isSelected())
    allDocDownloadPause(false);
  else
    allDocDownloadStart();
}

// ---- rows

std::shared_ptr<DocDownload> PXDDownloadViewController::finishedRecordAt(std::int64_t row) const {
  // The negative test must come before the cast, since a negative row would turn into a huge
  // unsigned number. A row past the end gives null, which happens when the list has shrunk since
  // the table was drawn; callers have to check for it.
  if (row < 0 || static_cast<std::size_t>(row) >= loadedArr_->size()) return nullptr;
  return (*loadedArr_)[static_cast<std::size_t>(row)];
}

// Picks the record that stands for all unfinished downloads: the first one being downloaded, else
// the first in the list, else null. With a waiting record followed by a downloading one, the
// second is shown.
std::shared_ptr<DocDownload> PXDDownloadViewController::summaryRecord() const {
  for (const auto& record : *loadArr_)
    if (record->status().value_or(-1) == statusValue(DocDownloadStatus::Downloading)) return record;
  return loadArr_->empty() ? nullptr : loadArr_->front();
}

void PXDDownloadViewController::setCellInfoDocDownload_tabelViewCell(const std::shared_ptr<DocDownload>& record,
                                                                     const std::shared_ptr<PXDCategoryCell>& cell) {
  if (!record || !cell) return;
  // The bar and the text are filled from the same result, so they agree with each other. A record
  // without a size shows a total made from 0 bytes.
  const ShownProgress shown = shownDownloadProgress(*PXDData::sharedInstance(), record);
  cell->progressView()->setProgress_animated(static_cast<float>(shown.fraction), true);
  cell->subStoreLabel()->setText(progressText(shown.bytes, transferSizeText(record->dataSize().value_or(0))));
}

// Section 0 is the single summary row of the unfinished downloads and section 1 holds the finished
// ones; the row, tap, selection and deletion methods all branch on this.
std::int64_t PXDDownloadViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

std::int64_t PXDDownloadViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  // Five unfinished downloads still give one row; their number reaches the cell as the count
  // argument when the row is built.
  if (section == 0) return loadArr_->empty() ? 0 : 1;
  return static_cast<std::int64_t>(loadedArr_->size());
}

double PXDDownloadViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

// The summary section has no header height, and the finished header collapses when there is
// nothing under it.
double PXDDownloadViewController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t section) {
  if (section == 0) return 0;
  return loadedArr_->empty() ? 0 : kHeaderHeight;
}

std::shared_ptr<ui::View> PXDDownloadViewController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                     std::int64_t section) {
  return getHeaderViewWithSection_type(section, 1);
}

// Copies the current document name into the download record and tells the caller whether it
// changed. A missing relation, detail or name leaves the record's name alone. The row builder
// calls this for both sections, so the record behind the summary row is updated too, although just
// a finished row is refilled at once.
bool PXDDownloadViewController::followRenamedDocument(const std::shared_ptr<DocDownload>& record) {
  auto relation = record ? record->docRelation() : nullptr;
  auto detail = relation ? relation->docDetail() : nullptr;
  if (!detail || !detail->docName() || detail->docName() == record->docName()) return false;
  record->setDocName(detail->docName());
  // One save for every row renamed in the same pass, after the table is drawn.
  static std::atomic<bool> saveQueued{false};
  // exchange returns the earlier value, so the first rename queues the save and later ones find it
  // queued. Three rows renamed while the table is drawn lead to one save.
  if (!saveQueued.exchange(true))
    ns::DispatchQueue::main()->async([] {
      // Cleared before saving, so a rename that arrives while the save runs can queue another save
      // instead of being left out.
      saveQueued = false;
      PXDData::sharedInstance()->saveDownloadFileToCoreData();
    });
  return true;
}

std::shared_ptr<ui::TableViewCell> PXDDownloadViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Builds a row from the lists as they are now. The summary cell is also remembered for
  // showProgress, and the selected look is taken from the list's own selection, because a cell can
  // be built anew at any reload or scroll.
  auto hub = dlHub();
  std::shared_ptr<DocDownload> record =
      indexPath.section() == 0 ? summaryRecord() : finishedRecordAt(indexPath.row());
  // The lists were read again before the table was: an empty row until the
  // reload that follows.
  if (!record) return ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default,
                                                                         PXDCategoryCell::downloadIdentifier());
  std::shared_ptr<PXDCategoryCell> cell;
  if (indexPath.section() == 0) {
    cell = PXDCategoryCell::initWithDownlodObject_stateFlag_count(record, PXDCategoryCell::downloadIdentifier(),
                                                                  static_cast<std::int64_t>(loadArr_->size()));
    // showProgress writes straight into this cell, so it must follow each newly built summary row;
    // otherwise progress would go to a cell no longer on screen.
    currentCell_ = cell;
    const auto status = record->status().value_or(-1);
    // A failed download hides its bar and skips the progress text, leaving what the cell was
    // created with.
    if (status == statusValue(DocDownloadStatus::Failed)) {
      cell->progressView()->setHidden(true);
    } else {
      setCellInfoDocDownload_tabelViewCell(record, cell);
      cell->progressView()->setHidden(false);
    }
    cell->setCellStateImage(status);
  } else {
    // The count is 0 here because a finished row stands for one record, not for a group.
    cell = PXDCategoryCell::initWithDownlodObject_stateFlag_count(record, PXDCategoryCell::downloadIdentifier(), 0);
    dlRemoveSubviewWithTag(*cell->contentView(), kDlRowSubviewTag);
    hub->setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(record->docRelation(), cell, nullptr,
                                                                                   hub);
    cell->progressView()->setHidden(true);
  }

  // A file renamed on the server shows its new name.
  if (followRenamedDocument(record) && indexPath.section() == 1) cell->setDownloadCellInfo(record);
  cell->subTextLable()->setTextColor(kDlSubTextColor);
  dlRemoveSubviewWithTag(*cell->contentView(), kDlRowSubviewTag);
  cell->setYvCategoryCellControlDelegate(sharedAs<PXDDownloadViewController>());
  // The hub decides whether rows react to touches at the moment they are built; a later change
  // there shows after the next reload.
  cell->setUserInteractionEnabled(hub->isCellAllowedClicked());

  if (tableView.isEditing()) {
    // Outside editing the row is drawn unselected, even if its entry is still in the selection.
    const bool selected = isSelected(selectionEntryOf(indexPath));
    if (selected) cell->setSelectedBackgroundView(std::make_shared<ui::View>());
    cell->setSelected(selected);
  } else {
    cell->setSelected(false);
  }
  return cell;
}

// ---- selection

void PXDDownloadViewController::showSelectedRows() {
  // Selecting rows from code does not call the delegate's didSelect method, so this loop does not
  // add entries to the selection or trigger the hub's update.
  if (!tableView_->isEditing()) return;
  // The table's own selection follows the list's, so a second tap deselects.
  for (std::int64_t section = 0; section < 2; ++section) {
    // The limits come from the table rather than the lists, so the index paths passed to it are
    // ones it knows.
    const auto count = tableView_->numberOfRowsInSection(section);
    for (std::int64_t row = 0; row < count; ++row) {
      const ui::IndexPath indexPath{section, row};
      if (isSelected(selectionEntryOf(indexPath)))
        tableView_->selectRowAtIndexPath_animated_scrollPosition(indexPath, false, ui::TableViewScrollPosition::None);
    }
  }
}

// A selection entry is the object behind the row, not its position: the whole unfinished list for
// the summary row, one record for a finished row. A finished row therefore stays selected when the
// list is reordered. A finished row that no longer exists gives an entry holding a null record.
PXDDownloadViewController::SelectionEntry PXDDownloadViewController::selectionEntryOf(
    const ui::IndexPath& indexPath) const {
  if (indexPath.section() == 0) return loadArr_;
  return finishedRecordAt(indexPath.row());
}

// Entries compare by kind and then by pointer, so two records with equal contents are still
// different entries.
bool PXDDownloadViewController::isSelected(const SelectionEntry& entry) const {
  return std::find(selectedDownloadIndexPath_.begin(), selectedDownloadIndexPath_.end(), entry) !=
         selectedDownloadIndexPath_.end();
}

// While editing, a tap collects the row and goes no further. Otherwise it opens the screen of
// running downloads for the summary row, or the document itself for a finished row.
void PXDDownloadViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
  if (tableView.isEditing()) {
    const auto entry = selectionEntryOf(indexPath);
    const auto* record = std::get_if<std::shared_ptr<DocDownload>>(&entry);
    // The list pointer of the summary row makes get_if return null, so the null test applies to
    // finished records alone: a stale row is not added. The isSelected test keeps an entry from
    // being stored twice.
    if (!isSelected(entry) && !(record && !*record)) selectedDownloadIndexPath_.push_back(entry);
    if (auto cell = tableView.cellForRowAtIndexPath(indexPath))
      cell->setSelectedBackgroundView(std::make_shared<ui::View>());
    // Called after the selection has changed, so the hub works from the new state.
    dlHub()->controlTransferViewControlIndex(0);
    return;
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  if (indexPath.section() == 0) {
    auto running = std::make_shared<PXDDownloadingController>();
    // Registered before the push, so refreshDataView and showProgress can reach the new screen
    // from the start.
    setDownloadingController(running);
    running->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewController_animated(running, true);
    return;
  }
  auto record = finishedRecordAt(indexPath.row());
  if (!record) return;
  auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(tableView.cellForRowAtIndexPath(indexPath));
  // The groups in downloadArr_ are flattened in order into one list, which is handed over together
  // with the tapped record.
  PXDTableViewController::Records category;
  for (const auto& list : downloadArr_)
    for (const auto& r : *list) category.push_back(r);
  // The table returns no cell for a row that is off screen, so the thumbnail may be null.
  dlHub()->openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray_andThumbnail(
      record, "download", category, cell ? cell->leftImageView()->image() : nullptr);
}

void PXDDownloadViewController::tableView_didDeselectRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  if (!tableView.isEditing()) return;
  const auto entry = selectionEntryOf(indexPath);
  // Erases by value, so nothing happens when the entry was not in the selection, as with a row
  // that was stale when tapped.
  std::erase(selectedDownloadIndexPath_, entry);
  dlHub()->controlTransferViewControlIndex(0);
}

// ---- editing

bool PXDDownloadViewController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

// A swipe outside editing gets the plain delete style, which leads to the commit method below.
ui::TableViewCellEditingStyle PXDDownloadViewController::tableView_editingStyleForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath&) {
  // Delete and insert together: the multi-select check mark.
  return tableView.isEditing() ? static_cast<ui::TableViewCellEditingStyle>(3) : ui::TableViewCellEditingStyle::Delete;
}

std::string PXDDownloadViewController::tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
  return pxdscreen::localized("清除");
}

void PXDDownloadViewController::tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView&,
                                                                               ui::TableViewCellEditingStyle style,
                                                                               const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  // The summary row stands for the whole unfinished list, so clearing it acts on all of those
  // downloads at once; this is the one call here that passes true to allDocDownloadPause. A
  // finished row is removed by itself, and a row whose record has gone is ignored.
  if (indexPath.section() == 0) {
    allDocDownloadPause(true);
    refreshDataView();
    return;
  }
  if (auto record = finishedRecordAt(indexPath.row())) deleteRecordOfRow(record);
}

// Hands the removal to TransferClearing and supplies the steps it may need as callbacks; which of
// them run, and when, is decided there. Two of the callbacks hold the record by reference, so they
// must not be kept beyond this call. The result tells the caller whether the download queue has to
// be moved on; nothing is saved here.
bool PXDDownloadViewController::removeDownloadRecord(const std::shared_ptr<DocDownload>& record) {
  auto store = PXDData::sharedInstance();
  TransferClearing::DownloadRemovalHost host;
  host.loaderDocID = [this] { return downloader_ ? downloader_->flag() : std::nullopt; };
  host.cancelLoader = [this] { downloader_->cancelDownload(); };
  host.cancelRunningTransfer = [store] {
    auto task = store->downloadingTask();
    // A task that is suspended or already finished is left as it is.
    if (task && task->state() == ns::NSURLSessionTaskStateRunning) task->cancel();
    // Its ticket or watermark stage may still be under way.
    if (auto stage = store->dataTask_download()) stage->cancel();
  };
  host.resetProgress = [store] {
    store->setProgress(0);
    store->setTotalLenDownloaded(0);
  };
  host.markFolder = [this, &record](const std::string&) { updateDownloadFlagInTableView(record); };
  // Gives no value when no document is open or when the open object is not a DocRelation.
  host.openDocID = [store]() -> std::optional<std::string> {
    auto open = std::dynamic_pointer_cast<DocRelation>(store->openDocRelation());
    return open ? open->docID() : std::nullopt;
  };
  host.closeOpenScreen = [] {
    auto hub = dlHub();
    ModuleRouter::sharedInstance().Action_CloseCurrentPreview_PXDPhoneNewDetailViewController(ns::Dictionary{
        {"crl", routerArgumentOrNull(ns::Value(hub ? hub->viewControllerIPhone() : nullptr))}});
  };
  host.deleteCopyAndRecord = [&record] {
    // The ID is copied first because the record must not be read for it once it has been deleted;
    // the cache path is likewise read before the deletion. A record without an ID skips the last
    // step.
    const auto docID = record->docID();
    PXDData::performOnTreeAndWait([&] {
      PXDData::deleteFileIfPathIsExist(record->cachePath());
      if (auto context = record->managedObjectContext()) context->deleteObject(record);
      if (docID) PXDData::delNoWifiLimitTask(*docID);
    });
  };
  return TransferClearing::removeDownloadRecord(*record, ui::isPad(), host);
}

void PXDDownloadViewController::deleteRecordOfRow(const std::shared_ptr<DocDownload>& record) {
  auto store = PXDData::sharedInstance();
  const bool needsStep = removeDownloadRecord(record);
  // The removal is saved, and waited for, before the queue moves on or the list is read again, so
  // neither works from a deletion that is still unsaved.
  PXDData::performOnTreeAndWait([&] { store->saveDownloadFileToCoreData(); });
  if (needsStep)
    store->startDownloadKMData();
  else
    refreshDataView();
}

// ---- the summary row's control

void PXDDownloadViewController::didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                                PXDCategoryCell&) {
  // Uses the same order of tests as the header button, so both offer the same action. The button
  // and cell passed in are ignored: the control acts on all unfinished downloads, not just the one
  // shown, and does nothing when neither test holds.
  if (hasRunnableUnfinished())
    allDocDownloadPause(false);
  else if (hasRestartableUnfinished())
    allDocDownloadStart();
}

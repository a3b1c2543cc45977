// The download tab's list and the one scheduler of the new generation's
// file downloads. Downloads run one at a time; the queue is the store's
// DocDownload records, read again at every step. The list shows one summary
// row for every unfinished download (section 0) and the finished downloads
// (section 1).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "common/transfer/DownloadLists.h"
#include "common/transfer/DownloadSchedule.h"
#include "newgen/transfer/PXDDownloader.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/TableView.h"

class DocDownload;
class DocRelation;
class PXDDownloadingController;

class PXDDownloadViewController : public PXDTableViewController,
                                  public ui::TableViewDelegate,
                                  public ui::TableViewDataSource,
                                  public PXDDownloaderDelegate,
                                  public PXDDownloaderInProgressDelegate,
                                  public PXDCategoryCellDelegate,
                                  public PXDCategoryCellControlDelegate {
 public:
  using Records = std::vector<std::shared_ptr<DocDownload>>;
  using RecordList = std::shared_ptr<Records>;
  // One entry of the multi-select selection: a finished record, or the
  // unfinished list itself (loadArr) for the summary row.
  using SelectionEntry = std::variant<std::shared_ptr<DocDownload>, RecordList>;

  // The tag of the type-2 header's pause-all / start-all button.
  static constexpr std::int64_t kAllHandleButtonTag = 2000;
  static constexpr double kRowHeight = 68;
  static constexpr double kHeaderHeight = 30;

  PXDDownloadViewController();
  // The queues, the two empty lists and downloadArr.
  static std::shared_ptr<PXDDownloadViewController> init();
  std::string className() const override { return "PXDDownloadViewController"; }

  // ---- queues
  // "loading.queue": start requests run on it one after another; the main
  // tab interface may put a new one in place.
  std::shared_ptr<ns::DispatchQueue> loadQueue() const { return loadQueue_; }
  void setLoadQueue(std::shared_ptr<ns::DispatchQueue> queue) { loadQueue_ = std::move(queue); }
  // "addToLoad.queue": the document browser adds downloads on it.
  std::shared_ptr<ns::DispatchQueue> addToLoadQueue() const { return addToLoadQueue_; }

  // ---- lists. loadArr and loadedArr keep their identity: they are refilled
  // in place, so a selection holding loadArr keeps meaning the summary row.
  const RecordList& loadArr() const { return loadArr_; }
  const RecordList& loadedArr() const { return loadedArr_; }
  // [loadArr, loadedArr]: 0 running, 1 finished.
  const std::vector<RecordList>& downloadArr() const { return downloadArr_; }

  // ---- fetches (main context)
  // Unfinished records: album saves first, then oldest first.
  Records getDownLoadingListArray_docDownload() const;
  // Finished records, newest first.
  Records getDownLoadedListArray() const;
  // Waiting records in queue order; none removes the download bit of the
  // transfer flag.
  Records getDownLoadWaitArray() const;
  // Every record, oldest first.
  Records getDownLoadingListArrayDocDownload() const;
  // The current download: the oldest record downloading, waiting for Wi-Fi
  // or waiting for a network; null when none.
  std::shared_ptr<DocDownload> isFileDownloading() const;
  // The oldest record still to be downloaded (0, 1, 3 or 4); null when none.
  std::shared_ptr<DocDownload> checkDownloadList_DownloadingAndWatidownloadAndWaitwifiAndWaitNet() const;
  // The head of the waiting list in queue order, read as one row; none
  // removes the download bit of the transfer flag.
  std::shared_ptr<DocDownload> firstWaitingDownload() const;
  // Whether any record is unfinished, read as one row.
  bool hasUnfinishedDownload() const;
  // Refills loadArr and loadedArr from the records that changed since.
  void getDownloadList();

  // ---- scheduling (main thread)
  void startDownload();
  void startLoad(const std::shared_ptr<DocDownload>& record);
  void loadFile(const std::shared_ptr<DocDownload>& record);
  void startLoad_afterKill(const std::shared_ptr<DocDownload>& record);
  void allDocDownloadPause(bool isDelete);
  void allDocDownloadStart();

  // ---- the download request's reports (any queue)
  void downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& docRelation) override;
  void showDownloadCompleteAlert();
  void progressUpdated_downloadedLen(float progress, std::uint64_t downloadedLen, const TransferRun& run) override;
  void progressUpdated(float progress) override;

  // The record's folder is marked for its listing to redraw download marks.
  void updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>& record);
  // Re-reads both lists and redraws, on the main queue.
  void refreshDataView();

  // The size text of the transfer screens: "<n> B" below 1,024 bytes, else
  // the 1024-based byte-count text; and the progress text "done/total".
  static std::string transferSizeText(std::int64_t bytes);
  static std::string progressText(std::int64_t done, const std::string& totalText);

  // A row's record takes the new name of its document, renamed since it was
  // queued; true when it changed. The store is saved once the rows are drawn,
  // never from inside the table's drawing.
  static bool followRenamedDocument(const std::shared_ptr<DocDownload>& record);

  // ---- state
  // A save-to-album download, or one the user let use the cellular network.
  static bool isCellularAllowed(const DocDownload& record);
  // Stops and removes one record as every deletion of a download does (its
  // downloader, its task, the shared progress, its folder's mark, the pad's
  // preview, its file and no-Wi-Fi entry); nothing is saved. True when the
  // running download's place became free, so a step must follow.
  bool removeDownloadRecord(const std::shared_ptr<DocDownload>& record);
  // One record deleted by a swipe: removed, saved, then the next step or a
  // refresh.
  void deleteRecordOfRow(const std::shared_ptr<DocDownload>& record);

  std::shared_ptr<PXDDownloader> downloader() const { return downloader_; }
  void setDownloader(std::shared_ptr<PXDDownloader> downloader) { downloader_ = std::move(downloader); }
  const std::string& currentNodeSize() const { return currentNodeSize_; }
  std::shared_ptr<PXDCategoryCell> currentCell() const { return currentCell_; }
  void setCurrentCell(std::shared_ptr<PXDCategoryCell> cell) { currentCell_ = std::move(cell); }
  std::shared_ptr<PXDDownloadingController> downloadingController() const { return downloadingController_; }
  void setDownloadingController(std::shared_ptr<PXDDownloadingController> c) { downloadingController_ = std::move(c); }

  // ---- the screen
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::View> emptyView() const { return emptyView_; }
  std::vector<SelectionEntry>& selectedDownloadIndexPath() { return selectedDownloadIndexPath_; }
  const std::vector<SelectionEntry>& selectedDownloadIndexPath() const { return selectedDownloadIndexPath_; }
  void setSelectedDownloadIndexPath(std::vector<SelectionEntry> s) { selectedDownloadIndexPath_ = std::move(s); }

  void viewDidLoad() override;
  // Adds the placeholder (made on first use) to the view.
  void getEmptyDownloadView();
  // Section header; type 1 for this list, 2 for the running-downloads list.
  std::shared_ptr<ui::View> getHeaderViewWithSection_type(std::int64_t section, std::int64_t type);
  // The type-2 header's button: pause all or start all.
  void allHandle(const std::shared_ptr<ui::Button>& button);
  // The row's progress and its "done/total" text.
  void setCellInfoDocDownload_tabelViewCell(const std::shared_ptr<DocDownload>& record,
                                            const std::shared_ptr<PXDCategoryCell>& cell);
  void didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                       PXDCategoryCell& cell) override;

  // ---- table
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableView_didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool tableView_canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) override;
  std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) override;
  void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                                      const ui::IndexPath& indexPath) override;

 private:
  // Carries out what a scheduling step decided for the record.
  void applyScheduleDecision(const std::shared_ptr<DocDownload>& record, const DownloadSchedule::Decision& decision);
  // Pause all once the records' states changed: saved, redrawn, deleted
  // with the flag.
  void saveAndRefreshAfterPause(const Records& unfinished, bool isDelete);
  // The summary row and the running list show the progress (main queue).
  void showProgress(float progress, const std::string& text);
  // Unfinished records still to run (0, 1, 3 or 4); some not failed.
  bool hasRunnableUnfinished() const;
  bool hasRestartableUnfinished() const;
  // The summary row's record: the downloading one, else the first.
  std::shared_ptr<DocDownload> summaryRecord() const;
  // The finished record of the row; null when the list has no such row.
  std::shared_ptr<DocDownload> finishedRecordAt(std::int64_t row) const;
  // A selection entry for the row: the record, or loadArr for the summary.
  SelectionEntry selectionEntryOf(const ui::IndexPath& indexPath) const;
  bool isSelected(const SelectionEntry& entry) const;
  // While editing, the table selects the rows of the selection.
  void showSelectedRows();

  std::shared_ptr<ns::DispatchQueue> loadQueue_;
  std::shared_ptr<ns::DispatchQueue> addToLoadQueue_;
  std::unique_ptr<DownloadLists::Sections> sections_ = std::make_unique<DownloadLists::Sections>();
  RecordList loadArr_ = std::make_shared<Records>();
  RecordList loadedArr_ = std::make_shared<Records>();
  std::vector<RecordList> downloadArr_{loadArr_, loadedArr_};
  std::shared_ptr<PXDDownloader> downloader_;
  std::string currentNodeSize_;
  std::shared_ptr<PXDCategoryCell> currentCell_;
  std::shared_ptr<PXDDownloadingController> downloadingController_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> emptyView_;
  std::vector<SelectionEntry> selectedDownloadIndexPath_;
};

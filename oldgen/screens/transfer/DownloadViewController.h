// The old download list and its scheduler: every download is a DocDownload
// record of the old store, run one at a time. It picks the next record,
// applies the network and Wi-Fi-only rules, resumes the download a previous
// run left, and keeps the two sections the list shows (running, finished).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/transfer/DownloadLists.h"
#include "common/transfer/DownloadSchedule.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "oldgen/transfer/KMDownloaderDelegate.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class DocDownload;
class DocRelation;
class KMDownloader;
class KMTransMultipleDelegate;
namespace ui {
class Button;
}
namespace ns {
class DispatchQueue;
}

class DownloadViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public yvCategoryCellControlDelegate,
                               public KMDownloaderDelegate,
                               public KMDownloaderInProgressDelegate {
 public:
  using Records = std::vector<std::shared_ptr<DocDownload>>;

  DownloadViewController();
  static std::shared_ptr<DownloadViewController> init() { return std::make_shared<DownloadViewController>(); }
  std::string className() const override { return "DownloadViewController"; }

  // The serial queue records are loaded on ("loading.queue"); the main tab
  // interface gives a new one at start.
  std::shared_ptr<ns::DispatchQueue> loadQueue() const { return loadQueue_; }
  void setLoadQueue(std::shared_ptr<ns::DispatchQueue> queue) { loadQueue_ = std::move(queue); }
  // Where the document browser queues its additions ("addToLoad.queue").
  std::shared_ptr<ns::DispatchQueue> addToLoadQueue() const { return addToLoadQueue_; }

  // ---- views of the records
  // Everything not finished: album-save records first, then oldest first.
  Records getDownLoadingListArray_docDownload() const;
  // The finished records, newest first.
  Records getDownLoadedListArray() const;
  // The records waiting to start, in the running section's order.
  Records getDownLoadWaitArray() const;
  // Every record, oldest first.
  Records getDownLoadingListArrayDocDownload() const;
  // The current record: the first (oldest) one downloading, waiting for
  // Wi-Fi or waiting for a network; null when none.
  std::shared_ptr<DocDownload> isFileDownloading() const;
  // The head of the waiting records in the running section's order, read
  // as one row; none takes the download bit off the transfer flag.
  std::shared_ptr<DocDownload> firstWaitingDownload() const;
  // Whether any record is unfinished, read as one row.
  bool hasUnfinishedDownload() const;

  // ---- scheduling (main queue)
  // Moves the current record on by the network state, or starts the head
  // of the wait queue; nothing while the account is invalid or the cache is
  // being cleared.
  void startDownload();
  // Resumes the record a previous run left downloading: started when the
  // network allows it, else marked waiting for Wi-Fi or for a network.
  void startLoad_afterKill(const std::shared_ptr<DocDownload>& record);
  // Runs on the load queue: a record needs its remaining bytes plus 100 MiB
  // free, else it fails with a notice and the list goes on; otherwise it
  // becomes the record being loaded and its file request is sent.
  void startLoad(const std::shared_ptr<DocDownload>& record);
  // Sends the file request of the record being loaded, the list hearing its
  // progress and end.
  void loadFile(const std::shared_ptr<DocDownload>& record);
  // The running record's size as the list's rows show it.
  const std::string& currentNodeSize() const { return currentNodeSize_; }
  // The document id of the record being loaded (its downloader's tag);
  // empty when none.
  std::string loadingDocID() const;
  // The downloader of the record being loaded; dropping it (null) ends the
  // loading, so no record counts as being loaded.
  std::shared_ptr<KMDownloader> downloader() const;
  void setDownloader(std::shared_ptr<KMDownloader> downloader);

  // ---- the list
  // Rebuilds the two sections from the store and redraws.
  void refreshDataView();
  const std::vector<Records>& downloadArr() const { return downloadArr_; }
  // Empties the sections (no redraw).
  void removeAllDownloads() {
    downloadArr_ = {Records{}, Records{}};
    sections_->forget();
  }

  // ---- what the download engine tells the list
  // The running row's progress and bytes in (on the main queue).
  void progressUpdated_downloadedLen(float progress, std::uint64_t downloadedLen, const TransferRun& run) override;
  float runningProgress() const;
  std::uint64_t runningDownloadedLen() const;
  // The running download is done: the running state goes and, unless the
  // cache is being cleared, the next download starts.
  void downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& relation) override;
  // "下载完成" once nothing is left to download (on the main queue).
  void showDownloadCompleteAlert();

  // ---- pause all and start all of the running section
  // The section header's button: "全部暂停" while not selected, "全部开始"
  // while selected; toggled, then the chosen one is carried out.
  void allHandle(const std::shared_ptr<ui::Button>& button);
  // The running download stops keeping its resume state and every other
  // unfinished record is paused; without one, a record whose bytes and file
  // are all there is finished instead.
  void allDocDownloadPause();
  // The paused records wait again; 1 s later, signed in, the next starts.
  void allDocDownloadStart();

  // ---- what the hub's multi-select mode and clearing use
  void viewDidLoad() override;
  // Made with the list's view: the two sections, rows selectable while
  // editing.
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  void setMultipleDelegate(std::weak_ptr<KMTransMultipleDelegate> delegate) { multipleDelegate_ = std::move(delegate); }
  // The chosen records, in the order chosen.
  Records& selectedDownloadIndexPath() { return selectedDownloadIndexPath_; }
  void setSelectedDownloadIndexPath(Records records) { selectedDownloadIndexPath_ = std::move(records); }
  // Stops what runs for the record and removes it with its cached copy (not
  // saved). YES when it was the current download, so the next must start.
  bool removeDownloadRecord(const std::shared_ptr<DocDownload>& record);

  // ---- clearing every finished record (offered; no screen adds the button)
  // "清除" in the OEM main colour, 60 × 30 at the view's right edge; its
  // tap asks before clearing.
  void creatDeleteButton();
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
  void deleteDownloadedData(const std::shared_ptr<ui::Button>& sender);
  // 0.5 s later: every finished record goes with its cached copy.
  void deleteAllDownloaded();

  // ---- the list
  // Shown over the list while there is no record; made at its first use.
  const std::shared_ptr<ui::View>& emptyView() const { return emptyView_; }
  void getEmptyDownloadView();
  // The row of the downloading record, as the list last built it.
  const std::shared_ptr<yvCategoryCell>& currentCell() const { return currentCell_; }
  // "正在下载(n)" with the pause-all button (tag 2000) or "下载完成(n)".
  std::shared_ptr<ui::View> getHeaderViewWithSection(std::int64_t section);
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
  // A swipe removes the row's record; the current one lets the next start.
  void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                                      const ui::IndexPath& indexPath) override;
  // The row's control pauses, resumes or switches to its record by the
  // network; a second tap within 0.4 s is ignored.
  void didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                       yvCategoryCell& cell) override;

 private:
  // Carries out what a scheduling step decided for the record.
  void apply(const std::shared_ptr<DocDownload>& record, const DownloadSchedule::Decision& decision);
  // Sets the record's state (and its entry's download state), saves, and
  // refreshes the list.
  void setStatus(const std::shared_ptr<DocDownload>& record, std::int64_t status);
  // Hands the record to the store's start, 0.2 s later on the load queue.
  void start(const std::shared_ptr<DocDownload>& record);

  std::shared_ptr<ns::DispatchQueue> loadQueue_;
  std::shared_ptr<ns::DispatchQueue> addToLoadQueue_;
  std::vector<Records> downloadArr_{Records{}, Records{}};
  // Keeps downloadArr up to date from the records that changed.
  std::unique_ptr<DownloadLists::Sections> sections_ = std::make_unique<DownloadLists::Sections>();
  mutable std::mutex loadingMutex_;
  std::shared_ptr<KMDownloader> downloader_;
  std::string currentNodeSize_;
  float runningProgress_ = 0;
  std::uint64_t runningDownloadedLen_ = 0;
  std::shared_ptr<ui::TableView> tableView_;
  std::weak_ptr<KMTransMultipleDelegate> multipleDelegate_;
  Records selectedDownloadIndexPath_;
  std::shared_ptr<ui::View> emptyView_;
  std::shared_ptr<yvCategoryCell> currentCell_;
  std::shared_ptr<ui::Button> deleteButton_;
  std::shared_ptr<DocDownload> recordAt(const ui::IndexPath& indexPath) const;
};

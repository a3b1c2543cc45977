// The old upload list: one table of the running uploads (section 0) and the
// finished ones (section 1), read from the store; the row controls, pause
// all / start all and swipe deletion; the receiver of the upload engine's
// progress; and, while photo or video backup is on, the album-backup header
// above the table (UploadViewController+Header.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/transfer/TransferRun.h"
#include "common/transfer/TransferSections.h"
#include "oldgen/screens/browser/KMTableViewController.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "platform/uikit/TableView.h"

class DocPhotoAutoUpload;
class DocUpload;
class KMFileObjectUploader;
class KMTransMultipleDelegate;
class MyDefineProgressView;
class TransferRun;
namespace ui {
class Button;
class Label;
}  // namespace ui

class UploadViewController : public KMTableViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public yvCategoryCellControlDelegate {
 public:
  using Records = std::vector<std::shared_ptr<DocUpload>>;
  // The running section's pause-all / start-all button.
  static constexpr std::int64_t kAllHandleButtonTag = 2500;
  // Taps on a row's control closer than this to an acting one are dropped.
  static constexpr double kControlGuard = 0.7;

  static std::shared_ptr<UploadViewController> init() { return std::make_shared<UploadViewController>(); }
  std::string className() const override { return "UploadViewController"; }

  // ---- the page
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Rebuilds the sections from the store, and redraws the page while the
  // transfer tab is shown or the page has just appeared; nothing while the
  // cache is being cleared (main queue; from another thread later on the
  // main queue).
  void refreshDataView();
  void getUploadList();
  void getEmptyUploadView();
  // [running oldest first, finished newest first]; both empty before the
  // first fetch (the sign-in steps read the sections as there).
  const std::vector<Records>& uploadArr() const { return uploadArr_; }
  // Empties the sections (no redraw).
  void removeAllUploads() {
    uploadArr_ = {Records{}, Records{}};
    sections_->forget();
  }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::View> emptyView() const { return emptyView_; }
  bool isForceRefresh() const { return isForceRefresh_; }
  void setIsForceRefresh(bool on) { isForceRefresh_ = on; }
  // The row whose ring and size text follow the live progress.
  std::shared_ptr<yvCategoryCell> currentCell() const { return currentCell_; }

  // ---- rows and section headers
  std::shared_ptr<ui::View> getHeaderViewWithSection(std::int64_t section);
  void showProgressWithCell_withDocUpload(const std::shared_ptr<yvCategoryCell>& cell,
                                          const std::shared_ptr<DocUpload>& record);

  // ---- the row controls, pause all / start all, swipe deletion
  void didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                       yvCategoryCell& cell) override;
  // Ends the control's guard.
  void changeCellCanNotSelect() { celldidSelect_ = false; }
  bool celldidSelect() const { return celldidSelect_; }
  void allHandle(const std::shared_ptr<ui::Button>& button);
  // A fresh engine starts the record on the upload queue; the scheduler on
  // the upload queue.
  void delayStartUpload(const std::shared_ptr<DocUpload>& record);
  void delayGetIsUpload();

  // ---- table
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  bool tableView_canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
  std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) override;
  void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                                      const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // The uploader of the upload the list shows; null when none.
  const std::shared_ptr<KMFileObjectUploader>& currentUploader() const { return currentUploader_; }
  void setCurrentUploader(std::shared_ptr<KMFileObjectUploader> uploader) { currentUploader_ = std::move(uploader); }

  // ---- the engine's notices (any thread)
  // The running upload's progress as last told: a fraction from 0 to 1,
  // bytes sent, bytes expected. The current row shows it when it still
  // shows the running file.
  struct Progress {
    float progress = 0;
    std::int64_t uploaded = 0;
    std::int64_t expected = 0;
  };
  void uploadProgressUpdated_totalUploaded_totalExpected(float progress, std::int64_t uploaded,
                                                         std::int64_t expected, const TransferRun& run);
  Progress uploadProgress() const;
  // A file finished: the list is refreshed.
  void oneFileFinishUpload(const std::shared_ptr<DocUpload>& record);

  // YES: the rows ignore taps while an upload step or a failure is being
  // handled (any thread).
  void setCellCanNotSelect(bool on) { cellCanNotSelect_ = on; }
  bool cellCanNotSelect() const { return cellCanNotSelect_; }

  // ---- the album-backup header (UploadViewController+Header.cpp)
  // Built on the first read while photo or video backup is on, 90 points
  // high; collapsed to nothing while both are off; none before one is on.
  std::shared_ptr<ui::Button> headerView();
  // The table takes what headerView gives (main queue).
  void showAutoSaveHeaderView();
  // Drops the header; the next one is built afresh.
  void reMoveHeader();
  // Counts again the backup rows still to back up (of the kinds whose
  // backup is on) and shows the count, or the end of the backup.
  void changeAutoSaveNumberLeft();
  std::size_t autoSaveNumberLeft() const { return autoSaveNumberLeft_; }
  std::size_t getPhotoNeedUploadCount();
  // The header's state codes: -1 failed, 0 waiting, 1 finished, 2 paused,
  // 3 uploading, 10 waiting for Wi-Fi, 11 waiting for a network; others
  // change nothing (any thread; the views change on the main queue).
  void changeStatusImageWith(std::int64_t status);
  void changeAutoSaveStatusTxtWith(std::int64_t status);
  // The bytes of the asset in flight and the ring (any thread); the status
  // is kept but not read. With `run`, nothing changes unless it goes on
  // when asked, here and again on the main queue as the views change.
  void updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(std::int64_t uploaded, std::int64_t total,
                                                                 std::int64_t status,
                                                                 std::optional<TransferRun> run = std::nullopt);
  // The ring's button: the backup engine pauses or resumes.
  void autoChangeStatus(const std::shared_ptr<ui::Button>& button);
  std::shared_ptr<MyDefineProgressView> autoProgress() const { return autoProgress_; }
  std::shared_ptr<ui::Button> autoChangeStatusBtn() const { return autoChangeStatusBtn_; }
  std::shared_ptr<ui::Label> autoTitleLabel() const { return autoTitleLabel_; }
  std::shared_ptr<ui::Label> autoStatusLabel() const { return autoStatusLabel_; }
  std::shared_ptr<ui::Label> autoProgressLabel() const { return autoProgressLabel_; }
  // What the header was last told.
  struct BackupHeader {
    std::int64_t uploadedSize = 0;
    std::int64_t totalSize = 0;
    std::int64_t sizesStatus = 0;
    std::int64_t imageStatus = 0;
    std::int64_t textStatus = 0;
  };
  BackupHeader backupHeader() const;

  // ---- what the hub's multi-select mode and clearing use
  void setMultipleDelegate(std::weak_ptr<KMTransMultipleDelegate> delegate) { multipleDelegate_ = std::move(delegate); }
  // The chosen records, in the order chosen.
  Records& selectedUploadIndexPath() { return selectedUploadIndexPath_; }
  void setSelectedUploadIndexPath(Records records) { selectedUploadIndexPath_ = std::move(records); }

 private:
  const Records* sectionAt(std::int64_t section) const;
  std::shared_ptr<DocUpload> recordAt(const ui::IndexPath& indexPath) const;
  void refreshOnMain();
  std::shared_ptr<KMFileObjectUploader> freshUploader();
  // The header's views, on the main queue.
  std::shared_ptr<ui::Button> buildAutoSaveHeader(double width);
  void showStatusImage(std::int64_t status);
  void showStatusText(std::int64_t status);
  void showAutoSaveRing(bool shown);

  std::weak_ptr<KMTransMultipleDelegate> multipleDelegate_;
  Records selectedUploadIndexPath_;
  std::vector<Records> uploadArr_{Records{}, Records{}};
  std::unique_ptr<TransferSections<DocUpload>> sections_ = std::make_unique<TransferSections<DocUpload>>();
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> emptyView_;
  std::shared_ptr<yvCategoryCell> currentCell_;
  std::shared_ptr<KMFileObjectUploader> currentUploader_;
  bool isForceRefresh_ = false;
  bool celldidSelect_ = false;
  std::atomic<bool> cellCanNotSelect_{false};
  std::atomic<std::size_t> autoSaveNumberLeft_{0};
  mutable std::mutex progressMutex_;
  Progress progress_;
  BackupHeader backupHeader_;

  std::shared_ptr<ui::Button> headerView_;
  std::shared_ptr<MyDefineProgressView> autoProgress_;
  std::shared_ptr<ui::Button> autoChangeStatusBtn_;
  std::shared_ptr<ui::Label> autoTitleLabel_;
  std::shared_ptr<ui::Label> autoStatusLabel_;
  std::shared_ptr<ui::Label> autoProgressLabel_;

 public:
  // ---- choosing rows, opening finished files, the backup folder
  // While editing the row is let go from the chosen records and the hub
  // told.
  void tableView_didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // The header's tap: the hub leaves multi-select mode and opens the backup
  // folder on its stack as its backup-folder screen; a folder gone from the
  // server is told and nothing opens.
  void openAutoSaveFolder(const std::shared_ptr<ui::Button>& header);
  // Pauses the upload in flight, then removes the record with its copy and
  // its shared-in source (not saved). YES when it was in flight.
  bool removeUploadRecord(const std::shared_ptr<DocUpload>& record);

 private:
  void drawRunningRow(const std::shared_ptr<yvCategoryCell>& cell, const std::shared_ptr<DocUpload>& record);
};

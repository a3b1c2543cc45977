// The upload side of the transfer hub: the unfinished uploads as one summary
// row that leads to the running-uploads list, the finished uploads one row
// each. It is the progress receiver of every file upload driver and passes
// the progress on to the running-uploads list while that is shown; it also
// gives that list its header with the pause-all / start-all button.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "common/transfer/TransferRun.h"
#include "common/transfer/TransferSections.h"
#include "common/transfer/UploadList.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"

class DocPhotoAutoUpload;
class DocUpload;
class PXDMyDefineProgressView;
class PXDUploadingController;
namespace ui {
class Label;
}

// A list of upload records; the sections of uploadArr share these arrays
// by identity (the selection holds the summary row's array itself).
using DocUploadArray = std::vector<std::shared_ptr<DocUpload>>;
using DocUploadArrayPtr = std::shared_ptr<DocUploadArray>;
// One element of the multi-select selection: a finished record, or the
// array of unfinished records for the summary row.
using UploadSelectionItem = std::variant<std::shared_ptr<DocUpload>, DocUploadArrayPtr>;
using UploadSelection = std::vector<UploadSelectionItem>;

class PXDUploadViewController : public PXDTableViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public PXDuploadViewDelegate,
                                public PXDCategoryCellControlDelegate {
 public:
  // The header's pause-all / start-all button.
  static constexpr std::int64_t kAllHandleButtonTag = 2500;
  static constexpr double kPadWidth = 321;

  // What pause-all / start-all would do for the unfinished records: pause
  // while any waits or runs, else start while any is not failed.
  using AllAction = UploadList::AllAction;
  static AllAction allActionOf(const DocUploadArray& records);
  // The list's width: the left column on the pad, the screen on the phone.
  static double listWidth();

  PXDUploadViewController();
  static std::shared_ptr<PXDUploadViewController> init();

  // ---- state
  // [uploadingArr, uploadedArr] after a refresh; empty before the first one
  // and after removeAllObjects.
  std::vector<DocUploadArrayPtr>& uploadArr() { return uploadArr_; }
  // Unfinished records, oldest first.
  const DocUploadArrayPtr& uploadingArr() const { return uploadingArr_; }
  // Finished records, newest first.
  const DocUploadArrayPtr& uploadedArr() const { return uploadedArr_; }
  // Made and emptied by the hub; null until then.
  const std::shared_ptr<UploadSelection>& selectedUploadIndexPath() const { return selectedUploadIndexPath_; }
  void setSelectedUploadIndexPath(std::shared_ptr<UploadSelection> selection) {
    selectedUploadIndexPath_ = std::move(selection);
  }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::View> emptyView() const { return emptyView_; }
  // The summary row built last.
  std::shared_ptr<PXDCategoryCell> currentCell() const { return currentCell_; }
  void setCurrentCell(std::shared_ptr<PXDCategoryCell> cell) { currentCell_ = std::move(cell); }
  // The driver the cancel action reaches; made on first read with this list
  // as its progress delegate.
  std::shared_ptr<PXDFileObjectUploader> currentUploader();
  void setCurrentUploader(std::shared_ptr<PXDFileObjectUploader> uploader) { currentUploader_ = std::move(uploader); }
  std::shared_ptr<PXDUploadingController> uploadingController() const { return uploadingController_; }
  void setUploadingController(std::shared_ptr<PXDUploadingController> controller) {
    uploadingController_ = std::move(controller);
  }
  bool isForceRefresh() const { return isForceRefresh_; }
  void setIsForceRefresh(bool v) { isForceRefresh_ = v; }
  bool cellCanNotSelect() const { return cellCanNotSelect_; }
  void setCellCanNotSelect(bool v) { cellCanNotSelect_ = v; }
  bool celldidSelect() const { return celldidSelect_; }
  void setCelldidSelect(bool v) { celldidSelect_ = v; }

  // ---- the album-backup header (PXDUploadViewController+Header.cpp): 60
  // points above the table while photo or video backup is on, reporting the
  // backup engine; built on the first read, collapsed while both are off.
  // Nothing while both are off and none was built.
  std::shared_ptr<ui::Button> headerView();
  // The table shows what headerView gives (main queue).
  void showAutoSaveHeaderView();
  // Drops the header; a new one is built when backup is on.
  void reMoveHeader();
  // Title: the rows left, or "自动备份完成" with state 1.
  void changeAutoSaveNumberLeft();
  // States: -1 failed, 0 waiting, 1 finished, 2 paused, 3 uploading,
  // 10 waiting for Wi-Fi, 11 waiting for network; others change nothing.
  void changeAutoSaveStatusTxtWith(std::int64_t status);
  void changeStatusImageWith(std::int64_t status);
  // The ring and its picture on show (a paused backup keeps its ring).
  void showAutoSaveProgressRing();
  // The asset in flight: "sent/total" and the ring; a total below 1 clears
  // the text and hides the ring. The status is not read. With `run`,
  // nothing changes unless it holds when asked, here and again on the main
  // queue as the views change.
  void updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(std::int64_t uploadedSize, std::int64_t totalSize,
                                                                 std::int64_t status,
                                                                 std::optional<TransferRun> run = std::nullopt);
  // How many backup rows are still to upload.
  std::size_t getPhotoNeedUploadCount();
  // The ring's button: pause or resume the backup.
  void autoChangeStatus(const std::shared_ptr<ui::Button>& button);
  // A tap on the header: the backup folder in the document browser.
  void openAutoSaveFolder(const std::shared_ptr<ui::Button>& header);
  std::shared_ptr<PXDMyDefineProgressView> autoProgress() const { return autoProgress_; }
  std::shared_ptr<ui::Button> autoChangeStatusBtn() const { return autoChangeStatusBtn_; }
  std::shared_ptr<ui::Label> autoTitleLabel() const { return autoTitleLabel_; }
  std::shared_ptr<ui::Label> autoStatusLabel() const { return autoStatusLabel_; }
  std::shared_ptr<ui::Label> autoProgressLabel() const { return autoProgressLabel_; }

  // ---- life cycle
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ---- refresh (main queue)
  void refreshDataView();
  void getUploadList();
  void getEmptyUploadView();
  // Empties uploadArr: no sections until the next refresh.
  void removeAllObjects();

  // ---- header, pause all, start all
  // Type 1 the table's own headers, type 2 the running list's header with
  // the pause-all / start-all button.
  std::shared_ptr<ui::View> getHeaderViewWithSection_type(std::int64_t section, std::int64_t type);
  void allHandle(const std::shared_ptr<ui::Button>& button);
  void allDocUploadPause();
  void allDocUploadStart();

  // ---- progress
  void showProgressWithCell_withDocUpload(const std::shared_ptr<PXDCategoryCell>& cell,
                                          const std::shared_ptr<DocUpload>& docUpload);
  void uploadProgressUpdated_totalUploaded_totalExpected(float progress, std::int64_t totalUploaded,
                                                         std::int64_t totalExpected, const TransferRun& run) override;
  void oneFileFinishUpload(const std::shared_ptr<DocUpload>& docUpload) override;
  // "%lld B" below 1024, the 1024-based byte-count text above.
  static std::string uploadSizeText(std::int64_t bytes);
  // Removes one record as every deletion of an upload does: an upload that
  // may have a part in flight is paused first, then its share-extension copy,
  // its staging file, the record and its no-Wi-Fi entry go. The caller saves. True when it was in
  // flight.
  static bool removeUploadRecord(const std::shared_ptr<DocUpload>& record);
  // "done/total"; more than the total shows the total on both sides.
  static std::string uploadProgressText(std::int64_t done, std::int64_t total);

  // ---- offered starts
  void delayStartUpload(const std::shared_ptr<DocUpload>& docUpload);
  void delayGetIsUpload();
  void changeCellCanNotSelect();

  // ---- the row's control button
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
  bool tableView_canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
  std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) override;
  void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                                      const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableView_didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::string className() const override { return "PXDUploadViewController"; }

 private:
  // A section of uploadArr; null past its end.
  DocUploadArrayPtr sectionArray(std::int64_t section) const;
  // The summary row's record: the first uploading one, else the oldest.
  std::shared_ptr<DocUpload> summaryRecord() const;
  // What a row puts into the selection; nothing for a row that is not there.
  std::optional<UploadSelectionItem> selectionItemAt(const ui::IndexPath& indexPath) const;
  bool selectionHolds(const UploadSelectionItem& item) const;

  std::vector<DocUploadArrayPtr> uploadArr_;
  DocUploadArrayPtr uploadingArr_ = std::make_shared<DocUploadArray>();
  DocUploadArrayPtr uploadedArr_ = std::make_shared<DocUploadArray>();
  std::unique_ptr<TransferSections<DocUpload>> sections_ = std::make_unique<TransferSections<DocUpload>>();
  std::shared_ptr<UploadSelection> selectedUploadIndexPath_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> emptyView_;
  std::shared_ptr<PXDCategoryCell> currentCell_;
  std::shared_ptr<PXDFileObjectUploader> currentUploader_;
  std::shared_ptr<PXDUploadingController> uploadingController_;
  bool isForceRefresh_ = false;
  bool cellCanNotSelect_ = false;
  bool celldidSelect_ = false;

  // The album-backup header.
  std::shared_ptr<ui::Button> buildAutoSaveHeader(double width);
  std::shared_ptr<ui::Button> headerView_;
  std::shared_ptr<PXDMyDefineProgressView> autoProgress_;
  std::shared_ptr<ui::Button> autoChangeStatusBtn_;
  std::shared_ptr<ui::Label> autoTitleLabel_;
  std::shared_ptr<ui::Label> autoStatusLabel_;
  std::shared_ptr<ui::Label> autoProgressLabel_;
};

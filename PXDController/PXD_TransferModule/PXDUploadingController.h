// The running uploads: every unfinished manual upload one row each, with
// its control (start at once, pause, resume, leave a wait), swipe deletion
// and multi-select clearing. The records and the selection are the upload
// list's; live progress comes from it.
#pragma once

#include <memory>
#include <string>

#include "PXDController/PXD_TransferModule/PXDRunningListController.h"
#include "newgen/transfer/PXDFileObjectUploader.h"

class DocUpload;
class PXDFileObjectUploader;
class PXDUploadViewController;

class PXDUploadingController : public PXDRunningListController, public PXDuploadViewDelegate {
 public:
  PXDUploadingController() = default;
  static std::shared_ptr<PXDUploadingController> init() { return std::make_shared<PXDUploadingController>(); }

  void refreshDataView() override;
  // progressUpdated:uploadStatus: (any thread): drawn into currentCell.
  void progressUpdated_uploadStatus(float progress, const std::string& text);
  // The same drawn at once (main queue): a caller that has just asked
  // whether its run goes on.
  void showUploadStatus(float progress, const std::string& text);
  void getEmptyUploadView();
  void allHandle(const std::shared_ptr<ui::Button>& button) override;
  void didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                       PXDCategoryCell& cell) override;
  void didMoveToParentViewController(ui::ViewController* parent) override;

  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                                      const ui::IndexPath& indexPath) override;

  // As the progress receiver of the drivers it makes, it passes their
  // reports on to the upload list, which draws them here and there.
  void uploadProgressUpdated_totalUploaded_totalExpected(float progress, std::int64_t totalUploaded,
                                                         std::int64_t totalExpected, const TransferRun& run) override;
  void oneFileFinishUpload(const std::shared_ptr<DocUpload>& docUpload) override;

  std::string className() const override { return "PXDUploadingController"; }

 protected:
  std::string titleKey() const override { return "正在上传"; }
  Records runningRecords() const override;
  bool hasSections() const override;
  std::shared_ptr<ui::View> listHeaderView(std::int64_t section) override;
  Records selectedRecords() const override;
  void setSelectedRecords(Records records) override;

 private:
  // The upload list of the hub; null when there is none.
  static std::shared_ptr<PXDUploadViewController> uploadList();
  // A new driver with this screen as its progress receiver.
  std::shared_ptr<PXDFileObjectUploader> newUploader();
  // getIsUploadingAndStartUpload on the hub's upload queue after `delay`
  // seconds (0: at once).
  static void nextUploadOnUpQueue(double delay);
};

// The running uploads: every unfinished manual upload one row each, with
// its control (start at once, pause, resume, leave a wait), swipe deletion
// and multi-select clearing. The records and the selection are the upload
// list's; live progress comes from it.
#pragma once

#include <memory>
#include <string>

#include "PXDController/PXD_TransferModule/PXDRunningListController.h"

class DocUpload;

class PXDUploadingController : public PXDRunningListController {
 public:
  PXDUploadingController() = default;
  static std::shared_ptr<PXDUploadingController> init() { return std::make_shared<PXDUploadingController>(); }

  void refreshDataView() override;
  // progressUpdated:uploadStatus: (any thread): drawn into currentCell.
  void progressUpdated_uploadStatus(float progress, const std::string& text);
  void getEmptyUploadView();
  void allHandle(const std::shared_ptr<ui::Button>& button) override;
  void deleteList(const std::shared_ptr<ui::Button>& button = nullptr) override;
  void didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                       PXDCategoryCell& cell) override;
  void didMoveToParentViewController(ui::ViewController* parent) override;

  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                                      const ui::IndexPath& indexPath) override;

  std::string className() const override { return "PXDUploadingController"; }

 protected:
  std::string titleKey() const override { return "正在上传"; }
  Records runningRecords() const override;
  bool hasSections() const override;
  std::shared_ptr<ui::View> listHeaderView(std::int64_t section) override;
  Records selectedRecords() const override;
  void setSelectedRecords(Records records) override;
};

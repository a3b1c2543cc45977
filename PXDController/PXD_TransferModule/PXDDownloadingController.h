// The running downloads: every unfinished download one row each, with its
// control (switch to it, pause, resume, leave a wait) locked for a moment
// after each tap, swipe deletion and multi-select clearing. The records and
// the selection are the download list's; live progress comes from the
// scheduler.
#pragma once

#include <memory>
#include <string>

#include "PXDController/PXD_TransferModule/PXDRunningListController.h"

class DocDownload;
class PXDDownloadViewController;

class PXDDownloadingController : public PXDRunningListController {
 public:
  // How long a row control stays locked after an accepted tap.
  static constexpr double kControlLockSeconds = 0.4;

  PXDDownloadingController() = default;
  static std::shared_ptr<PXDDownloadingController> init() { return std::make_shared<PXDDownloadingController>(); }

  void refreshDataView() override;
  // progressUpdated:downloadStatus: (any thread): drawn only for the
  // store's running record.
  void progressUpdated_downloadStatus(float progress, const std::string& text);
  void getEmptyDownloadView();
  void allHandle(const std::shared_ptr<ui::Button>& button) override;
  void didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                       PXDCategoryCell& cell) override;
  void didMoveToParentViewController(ui::ViewController* parent) override;

  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                                      const ui::IndexPath& indexPath) override;

  std::string className() const override { return "PXDDownloadingController"; }

 protected:
  std::string titleKey() const override { return "正在下载"; }
  Records runningRecords() const override;
  bool hasSections() const override;
  std::shared_ptr<ui::View> listHeaderView(std::int64_t section) override;
  Records selectedRecords() const override;
  void setSelectedRecords(Records records) override;

 private:
  // The download list (the scheduler) of the hub; null when there is none.
  static std::shared_ptr<PXDDownloadViewController> downloadList();
  // The record's document entry, made and saved when it has none.
  static void ensureDocRelation(const std::shared_ptr<DocDownload>& record);
  // Writes the state inside the main context's perform-and-wait and saves.
  static void setDownloadStatus(const std::shared_ptr<DocDownload>& record, std::int64_t status);
};

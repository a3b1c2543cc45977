// The transfer tab: one long-lived screen holding the download and the upload
// list under a two-button tab strip, the tab's red dot, the serial queue
// uploads start on, and the multi-select mode in which the user clears
// transfers of the shown list. Code below the screens reaches it through
// PXDTransferScreen and the module router.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "common/router/PXDTransferScreen.h"
#include "common/transfer/TransferTabDot.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/GestureRecognizer.h"

class PXDDownloadViewController;
class PXDUploadViewController;
class PXDNavigationBar;
class DocDownload;
namespace ui {
class Button;
class ImageView;
class TableView;
class View;
}  // namespace ui

class PXDTransferViewController : public PXDTableViewController,
                                  public PXDTransferScreen,
                                  public ui::GestureRecognizerDelegate {
 public:
  // Made on first use, under a lock, with both lists; concurrent first
  // calls get the same screen.
  static std::shared_ptr<PXDTransferViewController> sharedManager();
  // Drops the shared screen: the next sharedManager makes a new one with new
  // lists, selections and upload queue.
  static void destorySingleton();

  // ---- the two lists
  std::shared_ptr<PXDDownloadViewController> downloadController() const { return downloadController_; }
  void setDownloadController(std::shared_ptr<PXDDownloadViewController> c) { downloadController_ = std::move(c); }
  std::shared_ptr<PXDUploadViewController> uploadController() const { return uploadController_; }
  void setUploadController(std::shared_ptr<PXDUploadViewController> c) { uploadController_ = std::move(c); }

  // ---- shared slots
  // Rows of the lists may be tapped (YES at creation).
  bool isCellAllowedClicked() const { return isCellAllowedClicked_; }
  void setIsCellAllowedClicked(bool v) { isCellAllowedClicked_ = v; }
  std::shared_ptr<ui::ViewController> myPhotoVC() const override { return myPhotoVC_; }
  void setMyPhotoVC(std::shared_ptr<ui::ViewController> screen) { myPhotoVC_ = std::move(screen); }

  // ---- what code below the screens reads (PXDTransferScreen), forwarded to
  // the lists where they keep it
  std::size_t uploadArrCount() const override;
  std::shared_ptr<ui::ViewController> viewControllerIPhone() const override { return viewControllerIPhone_; }
  void setViewControllerIPhone(std::shared_ptr<ui::ViewController> screen) override {
    viewControllerIPhone_ = std::move(screen);
  }
  std::shared_ptr<ns::Object> downloader() const override;
  void setDownloader(std::shared_ptr<ns::Object> downloader) override;
  void downloadProgressUpdated_downloadedLen(float progress, std::int64_t downloadedLen,
                                                     const TransferRun& run) override;
  void downloadDidFinishWithFile(const std::shared_ptr<cd::ManagedObject>& docRelation) override;
  void showDownloadCompleteAlert() override;
  // The serial queue "PXDUploading.queue": upload starts run on it one after
  // another, never on the main queue.
  std::shared_ptr<ns::DispatchQueue> upQueue() override { return upQueue_; }
  void uploadProgressUpdated_totalUploaded_totalExpected(float progress, std::int64_t totalUploaded,
                                                         std::int64_t totalExpected, const TransferRun& run) override;
  void oneFileFinishUpload(const std::shared_ptr<cd::ManagedObject>& docUpload) override;
  void refreshUploadDataView() override;
  std::optional<std::string> currentCellMainText() const override;
  void setCurrentCellMainText(const std::string& text) override;
  std::shared_ptr<ns::Object> currentUploader() const override;
  void setCurrentUploader(std::shared_ptr<ns::Object> uploader) override;
  // The upload list's album-backup header.
  void updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(std::int64_t uploadedSize, std::int64_t totalSize,
                                                                 std::int64_t status,
                                                                 std::optional<TransferRun> run) override;
  void changeStatusImageWith(std::int64_t status) override;
  void changeAutoSaveStatusTxtWith(std::int64_t status) override;
  void showAutoSaveProgressRing() override;

  // ---- screen
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void initAllView();
  // Only when the navigation stack holds more than one screen and the
  // visible one is not its first.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

  // ---- tab strip (0 download list, 1 upload list)
  void clickDownloadBtn();
  void clickUploadBtn();
  std::int64_t viewIndex() const { return viewIndex_; }
  // Adds or removes a list's view without touching viewIndex.
  void addUploadSubview();
  void downloadViewRemoveFromSuperview();

  // ---- red dot of the transfers tab; callable from any queue (the work runs
  // on the main queue)
  void isShowFlagOfDownloadAndUpload();
  // On the main queue; from then on the dot follows the transfer records.
  void evaluateTabDot();
  bool shouldShowRedByAutoSavePhoto();
  // Unfinished downloads plus unfinished uploads (backup rows not counted).
  std::int64_t getTransferUnCompletedList();
  // A thumbnail arrived: the visible row of the shown list for that
  // document shows it.
  void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) override;

  // ---- multi-select mode and clearing
  bool isMultiSelectMode() const { return isMultiSelectMode_; }
  void setIsMultiSelectMode(bool on);
  void multiSelectButtonItemTapped(const std::shared_ptr<ns::Object>& sender);
  void cancelButtonItemTapped(const std::shared_ptr<ns::Object>& sender);
  // Back to normal mode whatever the argument (sign-out).
  void setInitMode(bool isInit);
  void selectAllButtonItemTapped(const std::shared_ptr<ns::Object>& sender);
  void selectAllNoButtonItemTapped(const std::shared_ptr<ns::Object>& sender);
  // 0 download list, 1 upload list: the left bar button and the clear
  // button follow that list's selection.
  void controlTransferViewControlIndex(std::int64_t index);
  void setDeleteButtonTitle(std::uint64_t count);
  // The selection of list 0 or 1 holds its summary row.
  bool getIsOrNotCanDownloadAndUpload(std::int64_t index);
  // Asks before clearing the selection of the shown list.
  void deleteList(const std::shared_ptr<ns::Object>& sender);
  void deleteDownloadSelectedIndexPath();
  void deleteUploadSelectedIndexPath();
  // The record's folder shows again refreshed, without the removed copy.
  void updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>& docDownload);

  // ---- views
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::Button> downloadListBtn() const { return downloadListBtn_; }
  std::shared_ptr<ui::Button> uploadListBtn() const { return uploadListBtn_; }
  std::shared_ptr<ui::View> lineView() const { return lineView_; }
  std::shared_ptr<ui::Button> deleteButton() const { return deleteButton_; }
  std::shared_ptr<ui::Button> selectMenuButton() const { return selectMenuButton_; }
  std::shared_ptr<ui::Button> listCancelButton() const { return listCancelButton_; }
  std::shared_ptr<ui::Button> selectAllButton() const { return selectAllButton_; }
  std::shared_ptr<ui::Button> selectAllNoButton() const { return selectAllNoButton_; }

  std::string className() const override { return "PXDTransferViewController"; }

 private:
  // Both lists, the tap flag and the upload queue of a new shared screen.
  void makeLists();
  // The lists' selections, children and the download list's view.
  void attachLists();
  // The list of the index (0 downloads, 1 uploads) shows, the other goes.
  void showList(std::int64_t index);
  // The tab's underline: 20 points in from each side, on its last line.
  static ui::Rect underlineFrameBelow(const ui::View& tab);
  // Leaving multi-select mode for the list of viewIndex; the steps the
  // sign-out repeats.
  void returnToNormalMode();
  // The shown list's selection emptied; its table (null when none).
  std::shared_ptr<ui::TableView> emptyShownSelection();
  // Select all (or none) of the shown list, then its controls.
  void selectShownList(bool all);

  std::shared_ptr<PXDDownloadViewController> downloadController_;
  std::shared_ptr<PXDUploadViewController> uploadController_;
  bool isCellAllowedClicked_ = true;
  std::shared_ptr<ui::ViewController> viewControllerIPhone_;
  std::shared_ptr<ui::ViewController> myPhotoVC_;
  std::shared_ptr<ns::DispatchQueue> upQueue_ = ns::DispatchQueue::serial("PXDUploading.queue");
  std::int64_t viewIndex_ = 0;
  transfer_tab::TabDotFollower dotFollower_;
  bool isMultiSelectMode_ = false;

  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> downloadListBtn_;
  std::shared_ptr<ui::Button> uploadListBtn_;
  std::shared_ptr<ui::ImageView> separatorView_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::Button> deleteButton_;
  std::shared_ptr<ui::Button> selectMenuButton_;
  std::shared_ptr<ui::Button> listCancelButton_;
  std::shared_ptr<ui::Button> selectAllButton_;
  std::shared_ptr<ui::Button> selectAllNoButton_;
};

// The old transfer screen: one for the process, the root of the transfer
// tab. It owns the download list (and scheduler) and keeps the red dot on
// the transfer tab while transfers are unfinished.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "common/store/LockedValue.h"
#include "common/transfer/TransferTabDot.h"
#include "oldgen/screens/browser/KMTableViewController.h"
#include "oldgen/screens/transfer/KMTransMultipleDelegate.h"

namespace ns {
class DispatchQueue;
}
class DocDownload;
class DocRelation;
class DownloadViewController;
class KMNavigationBar;
class KMPhoneNewDetailViewController;
class UploadViewController;
namespace ui {
class Button;
class TableView;
}

class TransferViewController : public KMTableViewController, public KMTransMultipleDelegate {
 public:
  TransferViewController();
  // Any thread.
  static std::shared_ptr<TransferViewController> sharedManager();
  // The next sharedManager builds a new screen (another user signed in).
  static void destorySingleton();
  std::string className() const override { return "TransferViewController"; }

  const std::shared_ptr<DownloadViewController>& downloadController() const { return downloadController_; }
  const std::shared_ptr<UploadViewController>& uploadController() const { return uploadController_; }
  // The serial queue "uploading.queue" on which uploads start one after
  // another.
  const std::shared_ptr<ns::DispatchQueue>& upQueue() const { return upQueue_; }

  // Re-evaluates the transfer tab's dot later on the main queue (any
  // thread): hidden while the transfer tab is shown; otherwise shown while
  // downloads or uploads are unfinished or the album backup has rows left.
  void isShowFlagOfDownloadAndUpload();
  // On the main queue; from then on the dot follows the transfer records.
  void evaluateTabDot();
  // Photo or video backup is on and has rows left to upload.
  bool shouldShowRedByAutoSavePhoto() const;
  // How many transfers are unfinished: the running downloads and the upload
  // records not yet uploaded (main thread).
  std::size_t getTransferUnCompletedList() const;


  // The open-file screen shown from the lists; nothing when none is open.
  std::shared_ptr<KMPhoneNewDetailViewController> viewControllerIPhone() const { return viewControllerIPhone_.get(); }
  void setViewControllerIPhone(std::shared_ptr<KMPhoneNewDetailViewController> screen) {
    viewControllerIPhone_.set(std::move(screen));
  }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // ---- the list switch, multi-select mode and clearing
  // 0 the download list (at first), 1 the upload list.
  std::int64_t viewIndex() const { return viewIndex_; }
  void clickDownloadBtn();
  void clickUploadBtn();
  bool isMultiSelectMode() const { return isMultiSelectMode_; }
  void setIsMultiSelectMode(bool on);
  void multiSelectButtonItemTapped();
  void cancelButtonItemTapped();
  // Back to normal mode whatever the argument (a forced sign-out).
  void setInitMode(bool ignored);
  void selectAllButtonItemTapped();
  void selectAllNoButtonItemTapped();
  void controlTransferViewControlIndex(std::int64_t index) override;
  void setDeleteButtonTitle(std::uint64_t count);
  // The selection of list 0 or 1 holds an unfinished transfer.
  bool getIsOrNotCanDownloadAndUpload(std::int64_t index) const;
  // Asks, then clears the shown list's selection and leaves the mode.
  void deleteList();
  void deleteDownloadSelectedIndexPath();
  void deleteUploadSelectedIndexPath();
  // The record's folder refreshes its downloaded marks when next shown.
  void updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>& record);
  // Rows of the download list may be tapped (YES at creation).
  bool isCellAllowedClicked() const { return isCellAllowedClicked_; }
  void setIsCellAllowedClicked(bool on) { isCellAllowedClicked_ = on; }
  // The album-backup folder screen opened from the upload list.
  std::shared_ptr<ui::ViewController> myPhotoVC() const { return myPhotoVC_.get(); }
  void setMyPhotoVC(std::shared_ptr<ui::ViewController> screen) { myPhotoVC_.set(std::move(screen)); }
  const std::shared_ptr<KMNavigationBar>& navigationBar() const { return navigationBar_; }
  const std::shared_ptr<ui::Button>& selectMenuButton() const { return selectMenuButton_; }
  const std::shared_ptr<ui::Button>& listCancelButton() const { return listCancelButton_; }
  const std::shared_ptr<ui::Button>& selectAllButton() const { return selectAllButton_; }
  const std::shared_ptr<ui::Button>& selectAllNoButton() const { return selectAllNoButton_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
  const std::shared_ptr<ui::Button>& downloadListBtn() const { return downloadListBtn_; }
  const std::shared_ptr<ui::Button>& uploadListBtn() const { return uploadListBtn_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

 private:
  void initAllView();
  void showList(std::int64_t index);
  // The shown list's selection emptied; its table (null when none).
  std::shared_ptr<ui::TableView> emptyShownSelection();
  void setLeftItem(const std::shared_ptr<ui::Button>& item);

  std::int64_t viewIndex_ = 0;
  bool isMultiSelectMode_ = false;
  bool isCellAllowedClicked_ = true;
  LockedValue<std::shared_ptr<ui::ViewController>> myPhotoVC_;
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> selectMenuButton_;
  std::shared_ptr<ui::Button> listCancelButton_;
  std::shared_ptr<ui::Button> selectAllButton_;
  std::shared_ptr<ui::Button> selectAllNoButton_;
  std::shared_ptr<ui::Button> deleteButton_;
  std::shared_ptr<ui::Button> downloadListBtn_;
  std::shared_ptr<ui::Button> uploadListBtn_;
  std::shared_ptr<ui::View> lineView_;

  std::shared_ptr<DownloadViewController> downloadController_;
  std::shared_ptr<UploadViewController> uploadController_;
  std::shared_ptr<ns::DispatchQueue> upQueue_;
  LockedValue<std::shared_ptr<KMPhoneNewDetailViewController>> viewControllerIPhone_;
  transfer_tab::TabDotFollower dotFollower_;

 public:
  // ---- thumbnails
  // Redraws the thumbnail of the entry's visible row in the list on screen,
  // the download or the upload list (main thread).
  void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) override;
};

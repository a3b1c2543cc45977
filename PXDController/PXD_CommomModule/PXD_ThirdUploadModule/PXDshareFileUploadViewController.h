// The share-in upload screen: the files another application handed over,
// each with a thumbnail, its name and "重命名", and the server folder they go
// to (the personal library unless the folder chooser picked another).
// "上传" checks the network and the upload right, makes one waiting upload
// record per file, starts the queue and shows the upload list; "取消" and
// the notification "NOTI_REMOVE_PXDshareFileUploadViewController" delete
// the received files and close the screen. One instance for the process.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PXDController/PXD_TransferModule/View/PXDTransPointView.h"
#include "common/views/PXDMyDefineRenameView.h"
#include "common/screens/ShareInUploadScreen.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TableView.h"

class DocRelation;
class PXDNavigationBar;
class PXDshareFileUploadCell;
namespace ui {
class Image;
}

class PXDshareFileUploadViewController : public ShareInUploadScreen,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public PXDMyDefineRenameViewDelegate,
                                         public PXDTransPointViewDelegate {
 public:
  static constexpr const char* kRemoveNotification = "NOTI_REMOVE_PXDshareFileUploadViewController";
  static constexpr const char* kThumbnailFolder = "shareExThumbnail";
  static constexpr double kRowHeight = 60;
  static constexpr double kHeaderHeight = 37;
  static constexpr double kToastDelay = 0.6;
  // The create bit of the permission bits.
  static constexpr std::int64_t kUploadPermission = 8;

  // The one share-in screen (made on first use).
  static std::shared_ptr<PXDshareFileUploadViewController> sharedManger();
  std::string className() const override { return "PXDshareFileUploadViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ---- state
  // File URL texts to upload ("file:///…", escaped).
  const std::optional<std::vector<std::string>>& sharedUrlAry() const { return sharedUrlAry_; }
  // Files joining a list that has names get theirs; the table shows them.
  void setSharedUrlAry(std::optional<std::vector<std::string>> list);
  // A file's name as shown and uploaded: its last component, unescaped.
  static std::string displayNameOf(const std::string& fileURLText);
  // One name per file, built at appearance when nothing set it.
  const std::optional<std::vector<std::string>>& sharedNameAry() const { return sharedNameAry_; }
  void setSharedNameAry(std::optional<std::vector<std::string>> names) { sharedNameAry_ = std::move(names); }
  const std::optional<std::string>& uploadPathID() const { return uploadPathID_; }
  void setUploadPathID(std::optional<std::string> id) { uploadPathID_ = std::move(id); }
  const std::optional<std::string>& pathName() const { return pathName_; }
  void setPathName(std::optional<std::string> name) { pathName_ = std::move(name); }
  std::int64_t selectIdx() const { return selectIdx_; }
  std::int32_t transType() const { return transType_; }
  bool isNoWiFiLimit() const { return isNoWiFiLimit_; }
  // From the set-up until the screen closes; the presenter waits for NO.
  bool isAppearFlag() const { return isAppearFlag_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<PXDMyDefineRenameView> renameView() const { return renameView_; }
  std::shared_ptr<PXDTransPointView> pointView() const { return pointView_; }

  // ---- operations
  // The folder chooser's choice.
  void fileCanUploadWithParentID(const std::string& docID) { uploadPathID_ = docID; }
  void removeView();
  void cancel();
  void uploadSharedFile();
  void showUploadPathVC();
  void creatRenameView(std::int64_t index);
  void renameButton() override;
  void transPointViewSelectCancel() override;
  void transPointViewSelectContinue() override;
  void transPointViewSelectNetSetting() override;
  // The personal library's entry, or null.
  std::shared_ptr<DocRelation> getEntryDoc();
  // pathName for the folder: the application name, "://", the names from
  // the library down to the folder.
  void copyInternalSharedLink(const std::shared_ptr<DocRelation>& folder);
  static std::string displayPathOf(const std::shared_ptr<DocRelation>& folder);
  void setThumbnail_with(const std::string& fileURLText, const std::shared_ptr<PXDshareFileUploadCell>& cell);
  void uploadStart();
  void startUpload();
  void showTransPointView();
  void cancelBackShadow();
  void removePresentView();
  void removeViewUpload();

  // ---- table
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void setNavgationInfo();
  void setUploadFileInfo();
  void creatTableView();
  void alertMessageShow(const std::string& key);
  std::string appGroup() const;
  void showUploadList();
  void dropFilesNotReceived();
  void nameFilesWithoutName();

  std::optional<std::vector<std::string>> sharedUrlAry_;
  std::optional<std::vector<std::string>> sharedNameAry_;
  std::optional<std::string> uploadPathID_;
  std::optional<std::string> pathName_;
  std::int64_t selectIdx_ = 0;
  bool isAppearFlag_ = false;
  std::int32_t transType_ = 0;
  bool isNoWiFiLimit_ = false;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Label> pathNameLab_;
  std::shared_ptr<PXDMyDefineRenameView> renameView_;
  std::shared_ptr<ui::Button> backShadow_;
  std::shared_ptr<PXDTransPointView> pointView_;
};

// The modal root of a share-in: the shared screen first, then the levels of
// the folder chooser.
class PXDshareFileUploadNavigationController : public ui::NavigationController {
 public:
  static std::shared_ptr<PXDshareFileUploadNavigationController> init();
  std::string className() const override { return "PXDshareFileUploadNavigationController"; }
  void viewDidLoad() override;
  void pushFolder_Animated_WithType(const std::shared_ptr<DocRelation>& folder, bool animated,
                                    std::int64_t rootFolderType);
  void pushViewControllerRoot_animated(const ui::ViewControllerPtr& viewController, bool animated);
};

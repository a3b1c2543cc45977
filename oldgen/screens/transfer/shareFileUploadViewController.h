// The old generation's share-in upload screen: the file another application
// handed over (type icon, name, size), a rename under the name rules, the
// destination folder (the user's own documents unless the folder chooser
// picked another) and "上传": the upload right is checked, a file in the
// Inbox moves into the user's cache, one waiting upload record is made and
// the queue started, after the mobile-data question when it is due. The
// screen then closes and the transfer tab is shown. One instance for the
// process; its navigation root also pushes the chooser's levels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/views/MyDefineRenameView.h"
#include "common/screens/ShareInUploadScreen.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TableView.h"

class DocRelation;
class KMNavigationBar;
namespace ui {
class AlertView;
class ImageView;
}

class shareFileUploadViewController : public ShareInUploadScreen,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public MyDefineRenameViewDelegate {
 public:
  static constexpr double kToastDelay = 0.6;
  // The create bit of the permission bits.
  static constexpr std::int64_t kUploadPermission = 8;
  static constexpr std::int64_t kMyDocumentsRoot = 1;

  static std::shared_ptr<shareFileUploadViewController> sharedManger();
  std::string className() const override { return "shareFileUploadViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ---- state
  const std::optional<std::string>& sharedUrl() const { return sharedUrl_; }
  void setSharedUrl(std::optional<std::string> url) { sharedUrl_ = std::move(url); }
  const std::optional<std::string>& sharedName() const { return sharedName_; }
  void setSharedName(std::optional<std::string> name) { sharedName_ = std::move(name); }
  const std::optional<std::string>& sharedSize() const { return sharedSize_; }
  const std::optional<std::string>& uploadPathID() const { return uploadPathID_; }
  void setUploadPathID(std::optional<std::string> id) { uploadPathID_ = std::move(id); }
  // The destination's path text; nothing hides the path row.
  const std::optional<std::string>& pathName() const { return pathName_; }
  void setPathName(std::optional<std::string> name) { pathName_ = std::move(name); }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<MyDefineRenameView> renameView() const { return renameView_; }
  std::shared_ptr<ui::Label> fileNameLab() const { return fileNameLab_; }
  std::shared_ptr<ui::Label> dataSizeLab() const { return dataSizeLab_; }
  std::shared_ptr<ui::ImageView> imgView() const { return imgView_; }

  // ---- operations
  // The folder chooser's choice (only kept).
  void fileCanUploadWithParentID(const std::string& docID) { uploadPathID_ = docID; }
  // The user's own documents' entry, or null.
  std::shared_ptr<DocRelation> getEntryDoc();
  void copyInternalSharedLink(const std::shared_ptr<DocRelation>& folder);
  static std::string displayPathOf(const std::shared_ptr<DocRelation>& folder);
  void showUploadPathVC();
  void creatRenameView();
  void setCursor(const std::string& name);
  static bool stringContainsSpecialItem(const std::string& text) {
    return ShareInUploadScreen::stringContainsSpecialItem(text);
  }
  void renameButton() override;
  void alertMessageShow(const std::string& key);
  void uploadSharedFile();
  void uploadStart();
  void removeViewUpload();
  // Closes the screen (its navigation root goes, without animation).
  void removeView();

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
  void setDefaultTarget();
  void creatTableView();
  // The queue takes the waiting record; the tab's dot follows.
  void startQueue();
  void showUploadList();

  std::optional<std::string> sharedUrl_;
  std::optional<std::string> sharedName_;
  std::optional<std::string> sharedSize_;
  std::optional<std::string> uploadPathID_;
  std::optional<std::string> pathName_;
  std::shared_ptr<MyDefineRenameView> renameView_;
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::ImageView> imgView_;
  std::shared_ptr<ui::Label> fileNameLab_;
  std::shared_ptr<ui::Label> dataSizeLab_;
  std::shared_ptr<ui::Label> pathNameLab_;
};

// Holds the shared old share-in screen as its root; the chooser's levels
// are pushed over it.
class shareFileUploadNavigationController : public ui::NavigationController {
 public:
  // The platform's default bar and tool bar classes (both given as nothing).
  static std::shared_ptr<shareFileUploadNavigationController> initWithNavigationBarClass_toolbarClass(std::nullptr_t,
                                                                                                      std::nullptr_t);
  std::string className() const override { return "shareFileUploadNavigationController"; }
  void pushFolder_Animated_WithType(const std::shared_ptr<DocRelation>& folder, bool animated,
                                    std::int64_t rootFolderType);
  void pushViewControllerRoot_animated(const ui::ViewControllerPtr& viewController, bool animated);
};

// One level of the destination chooser: the library groups at the top, a
// folder's sub-folders below it. The entries being moved or copied are grey
// and cannot be entered. Listings run on the progress overlay's worker
// thread and are merged into the tree on the main queue; below the top the
// tool bar offers a new folder and "move here" or "copy here".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/Value.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

namespace cd {
class ManagedObject;
}
class DocRelation;
class PXDBaseRequest;
class PXDNavigationBar;
class PXDCustomToolBar;

class PXDDestinationTableViewController : public ui::ViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public kit::ProgressHUDDelegate,
                                          public ui::GestureRecognizerDelegate {
 public:
  static constexpr double kRowHeight = 68;
  static constexpr double kListingTimeout = 7;
  static constexpr std::int64_t kGroupHeaderTagBase = 1500;
  static constexpr double kToolBarCornerRadius = 10;
  // Names of this many UTF-16 units or more are refused.
  static constexpr std::size_t kFolderNameLimit = 245;
  static constexpr const char* kCancelNotification = "NOTI_CANCELMOVE_PXDDestinationTableViewController";

  PXDDestinationTableViewController(std::shared_ptr<DocRelation> doc, std::int64_t rootFolderType);
  ~PXDDestinationTableViewController() override;
  static std::shared_ptr<PXDDestinationTableViewController> initWithDoc_rootFolderType(
      const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // ---- loading
  void refreshTriggered(const std::shared_ptr<ns::Object>& sender = nullptr);
  // Worker thread: the rows from the tree, then the listing the level needs.
  void destRefreshCurrentPath();
  void hudWasHidden(kit::ProgressHUD& hud) override;

  // ---- actions
  virtual void cancelMove();
  void createNewFolder();
  void startMoveFile();
  void startCopyFile();
  void backAction(const std::shared_ptr<ui::Button>& button);
  void groupHeaderTapped(const std::shared_ptr<ui::Button>& button);

  // ---- table
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

  // ---- fields
  std::shared_ptr<DocRelation> parentDoc() const { return parentDoc_; }
  std::int64_t rootFolderType() const { return rootFolderType_; }
  bool isTopMostFloor() const { return isTopMostFloor_; }
  // Below the top: the folder's sub-folders. At the top: one list per group.
  const std::vector<std::shared_ptr<DocRelation>>& fetchedResultsArray() const { return rows_; }
  const std::vector<std::vector<std::shared_ptr<DocRelation>>>& topMostFloorSections() const { return sections_; }
  const std::vector<ns::Dictionary>& topMostFloorGroupMessageArray() const { return groups_; }
  const std::vector<ns::Dictionary>& stretchGorupArray() const { return stretchGorupArray_; }
  bool isUploadedData() const { return isUploadedData_; }
  bool errorAppear() const { return errorAppear_; }
  bool noNetwork() const { return noNetwork_; }
  bool toolBarIsAppear() const { return toolBarIsAppear_; }
  // The loading flag (the refresh control's refreshing state).
  bool isRefreshing() const { return refreshing_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<PXDCustomToolBar> myToolBar() const { return myToolBar_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::View> emptyView() const { return emptyView_; }
  std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<ui::BarButtonItem> createFolderItem() const { return createFolderItem_; }
  std::shared_ptr<ui::BarButtonItem> moveItem() const { return moveItem_; }
  std::shared_ptr<ui::BarButtonItem> copyItem() const { return copyItem_; }

  std::string className() const override { return "PXDDestinationTableViewController"; }

 protected:
  // What a chooser built on this one changes (the share-in destination
  // chooser): how a level is entered, its header tags, its tool bar, and
  // whether the browser's cancel notification reaches it.
  virtual void pushLevel(const std::shared_ptr<DocRelation>& entry);
  virtual std::int64_t groupHeaderTagBase() const { return kGroupHeaderTagBase; }
  virtual const char* cancelNotificationName() const { return kCancelNotification; }
  virtual void buildToolBar();
  virtual void setToolBarItemsEnabled(bool enabled);
  void placeToolBar(const std::vector<std::shared_ptr<ui::BarButtonItem>>& items);
  void setToolBarIsAppear(bool shown) { toolBarIsAppear_ = shown; }
  void setErrorAppear(bool failed) { errorAppear_ = failed; }

 private:
  struct ListingOutcome {
    std::optional<ns::Data> data;
    ns::URLResponsePtr response;
    ns::ErrorPtr error;
  };
  void getEntryRequest();
  void listRequest();
  void handleEntryAnswer(const ListingOutcome& outcome, const std::shared_ptr<PXDBaseRequest>& request);
  void handleListAnswer(const ListingOutcome& outcome, const std::shared_ptr<PXDBaseRequest>& request,
                        bool refused);
  void failedListing(const ListingOutcome& outcome, const std::shared_ptr<PXDBaseRequest>& request);
  // A listing's entries merged under the level (while the device has a
  // network), the level marked listed and its error view taken away.
  using TreeMerge = void (*)(const ns::Array&, const std::shared_ptr<DocRelation>&,
                             std::vector<std::shared_ptr<cd::ManagedObject>>&, bool);
  void mergeListing(const std::optional<ns::Value>& entries, TreeMerge merge);
  // The rows (and at the top the groups) from the tree.
  void reReadRows();
  bool hasRows() const;
  void addNetWorkExceptionNotice(const ns::ErrorPtr& error);
  void getEmptyView(const std::string& text);
  void removeEmptyView();
  void moveOrCopyHere(bool move);
  void sendCreateFolder(const std::string& name);
  std::shared_ptr<DocRelation> entryAt(const ui::IndexPath& indexPath) const;
  bool isGreyed(const std::shared_ptr<DocRelation>& entry) const;
  bool isExpanded(std::int64_t section) const;
  std::string groupTitle(const ns::Dictionary& group) const;

  std::shared_ptr<DocRelation> parentDoc_;
  std::int64_t rootFolderType_;
  bool isTopMostFloor_ = false;
  std::vector<std::shared_ptr<DocRelation>> rows_;
  std::vector<std::vector<std::shared_ptr<DocRelation>>> sections_;
  std::vector<ns::Dictionary> groups_;
  std::vector<ns::Dictionary> stretchGorupArray_;
  bool isUploadedData_ = false;
  bool errorAppear_ = false;
  bool noNetwork_ = false;
  bool toolBarIsAppear_ = false;
  bool refreshing_ = false;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<PXDCustomToolBar> myToolBar_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::BarButtonItem> createFolderItem_;
  std::shared_ptr<ui::BarButtonItem> moveItem_;
  std::shared_ptr<ui::BarButtonItem> copyItem_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> emptyView_;
  std::shared_ptr<ui::Label> emptyLabel_;
};

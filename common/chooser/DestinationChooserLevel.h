// One level of a folder chooser, as both generations' destination
// choosers show it: the library groups at the top (collapsed until
// tapped), a folder's sub-folders below it. A level shows the tree's rows
// at once, then lists the level on the progress overlay's worker thread and
// merges the answer on the main queue; a folder the user may no longer see
// (403002) is detached and the libraries listed again; a failed listing
// shows the network-error view where nothing is cached; below the top a
// folder can be created. The generation's store, requests and row cells
// come from its host; what the level's tool bar offers, from the chooser
// built on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/store/TreeFetch.h"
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

class BaseRequestCore;
class SingleAlertViewCore;
class openSwipeTableViewCell;
class DataStoreCore;
class DocRelation;
class NavigationBarCore;
class CustomToolBarCore;
namespace TransferAnswers {
struct Table;
}
namespace ui {
class Image;
}

// What a generation gives its chooser levels.
class DestinationChooserHost {
 public:
  // The request sent (it reports its own failures) and its outcome.
  using Answer = std::function<void(const std::shared_ptr<BaseRequestCore>&, std::optional<ns::Data>,
                                    ns::URLResponsePtr, ns::ErrorPtr)>;
  virtual ~DestinationChooserHost() = default;

  virtual std::shared_ptr<DataStoreCore> store() const = 0;
  virtual std::string localized(std::string_view key) const = 0;
  // The generation's judge table: its rows read the listings' and the new
  // folder's answers.
  virtual const TransferAnswers::Table& answers() const = 0;
  // The generation tells a time-out as one over Wi-Fi as well.
  virtual bool timeoutOverAnyConnection() const = 0;
  virtual std::shared_ptr<ui::Image> iconForType(std::string_view kind) const = 0;
  // The tree's rows of the level (getFetchedResultsControllerWithFetchNameWithoutFile...).
  virtual TreeFetch::FolderContents fetchLevel(std::string_view fetchName,
                                               const std::optional<ns::Dictionary>& variables,
                                               const std::shared_ptr<DocRelation>& level) const = 0;
  // The requests, sent with the time-out given; each is NO when the
  // request could not be built (its answer then never comes).
  virtual bool sendEntryListing(double timeout, Answer answer) const = 0;
  virtual bool sendFolderListing(const std::optional<std::string>& folderID, double timeout,
                                 Answer answer) const = 0;
  virtual bool sendCreateFolder(const std::string& parentID, const std::string& name, Answer answer) const = 0;
  // An answer's entries merged under the level (main queue); false when the
  // answer holds no listing, which then changes nothing.
  virtual bool mergeEntryAnswer(const std::optional<ns::Data>& data, const std::shared_ptr<DocRelation>& level,
                                bool reachable) const = 0;
  virtual bool mergeFolderAnswer(const std::optional<ns::Data>& data, const std::shared_ptr<DocRelation>& level,
                                 bool reachable) const = 0;
  // The rows of a folder the user may no longer see detached, and the notice.
  virtual void showNoPermission(std::vector<std::shared_ptr<DocRelation>>& rows) const = 0;
  virtual void saveTree() const = 0;
  // A row of the generation's document list showing the entry: a reused
  // one refilled, or a new one without swipe reveal.
  virtual std::shared_ptr<openSwipeTableViewCell> entryCell(ui::TableView& tableView,
                                                            const std::shared_ptr<DocRelation>& entry) const = 0;
  // The generation's alerts, custom bar and bottom tool bar.
  virtual std::shared_ptr<SingleAlertViewCore> alerts() const = 0;
  virtual std::shared_ptr<NavigationBarCore> makeNavigationBar(double width, bool isStatus) const = 0;
  virtual std::shared_ptr<CustomToolBarCore> makeToolBar(double width, double height) const = 0;
};

class DestinationChooserLevel : public ui::ViewController,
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

  DestinationChooserLevel(std::shared_ptr<DocRelation> doc, std::int64_t rootFolderType,
                          std::shared_ptr<const DestinationChooserHost> host);
  ~DestinationChooserLevel() override;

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
  // The end of a choice without one: the tool bar goes and the browser's
  // move list is emptied (the chooser built on this one leaves the stack).
  virtual void cancelMove();
  void createNewFolder();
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
  std::shared_ptr<NavigationBarCore> navigationBar() const { return navigationBar_; }
  std::shared_ptr<CustomToolBarCore> myToolBar() const { return myToolBar_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::View> emptyView() const { return emptyView_; }
  std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<ui::BarButtonItem> createFolderItem() const { return createFolderItem_; }
  const DestinationChooserHost& host() const { return *host_; }

  std::string className() const override { return "DestinationChooserLevel"; }

 protected:
  // What a chooser built on this one gives: how a level is entered, its
  // header tags, its tool bar, and the notification that cancels it.
  virtual void pushLevel(const std::shared_ptr<DocRelation>& entry) = 0;
  virtual std::int64_t groupHeaderTagBase() const { return kGroupHeaderTagBase; }
  virtual const char* cancelNotificationName() const { return nullptr; }
  virtual void buildToolBar() = 0;
  virtual void setToolBarItemsEnabled(bool enabled);
  // The tool bar's "新建文件夹" (tinted as the chooser's items are).
  std::shared_ptr<ui::BarButtonItem> makeCreateFolderItem();
  // The tool bar's items are usable at a folder (not the top, not without id).
  bool isAtAFolder() const;
  void placeToolBar(const std::vector<std::shared_ptr<ui::BarButtonItem>>& items);
  void setToolBarIsAppear(bool shown) { toolBarIsAppear_ = shown; }
  void setErrorAppear(bool failed) { errorAppear_ = failed; }

 private:
  struct ListingOutcome {
    std::optional<ns::Data> data;
    ns::URLResponsePtr response;
    ns::ErrorPtr error;
  };
  // The libraries' listing (worker thread); where its answer gave the
  // level's folder its parent back, the folder's listing follows.
  void getEntryRequest(bool recovering = false);
  // The folder's listing (worker thread). A refusal (403002) detaches the
  // folder and lists the libraries once; a second refusal in the same cycle
  // ends the level with the no-permission notice.
  void listRequest(bool mayRecover = true);
  // Whether the folder's listing is to follow.
  bool handleEntryAnswer(const ListingOutcome& outcome, const std::shared_ptr<BaseRequestCore>& request);
  // Whether the server refused the folder (403002): it is detached.
  bool handleListAnswer(const ListingOutcome& outcome, const std::shared_ptr<BaseRequestCore>& request);
  void failedListing(const ListingOutcome& outcome, const std::shared_ptr<BaseRequestCore>& request);
  // The level marked listed and its error view taken away.
  void listed();
  // The rows (and at the top the groups) from the tree.
  void reReadRows();
  bool hasRows() const;
  void addNetWorkExceptionNotice(const ListingOutcome& outcome);
  void getEmptyView(const std::string& text);
  void removeEmptyView();
  void sendCreateFolder(const std::string& name);
  std::shared_ptr<DocRelation> entryAt(const ui::IndexPath& indexPath) const;
  bool isGreyed(const std::shared_ptr<DocRelation>& entry) const;
  bool isExpanded(std::int64_t section) const;

  std::shared_ptr<DocRelation> parentDoc_;
  std::int64_t rootFolderType_;
  std::shared_ptr<const DestinationChooserHost> host_;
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
  std::shared_ptr<NavigationBarCore> navigationBar_;
  std::shared_ptr<CustomToolBarCore> myToolBar_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::BarButtonItem> createFolderItem_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> emptyView_;
  std::shared_ptr<ui::Label> emptyLabel_;
};

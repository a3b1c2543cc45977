// The recycle-bin search screen: searches one level of the bin by name and
// offers restore, permanent deletion and properties on each hit (the runs of
// PXDRecycleActionRuns, on the one hit). Searches are built and sent on the
// screen's serial queue; an answer for a text no longer in the field is
// dropped. Until the first refresh after an action every search asks for
// all hits at once; from then on the hits come 20 to a page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecycleActionRuns.h"
#include "common/views/openSwipeTableViewCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

// Declares a screen that is its own table source, text field delegate, row delegate and panel
// delegate, so each event of a search or an action comes back to one object. Events from the field
// start searches, events from a row or the panel start the inherited runs, and
// FinishHandleRefreshPage leads back into a fresh listing. The paging fields are shared by
// searches and refreshes, so a change to one route affects the other. viewDidLoad must have run
// before a search or refresh, as it creates the table, the field and the queue.
class DocRecycle;
class PXDRecycleListRequest;
namespace kit {
class RefreshAutoStateFooter;
}

class PXDRecycleSearchController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::TextFieldDelegate,
                                   public PXDCategoryCellDelegate,
                                   public openSwipeTableViewCellDelegate,
                                   public PXDfileFunctionViewDelegate,
                                   public PXDRecycleActionRuns {
 public:
  // Used for both the real and the estimated height, so the table's scroll length does not shift
  // as rows are loaded.
  static constexpr double kRowHeight = 68;

  PXDRecycleSearchController() = default;
  static std::shared_ptr<PXDRecycleSearchController> initWithDocRecycleParent_recycleStrategy(
      std::shared_ptr<DocRecycle> parent, ns::Dictionary recycleStrategy);

  void viewDidLoad() override;
  std::string className() const override { return "PXDRecycleSearchController"; }

  // ---- header and searches
  void creatSearchBar();
  bool textFieldShouldBeginEditing(ui::TextField& textField) override;
  // Target of the field's editing event; a null field is treated as an empty text.
  void textFieldChanged(const std::shared_ptr<ui::TextField>& textField);
  bool textFieldShouldReturn(ui::TextField& textField) override;
  void searchBarSearchButtonClicked(const std::shared_ptr<ui::TextField>& textField);
  void cancelButtonClicked(const std::shared_ptr<ui::Button>& sender);
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  // Only nextPosition has an effect: the text is read from the field and the start from
  // pageStart_, so set pageStart_ before calling.
  void startSearch_index_nextPosition(const std::string& text, std::int64_t index, std::int64_t nextPosition);
  // Forwards to the shared helper of the same name, which the member would otherwise hide.
  static bool isMadeOfSpace(const std::string& text);
  void setNoSearchResultReplacementString(const std::string& text);

  // ---- the refresh after an action
  void FinishHandleRefreshPage(bool refresh) override;
  // The sender is not used and may be null.
  void refreshData(const std::shared_ptr<ns::Object>& sender = nullptr);
  void recoverInitRequestMessage();
  void refreshCurrentDataByRequest();
  // Appends to the hits unless isInit_ is set, in which case the first good answer replaces them.
  void listRecycleRequest(const std::string& sortWay);
  // The footer's action. Without hasMore_ it sends nothing and ends the footer.
  void loadMoreData(const std::shared_ptr<ns::Object>& sender = nullptr);
  void endReuestAndRefreshView();
  void addNetWorkExceptionNotice(const ns::ErrorPtr& error);
  void getEmptyView(const std::string& key);

  // ---- rows
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override { (void)tableView; return 1; }
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_estimatedHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<DocRecycle> getSingleDocRecycleFromIndexPath(const ui::IndexPath& indexPath) const;

  // ---- option button and panel
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   PXDCategoryCell& cell) override;
  // Deliberately without effect here; the panel is opened by the overload that takes the cell by
  // reference.
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   const std::shared_ptr<PXDCategoryCell>& cell) override;
  using openSwipeTableViewCellDelegate::didSelectedBtnToDoSomethingWithBtn_withCell;
  void didSelectedAtIndexPath_withBtn_lockType(std::int64_t index, const std::shared_ptr<ui::Button>& button,
                                               std::uint64_t lockType) override;

  // ---- state
  std::shared_ptr<DocRecycle> docRecycleParent() const { return docRecycleParent_; }
  const std::vector<std::shared_ptr<DocRecycle>>& searchResult() const { return searchResult_; }
  std::int64_t pageStart() const { return pageStart_; }
  std::int64_t pageLimit() const { return pageLimit_; }
  bool hasMore() const { return hasMore_; }
  bool isInit() const { return isInit_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::TextField> searchTextField() const { return searchTextField_; }
  std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<kit::RefreshAutoStateFooter> refreshFooter() const { return refreshFooter_; }
  std::shared_ptr<ui::View> emptyView() const { return emptyView_; }
  std::shared_ptr<ui::Label> noSearchResultLabel() const { return noSearchResultLabel_; }

 protected:
  std::shared_ptr<PXDRecycleActionRuns> runsSelf() override;
  std::shared_ptr<ui::View> runsView() override { return view(); }
  std::shared_ptr<ui::TabBar> runsTabBar() override;

 private:
  double width() const;
  void searchAnswered(const std::string& text, std::int64_t nextPosition, const ns::Array& entries);
  void showNoResult();
  void hideNoResult();
  void clearHitsAndReload();
  std::string fieldText() const;

  std::shared_ptr<DocRecycle> docRecycleParent_;
  // The rows of the table, in order: row n shows element n. Change it on the main thread and
  // reload the table afterwards.
  std::vector<std::shared_ptr<DocRecycle>> searchResult_;
  std::shared_ptr<kit::RefreshAutoStateFooter> refreshFooter_;
  // Offset of the page asked for, counted in hits and not in pages: the third page of 20 starts at
  // 40.
  std::int64_t pageStart_ = 0;
  // 0 until recoverInitRequestMessage sets it to 20; it is not set back during the life of the
  // screen.
  std::int64_t pageLimit_ = 0;
  // Whether the last page taken was full. An edit, Return or a refresh sets it to false until an
  // answer arrives.
  bool hasMore_ = false;
  // True from the start of a refresh until a listing with an array has replaced the hits. Searches
  // pass it on but do not change it.
  bool isInit_ = false;
  // Serial, so requests are built and sent in the order they were typed; their answers may still
  // arrive in another order.
  std::shared_ptr<ns::DispatchQueue> searchQueue_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::TextField> searchTextField_;
  std::string currentSortWay_ = "time";
  // Holds the newest search from the field; requests made by a refresh or by loading more are not
  // kept here.
  std::shared_ptr<PXDRecycleListRequest> lastSearchRequest_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> emptyView_;
  // Null until a search first finds nothing. After that it is kept and only taken off or put back
  // on the table.
  std::shared_ptr<ui::Label> noSearchResultLabel_;
};

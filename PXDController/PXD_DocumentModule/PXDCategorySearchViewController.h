// The document search screen: searches one folder ("当前目录") or the whole
// tree ("所有目录") by keyword or by document tag, resolves a pasted
// internal-link path to its folder and opens a pasted external-link
// address. The folder screen's search field pushes it; the properties
// screen pushes it for a tag through the module router.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "common/browser/SearchPages.h"
#include "common/router/RouterKeyValues.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/IndexPath.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"

class DocRelation;
namespace kit {
class RefreshAutoStateFooter;
}  // namespace kit

class PXDCategorySearchViewController : public PXDTableViewController,
                                        public RouterKeyValues,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ui::TextFieldDelegate,
                                        public ui::GestureRecognizerDelegate,
                                        public PXDCategoryCellDelegate,
                                        public kit::ProgressHUDDelegate {
 public:
  // The modes, as indexCategory holds them; a mode button's tag is 150 + mode.
  static constexpr std::int64_t kModeKeyword = 0;
  static constexpr std::int64_t kModeLabel = 1;
  static constexpr std::int64_t kModeInternalLink = 2;
  static constexpr std::int64_t kModeExternalLink = 3;
  static constexpr std::int64_t kCategoryButtonTagBase = 150;

  static constexpr double kPadListWidth = 321;
  static constexpr double kBarHeight = 44;
  static constexpr double kSuggestionRowHeight = 68;
  static constexpr double kKeywordRowHeight = 76;
  static constexpr double kKeywordRowWithContentHeight = 116;
  // The debounce of starts and the throttle of load-more.
  static constexpr double kSearchInterval = 1.0;

  PXDCategorySearchViewController() = default;
  static std::shared_ptr<PXDCategorySearchViewController> init();
  // The folder (none: not scoped) and the first text, as the module router
  // makes the screen.
  static std::shared_ptr<PXDCategorySearchViewController> initWithParent_searchKey(
      std::shared_ptr<DocRelation> parent, std::string searchKey);

  // ---- life cycle and building
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override;
  void createSearchBar();
  void createCategoryView();

  // ---- modes and scope
  // A mode button (tag 150 to 153); other tags only empty the list.
  void clickCategoryButton(const std::shared_ptr<ui::Button>& sender);
  void segmentValueChanged(const std::shared_ptr<ui::SegmentedControl>& sender);

  // ---- the text field
  bool textFieldShouldBeginEditing(ui::TextField& textField) override;
  void textFieldChanged(const std::shared_ptr<ui::TextField>& sender);
  bool textFieldShouldReturn(ui::TextField& textField) override;
  void hideKeyboard(const std::shared_ptr<ns::Object>& sender = nullptr);
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void cancelButtonClicked(const std::shared_ptr<ui::Button>& sender = nullptr);
  // Empty or made only of spaces (U+0020).
  static bool isMadeOfSpace(const std::string& text);

  // ---- no-result view, overlay, favourites' paths
  void setNoSearchResultReplacementString(bool show);
  std::shared_ptr<kit::ProgressHUD> makeHud(const std::string& text);
  void hudDismiss();
  void hudWasHidden(kit::ProgressHUD& hud) override;
  void sendListFavoriteRequest();

  // ---- searching (main queue)
  void startSearchKey();
  void startSearchFromLabel();
  void loadMoreData(const std::shared_ptr<ns::Object>& sender = nullptr);
  // One page of the current mode's search: scope 0 the current folder, 1 all.
  void startSearch_index_nextPosition(const std::string& text, std::int64_t index, std::int64_t nextPosition);
  using PageCompletion = std::function<void(const std::optional<ns::Value>& page)>;
  void sendAsyncSearchRequestWithSearchKey_labelArray_startPosition_arrarRange_completionBlock(
      const std::optional<std::string>& searchKey, const std::vector<std::string>& labelArray,
      std::int64_t startPosition, const std::vector<std::string>& arrarRange, PageCompletion completionBlock);
  // Ends a page with the hits it added.
  void checkResultShow(const std::vector<std::shared_ptr<DocRelation>>& hits);
  void startSearchLabels(const std::string& prefix);
  // Ends one search task; only the last outstanding one refreshes.
  void reloadCurrentViewWithRequestData();
  // The start of the next page.
  std::int64_t nextPosition() const { return paging_.nextPosition(); }
  // The range filter of the scope (0 the current folder, 1 all).
  std::vector<std::string> rangeForScope(std::int64_t index) const;

  // ---- the results table
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override {
    (void)tableView;
    return 1;
  }
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectTableViewCellInSearchMode_RowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                                         const ui::IndexPath& indexPath);
  void didClickFlexLabelBtn_withCell(const std::shared_ptr<ui::Button>& button, PXDCategoryCell& cell) override;
  void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) override;
  // The favourite marks of a page's hits; every path ends in one
  // reloadCurrentViewWithRequestData.
  void checkFavoriteFileWithArray(const std::vector<std::shared_ptr<DocRelation>>& hits);
  void favoriteCheckEnded() override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
  // The tag rows whose whole tag list is shown.
  const std::vector<ui::IndexPath>& openLabelIndexPathArray() const { return openLabelIndexPathArray_; }

  // The folder a current-folder search is scoped to; none searches all.
  std::shared_ptr<DocRelation> parentDoc() const { return parentDoc_; }
  void setParentDoc(std::shared_ptr<DocRelation> folder) { parentDoc_ = std::move(folder); }

  // ---- state
  // The text of the keyword or tag search last started (first: the text
  // handed in at creation), and the text tag suggestions were last asked for.
  const std::string& searchKey() const { return searchKey_; }
  void setSearchKey(std::string key) { searchKey_ = std::move(key); }
  const std::string& searchLabelKey() const { return searchLabelKey_; }
  std::int64_t indexCategory() const { return indexCategory_; }
  // Tag mode: the list shows suggestions (YES) or tag-search hits (NO).
  bool isSearchLabel() const { return isSearchLabel_; }
  // The hits of all pages of the current search, in answer order.
  const std::vector<std::shared_ptr<DocRelation>>& searchResult() const { return searchResult_; }
  const std::vector<std::string>& labelArray() const { return labelArray_; }
  // The path of each of the user's favourites.
  const std::vector<std::string>& collectPathAry() const { return collectPathAry_; }
  // Search tasks started and not yet ended.
  std::uint64_t taskCount() const { return taskCount_; }
  // "propertyController" when the properties screen opened the screen.
  const std::optional<std::string>& entryType() const { return entryType_; }
  void setEntryType(std::optional<std::string> type) { entryType_ = std::move(type); }
  std::shared_ptr<kit::RefreshAutoStateFooter> refreshFooter() const { return refreshFooter_; }
  std::shared_ptr<kit::ProgressHUD> hud() const { return hud_; }
  std::shared_ptr<ui::TextField> searchTextField() const { return searchTextField_; }
  std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<ui::View> categoryView() const { return categoryView_; }
  std::shared_ptr<ui::Button> keyButton() const { return keyButton_; }
  std::shared_ptr<ui::Button> documentLabelButton() const { return documentLabelButton_; }
  std::shared_ptr<ui::Button> internalLinkButton() const { return internalLinkButton_; }
  std::shared_ptr<ui::Button> externalLinkButton() const { return externalLinkButton_; }
  std::shared_ptr<ui::View> segmentView() const { return segmentView_; }
  std::shared_ptr<ui::SegmentedControl> segmentControl() const { return segmentControl_; }
  // The hint under the bars while the field is empty.
  std::shared_ptr<ui::Label> searchLabel() const { return searchLabel_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  // The no-result view, made on first use.
  std::shared_ptr<ui::Label> noSearchResultLabel() const { return noSearchResultLabel_; }
  // Set while one row tap is handled.
  bool isDidSelected() const { return isDidSelected_; }

  // ---- values by key (the properties screen sets "entryType")
  void setValue_forKey(const ns::Value& value, std::string_view key) override;
  ns::Value valueForKey(std::string_view key) const override;

  std::string className() const override { return "PXDCategorySearchViewController"; }

  // ---- row actions
  // The row the action panel was opened for last, and the document id of its
  // hit: an action finds that hit again in searchResult before it acts.
  const ui::IndexPath& singleSelectIndex() const { return singleSelectIndex_; }
  void setSingleSelectIndex(const ui::IndexPath& indexPath) { singleSelectIndex_ = indexPath; }
  const std::optional<std::string>& docID() const { return docID_; }
  void setDocID(std::optional<std::string> id) { docID_ = std::move(id); }
  // A download the user continued on mobile data while transfers are
  // limited to Wi-Fi; consumed when the download record is made.
  bool isNoWiFiLimit() const { return isNoWiFiLimit_; }
  void setIsNoWiFiLimit(bool v) { isNoWiFiLimit_ = v; }
  // The option button of a hit row: the action panel for the row's hit.
  void openActionPanelForRow(const ui::IndexPath& indexPath);

 private:
  double listWidth() const;
  std::string fieldText() const;
  // Empties the hits and suggestions, removes the no-result view and
  // reloads the table.
  void clearListAndReload();
  // The hit of a row; null beyond the list.
  std::shared_ptr<DocRelation> hitAt(const ui::IndexPath& indexPath) const;
  // The list shows hits (mode 0, or mode 1 without suggestions).
  bool listsHits() const;
  // A debounced or throttled start: run, or the task ends unrun.
  void startTask(bool throttled, std::function<void()> run);
  // A new search of the text from its first page, as one debounced task.
  void startFirstPage(const std::string& text);
  void pageAnswered(const std::optional<std::string>& keyword, const std::vector<std::string>& tags,
                    const std::optional<ns::Value>& page);
  void openInternalLinkPath(const std::string& text);
  void openExternalLinkAddress(const std::string& text);

  std::shared_ptr<DocRelation> parentDoc_;
  std::string searchKey_;
  std::string searchLabelKey_;
  std::int64_t indexCategory_ = kModeKeyword;
  bool isSearchLabel_ = false;
  std::vector<std::shared_ptr<DocRelation>> searchResult_;
  std::vector<std::string> labelArray_;
  std::vector<std::string> collectPathAry_;
  std::uint64_t taskCount_ = 0;
  // The start of the next page: the "next" of the last kept page.
  browser::SearchPaging paging_;
  std::shared_ptr<ns::DispatchQueue> searchQueue_;
  // Tag-search rows whose whole tag list is shown.
  std::vector<ui::IndexPath> openLabelIndexPathArray_;
  std::optional<std::string> entryType_;
  std::shared_ptr<kit::RefreshAutoStateFooter> refreshFooter_;
  std::shared_ptr<kit::ProgressHUD> hud_;
  std::shared_ptr<ui::TextField> searchTextField_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::View> categoryView_;
  std::shared_ptr<ui::Button> keyButton_;
  std::shared_ptr<ui::Button> documentLabelButton_;
  std::shared_ptr<ui::Button> internalLinkButton_;
  std::shared_ptr<ui::Button> externalLinkButton_;
  std::shared_ptr<ui::View> segmentView_;
  std::shared_ptr<ui::SegmentedControl> segmentControl_;
  std::shared_ptr<ui::Label> searchLabel_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> noSearchResultLabel_;
  bool isDidSelected_ = false;
  ui::IndexPath singleSelectIndex_;
  std::optional<std::string> docID_;
  bool isNoWiFiLimit_ = false;

  // ---- row actions (PXDCategorySearchViewController+Actions.cpp): the
  // action panel of one hit and what its rows do
 public:
  // A hit row's more button (its selected state already toggled): with the
  // keyboard up only the keyboard goes; a deselected button does nothing.
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   PXDCategoryCell& cell) override;
  using openSwipeTableViewCellDelegate::didSelectedBtnToDoSomethingWithBtn_withCell;
  // The panel's choice, run on the hit it was opened for; nothing (the panel
  // closed) when that hit has left the list.
  void didSelectedAtIndexPath_withBtn_lockType(std::int64_t index, const std::shared_ptr<ui::Button>& button,
                                               std::uint64_t lockType);
  // The mobile-data prompt's continue: the chosen hit's download.
  void transPointViewSelectContinue() override;
  // The frozen-account and owner checks, then the internal-link screen.
  void copyInternalSharedLink(const std::shared_ptr<DocRelation>& docRelation);
  // The link detail, the template, then the external-link screen.
  void linkButtonTapped_withDocRelation(const std::shared_ptr<ui::Button>& button,
                                        const std::shared_ptr<DocRelation>& docRelation);
  // The question, then deleteItem.
  void deleteButtonTapped(const std::shared_ptr<DocRelation>& docRelation);
  // The chosen hit deleted on the server; its row goes.
  void deleteItem();
  // The chosen hit, found again by its document id (at singleSelectIndex
  // first); null when it is no longer listed.
  std::shared_ptr<DocRelation> chosenHit() const;
  void reloadAfterFavoriteChange() override;

 protected:
  bool takeNoWifiLimit() override;

 private:
  std::optional<std::size_t> chosenHitRow() const;
};

// The old document search screen: a keyword search of the folder the
// browser showed ("当前目录") or of every folder ("所有目录"), page by page;
// a pasted internal-link path opened as its folder; a typed external-link
// address opened in the in-app web view. Its hits are old list rows whose
// option button opens the search form of the entry panel. The menus and the
// transfer engine know it by its class name and work on the screen below.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/browser/SearchPages.h"
#include "oldgen/screens/browser/KMTableViewController.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "oldgen/screens/panels/fileFunctionView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/IndexPath.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"

class DocRelation;
class KMSearchRequest;
class yvShareViewController;

class yvCategorySearchViewController : public KMTableViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::TextFieldDelegate,
                                       public yvCategoryCellDelegate,
                                       public fileFunctionViewDelegate {
 public:
  // The modes, as indexCategory holds them; a mode button's tag is 150 + mode.
  static constexpr std::int64_t kModeKeyword = 0;
  static constexpr std::int64_t kModeInternalLink = 1;
  static constexpr std::int64_t kModeExternalLink = 2;
  static constexpr std::int64_t kCategoryButtonTagBase = 150;
  static constexpr double kPadWidth = 321;
  static constexpr double kBarHeight = 44;
  static constexpr double kRowHeight = 68;
  // More than this many hits on a page: another page may follow.
  static constexpr std::size_t kFullPageAbove = 19;

  static std::shared_ptr<yvCategorySearchViewController> init() {
    return std::make_shared<yvCategorySearchViewController>();
  }
  std::string className() const override { return "yvCategorySearchViewController"; }

  // The folder the browser showed: the scope of "当前目录".
  const std::shared_ptr<DocRelation>& parentDoc() const { return parentDoc_; }
  void setParentDoc(std::shared_ptr<DocRelation> doc) { parentDoc_ = std::move(doc); }

  // ---- life cycle and building
  void viewDidLoad() override;
  // The tab bar hides.
  void viewWillAppear(bool animated) override;
  void createTopBar();
  void createCategoryView();

  // ---- modes, scope and the field
  void clickCategoryButton(const std::shared_ptr<ui::Button>& sender);
  void segmentValueChanged(const std::shared_ptr<ui::SegmentedControl>& sender);
  void searchTextFieldChanged(const std::shared_ptr<ui::TextField>& sender);
  bool textFieldShouldBeginEditing(ui::TextField& textField) override;
  // The mode's action for the text.
  bool textFieldShouldReturn(ui::TextField& textField) override;
  void hideKeyboard(const std::shared_ptr<ns::Object>& sender = nullptr);
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void cancelButtonClicked(const std::shared_ptr<ui::Button>& sender = nullptr);
  // Empty or made only of spaces (U+0020).
  static bool isMadeOfSpace(const std::string& text);

  // ---- searching
  // One page: scope 0 the current folder, 1 all folders.
  void startSearch_index_nextPosition(const std::string& text, std::int64_t index, std::int64_t nextPosition);
  using PageCompletion = std::function<void(const std::optional<ns::Value>& converted)>;
  void sendAsyncSearchRequestWithSearchKey_startPosition_arrarRange_completionBlock(
      const std::string& searchKey, std::int64_t startPosition, const std::vector<std::string>& arrarRange,
      PageCompletion completionBlock);
  // The no-result view shown or taken away.
  void setNoSearchResultShown(bool show);

  // ---- the hits
  std::int64_t numberOfSectionsInTableView(ui::TableView&) override { return 1; }
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) override;

  // ---- row actions (yvCategorySearchViewController+Actions.cpp)
  // A hit row's option button (its selected state already toggled).
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   yvCategoryCell& cell) override;
  // The panel has closed: the row it was opened for closes too.
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   const std::shared_ptr<yvCategoryCell>& cell) override;
  // The panel's choice, run on the hit it was opened for; nothing when that
  // hit has left the list.
  void didSelectedAtIndexPath_withBtn(std::int64_t index, const std::shared_ptr<ui::Button>& button) override;
  // The frozen-account check and the owner check, then the internal-link
  // screen.
  void copyInternalSharedLink(const std::shared_ptr<DocRelation>& docRelation);
  // The link detail, then externalLinkSharePage_linkInfo.
  void linkButtonTapped_withDocRelation(const std::shared_ptr<ui::Button>& button,
                                        const std::shared_ptr<DocRelation>& docRelation);
  // The administrator's template, then the external-link screen (any queue).
  void externalLinkSharePage_linkInfo(const std::shared_ptr<DocRelation>& docRelation, const ns::Value& linkInfo);
  // The question, then deleteItem.
  void deleteButtonTapped(const std::shared_ptr<DocRelation>& docRelation);
  // The chosen hit deleted on the server; its row goes.
  void deleteItem();
  // The hit the panel was opened for, found again by its document id (at
  // singleSelectIndex first); null when it is no longer listed.
  std::shared_ptr<DocRelation> chosenHit() const;
  // The permission is asked only for a file that needs the download.
  browser::SingleDownloadOrder singleDownloadOrder() const override;

  // ---- state
  const std::vector<std::shared_ptr<DocRelation>>& searchResult() const { return searchResult_; }
  std::int64_t indexCategory() const { return indexCategory_; }
  std::int64_t nextPosition() const { return paging_.nextPosition(); }
  bool hasMore() const { return hasMore_; }
  const std::vector<ui::IndexPath>& openCellIndexPathArry() const { return openCellIndexPathArry_; }
  std::shared_ptr<yvCategoryCell> sendInCell() const { return sendInCell_; }
  const ui::IndexPath& singleSelectIndex() const { return singleSelectIndex_; }
  std::shared_ptr<ui::ViewController> shareViewController() const { return shareViewController_; }
  bool isDidSelected() const { return isDidSelected_; }
  std::shared_ptr<ui::TextField> searchTextField() const { return searchTextField_; }
  std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<ui::View> segmentView() const { return segmentView_; }
  std::shared_ptr<ui::SegmentedControl> segmentControl() const { return segmentControl_; }
  std::shared_ptr<ui::View> categoryView() const { return categoryView_; }
  std::shared_ptr<ui::Button> keyButton() const { return keyButton_; }
  std::shared_ptr<ui::Button> internalLinkButton() const { return internalLinkButton_; }
  std::shared_ptr<ui::Button> externalLinkButton() const { return externalLinkButton_; }
  std::shared_ptr<ui::Label> noSearchResultLabel() const { return noSearchResultLabel_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }

 private:
  double screenWidth() const;
  std::string fieldText() const;
  std::shared_ptr<DocRelation> hitAt(const ui::IndexPath& indexPath) const;
  // A keyword search of the field's text from its first page.
  void startFirstPage();
  void showCategoryView(bool show);
  void reloadOnMainQueue();
  void pageAnswered(const std::string& key, std::int64_t start, const std::optional<ns::Value>& converted);
  void openInternalLinkPath(const std::string& text);
  void openExternalLinkAddress(const std::string& text);
  std::optional<std::size_t> chosenHitRow() const;

  std::shared_ptr<DocRelation> parentDoc_;
  std::vector<std::shared_ptr<DocRelation>> searchResult_;
  std::int64_t indexCategory_ = kModeKeyword;
  browser::SearchPaging paging_;
  bool hasMore_ = false;
  // The later page on its way, and the search (first page) the list shows.
  std::optional<std::int64_t> requestedNext_;
  std::uint64_t searchSerial_ = 0;
  std::shared_ptr<ns::DispatchQueue> searchQueue_;
  std::shared_ptr<KMSearchRequest> searchRequest_;
  std::shared_ptr<ui::TextField> searchTextField_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::View> segmentView_;
  std::shared_ptr<ui::SegmentedControl> segmentControl_;
  std::shared_ptr<ui::View> categoryView_;
  std::shared_ptr<ui::Button> keyButton_;
  std::shared_ptr<ui::Button> internalLinkButton_;
  std::shared_ptr<ui::Button> externalLinkButton_;
  std::shared_ptr<ui::Label> noSearchResultLabel_;
  std::shared_ptr<ui::TableView> tableView_;
  bool isDidSelected_ = false;
  std::vector<ui::IndexPath> openCellIndexPathArry_;
  std::shared_ptr<yvCategoryCell> sendInCell_;
  ui::IndexPath singleSelectIndex_;
  std::optional<std::string> chosenDocID_;
  std::shared_ptr<ui::ViewController> shareViewController_;
};

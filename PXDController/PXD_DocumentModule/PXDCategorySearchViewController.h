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
#include "common/router/RouterKeyValues.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/IndexPath.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"

class DocRelation;
namespace kit {
class ProgressHUD;
class RefreshAutoStateFooter;
}  // namespace kit

class PXDCategorySearchViewController : public PXDTableViewController, public RouterKeyValues {
 public:
  // The modes, as indexCategory holds them; a mode button's tag is 150 + mode.
  static constexpr std::int64_t kModeKeyword = 0;
  static constexpr std::int64_t kModeLabel = 1;
  static constexpr std::int64_t kModeInternalLink = 2;
  static constexpr std::int64_t kModeExternalLink = 3;
  static constexpr std::int64_t kCategoryButtonTagBase = 150;

  PXDCategorySearchViewController() = default;
  static std::shared_ptr<PXDCategorySearchViewController> init();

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
  std::int64_t nextPosition_ = 0;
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
};

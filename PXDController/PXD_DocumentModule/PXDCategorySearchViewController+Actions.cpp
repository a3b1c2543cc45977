// The search screen's row actions: a hit row's more button opens the action
// panel's search form for that hit, and each of its rows runs its flow on
// the hit. The hit is kept by its document id: a search that replaced the
// list meanwhile leaves every other entry alone.
#include "PXDController/PXD_DocumentModule/PXDCategorySearchViewController.h"

#include <algorithm>

#include "PXDController/PXD_CommomModule/PXDOneEntryDeleteHost.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "common/browser/NoSearchResultView.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/SearchPages.h"
#include "common/browser/EntryActions.h"
#include "common/browser/EntryDeleteChain.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

namespace searchactions {

// The panel's delegate for the screen, which is not one itself.
class PanelDelegate : public PXDfileFunctionViewDelegate {
 public:
  // Keeps the screen weakly, so a panel that holds on to this delegate does not keep a closed
  // search screen alive. Once the screen is gone, both forwarding methods do nothing.
  explicit PanelDelegate(std::weak_ptr<PXDCategorySearchViewController> screen) : screen_(std::move(screen)) {}
  void didSelectedAtIndexPath_withBtn_lockType(std::int64_t index, const std::shared_ptr<ui::Button>& button,
                                               std::uint64_t lockType) override {
    if (auto screen = screen_.lock()) screen->didSelectedAtIndexPath_withBtn_lockType(index, button, lockType);
  }
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   const std::shared_ptr<PXDCategoryCell>& cell) override {
    auto screen = screen_.lock();
    // The panel hands the cell over as a pointer, while the screen takes a reference, so a null
    // cell has to stop here.
    if (screen && cell) screen->didSelectedBtnToDoSomethingWithBtn_withCell(button, *cell);
  }

 private:
  std::weak_ptr<PXDCategorySearchViewController> screen_;
};

// Gives the doc type of the root folder the hit lies in, or 0 when the detail, the root or its
// type is missing. The hit itself is used unchecked, so callers must pass one.
std::int64_t rootTypeOf(const std::shared_ptr<DocRelation>& hit) {
  auto detail = hit->docDetail();
  auto root = detail ? detail->rootFolderDetail() : nullptr;
  return root ? root->docType().value_or(0) : 0;
}

}  // namespace searchactions

// ---------------------------------------------------------------- the panel

void PXDCategorySearchViewController::didSelectedBtnToDoSomethingWithBtn_withCell(
    const std::shared_ptr<ui::Button>& button, PXDCategoryCell& cell) {
  // While the keyboard is up, a tap on the more button just closes it. The button's selection is
  // taken back, because the next tap must arrive with the button freshly selected to pass the test
  // below.
  if (searchTextField_ && searchTextField_->isFirstResponder()) {
    if (button) button->setSelected(false);
    searchTextField_->resignFirstResponder();
    return;
  }
  // The panel opens for a button that is selected, so the selected state has to be set before this
  // method is called.
  if (!button || !button->isSelected() || !tableView_) return;
  // The row is asked from the table at the time of the tap. A cell the table no longer shows has
  // no path, and then nothing opens.
  auto path = tableView_->indexPathForCell(cell);
  if (!path) return;
  openActionPanelForRow(*path);
}

// Stores the choice first and builds the panel after it. The panel's answers carry just a row
// index of the panel, so later steps find the hit through docID_ and singleSelectIndex_, which
// must be set from the same hit.
void PXDCategorySearchViewController::openActionPanelForRow(const ui::IndexPath& indexPath) {
  auto hit = hitAt(indexPath);
  if (!hit) return;
  singleSelectIndex_ = indexPath;
  docID_ = hit->docID();
  setSelDocRelation(hit);
  // The cell is null when the row is not on screen; the panel then gets a null cell and a null
  // button with the same hit.
  auto cell = tableView_ ? std::dynamic_pointer_cast<PXDCategoryCell>(tableView_->cellForRowAtIndexPath(indexPath))
                         : nullptr;
  auto button = cell ? cell->moreButton() : nullptr;
  // A data size of -1 marks a folder; any other size is treated as a file.
  const bool folder = browser::dataSizeOf(hit) == -1;
  auto panel = PXDfileFunctionView::shareManger();
  // The arguments follow the order of the parts in the method's name, so check them against it
  // when changing one. A folder hit passes its real root type and true for isContainFolders; a
  // file hit passes 0 and false there. The count is 1, as the panel serves one hit.
  panel->creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_isContainFiles_documentsCount_isFavorite_LockType_isEnableWaterMark(
      ui::Application::sharedApplication().keyWindow(), hit, button, cell, nullptr, true,
      folder ? searchactions::rootTypeOf(hit) : 0, true, false, folder, false, 1, false, 0,
      PXDData::sharedInstance()->isEnableWaterMark());
  panel->setDelegate(std::make_shared<searchactions::PanelDelegate>(sharedAs<PXDCategorySearchViewController>()));
}

// Looks the row up anew on each call, because searchResult_ may have been emptied or refilled
// since the panel opened. Callers must handle an empty answer, which means the chosen hit is not
// in the list.
std::optional<std::size_t> PXDCategorySearchViewController::chosenHitRow() const {
  return browser::chosenHitRow(searchResult_, docID_, singleSelectIndex_.row());
}

// Returns a shared pointer of its own, so a flow can go on using the record after the list has let
// go of it.
std::shared_ptr<DocRelation> PXDCategorySearchViewController::chosenHit() const {
  const std::optional<std::size_t> row = chosenHitRow();
  return row ? searchResult_[*row] : nullptr;
}

void PXDCategorySearchViewController::didSelectedAtIndexPath_withBtn_lockType(std::int64_t index,
                                                                              const std::shared_ptr<ui::Button>& button,
                                                                              std::uint64_t) {
  const std::optional<std::size_t> row = chosenHitRow();
  if (!row) {
    // The list no longer holds the hit, so the panel is taken away and no action runs on some
    // other row.
    PXDfileFunctionView::shareManger()->removeFunctionView();
    return;
  }
  auto hit = searchResult_[*row];
  setSelDocRelation(hit);
  auto detail = hit->docDetail();
  // The flag is optional; comparing it with true makes an unset flag count as not favourite, like
  // false.
  const bool favorite = detail && detail->isFavorite() == true;
  using browser::EntryAction;
  // The panel index alone does not settle the action: whether the hit is a folder and whether it
  // is a favourite are passed with it. The favourite state is read now, not when the panel opened.
  switch (browser::searchPanelActionFor(index, browser::dataSizeOf(hit) == -1, favorite)) {
    case EntryAction::OpenFolder:
      // The path is built from the row just found, not from singleSelectIndex_. If the hit was
      // chosen in row 3 and the lookup now gives 1, row 1 is opened.
      didSelectTableViewCellInSearchMode_RowAtIndexPath(
          tableView_, ui::IndexPath::indexPathForRow_inSection(static_cast<std::int64_t>(*row), 0));
      return;
    case EntryAction::OpenInOtherApp: openFileWithThirdApp(hit); return;
    case EntryAction::DownloadOne: loadSingleFile(hit); return;
    case EntryAction::ShareLink: showShareFunctionView(); return;
    case EntryAction::InternalLink: copyInternalSharedLink(hit); return;
    case EntryAction::ExternalLink: linkButtonTapped_withDocRelation(button, hit); return;
    case EntryAction::AddFavorite: addFavoriteFileWithDocRelation(hit); return;
    case EntryAction::RemoveFavorite: deleteFavoriteFileWithDocRelation(hit); return;
    case EntryAction::Delete: deleteButtonTapped(hit); return;
    default: return;
  }
}

// ---------------------------------------------------------------- download

bool PXDCategorySearchViewController::takeNoWifiLimit() {
  // Reads the permission and clears it in the same call, so one consent covers one download: after
  // it is set, the first call returns true and the second false.
  const bool allowed = isNoWiFiLimit_;
  isNoWiFiLimit_ = false;
  return allowed;
}

void PXDCategorySearchViewController::transPointViewSelectContinue() {
  cancelBackShadow();
  auto hit = chosenHit();
  if (!hit) return;
  // The permission is needed just when downloads are limited to Wi-Fi, and it must be raised
  // before startSingleDownload() so that it is in place when the download asks for it.
  if (PXDData::sharedInstance()->sWifiOnly()) isNoWiFiLimit_ = true;
  startSingleDownload(hit);
  // The answer was for this download: a hit already in the list made no
  // record, and the next download asks again.
  isNoWiFiLimit_ = false;
}

// ---------------------------------------------------------------- sharing

void PXDCategorySearchViewController::copyInternalSharedLink(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  PXDData::showPreventViewOnMainView();
  if (!accountMayShare()) return;
  openInternalLinkScreenAfterOwnerCheck(docRelation, std::nullopt, std::nullopt);
}

void PXDCategorySearchViewController::linkButtonTapped_withDocRelation(const std::shared_ptr<ui::Button>&,
                                                                       const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  PXDData::showPreventViewOnMainView();
  openExternalLinkScreenWithLinkDetail(docRelation);
}

// ---------------------------------------------------------------- favourites

void PXDCategorySearchViewController::reloadAfterFavoriteChange() {
  // A full reload asks for the row heights again as well, which a tag hit needs: its height
  // depends on the favourite state.
  if (tableView_) tableView_->reloadData();
}

// ---------------------------------------------------------------- delete

void PXDCategorySearchViewController::deleteButtonTapped(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  // The text is made for a list of one entry. The lambda supplies the localized strings, so the
  // shared chain needs no access to PXDData.
  const std::string message = browser::EntryDeleteChain::confirmationMessage(
      {docRelation}, [](const std::string& key) {
        return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
      });
  std::weak_ptr<PXDCategorySearchViewController> weak = sharedAs<PXDCategorySearchViewController>();
  // The question does not carry the hit along. deleteItem() finds it again once the user has
  // confirmed, so an entry that left the list meanwhile is not deleted.
  askCloudDelete(message, [weak] {
    if (auto screen = weak.lock()) screen->deleteItem();
  });
}

void PXDCategorySearchViewController::deleteItem() {
  auto hit = chosenHit();
  if (!hit) return;
  std::weak_ptr<PXDCategorySearchViewController> weak = sharedAs<PXDCategorySearchViewController>();
  // The deletion may end after the screen was closed; the weak pointer then leaves the list alone.
  // Otherwise the list and the table are passed together, since the row count must match
  // searchResult_.
  PXDOneEntryDeleteHost::deleteEntry(hit, [weak](const std::shared_ptr<DocRelation>& deleted) {
    auto screen = weak.lock();
    if (!screen) return;
    browser::removeDeletedHit(screen->searchResult_, screen->tableView_, deleted);
  });
}

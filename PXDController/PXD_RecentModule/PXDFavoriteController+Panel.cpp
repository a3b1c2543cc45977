// The favourites screen's entry panel: opened from a row's or a cell's option
// button for that one favourite (a file's lock state asked meanwhile), and
// the item the user picks handed to its flow. Which item starts what is
// common/browser/EntryActions' favourites table; the lock flows are the base
// list screen's.
#include "PXDController/PXD_RecentModule/PXDFavoriteController.h"

#include "common/browser/BrowserEntries.h"
#include "common/browser/EntryActions.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

namespace favoritepanel {

// The panel's library kind for a favourite: none of the kinds whose items
// the panel restricts.
constexpr std::int64_t kNoLibraryKind = 100;

// How many parts the entry's path splits into at "/" (empty parts count).
std::size_t pathParts(const std::shared_ptr<DocRelation>& entry) {
  auto detail = entry ? entry->docDetail() : nullptr;
  const auto path = detail ? detail->path() : std::nullopt;
  return path ? ns::componentsSeparatedByString(*path, "/").size() : 0;
}

}  // namespace favoritepanel

void PXDFavoriteController::didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                                       PXDCategoryCell& cell) {
  if (!button || !tableView()) return;
  showPanelForEntryAt(tableView()->indexPathForCell(cell), nullptr, cell.sharedAs<PXDCategoryCell>(), nullptr);
}

void PXDFavoriteController::didSelectedBtnToDoSomethingWithBtn_withCollectionViewCell(
    const std::shared_ptr<ui::Button>& button, PXDCollectionViewCell& cell) {
  if (!collectionView()) return;
  showPanelForEntryAt(collectionView()->indexPathForCell(cell), button, nullptr, cell.sharedAs<PXDCollectionViewCell>());
}

// The panel's closing notice: the list row's panel keeps no button, so it
// opens nothing again.
void PXDFavoriteController::didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                                       const std::shared_ptr<PXDCategoryCell>& cell) {
  if (!button || !cell) return;
  didSelectedBtnToDoSomethingWithBtn_withCell(button, *cell);
}

void PXDFavoriteController::showPanelForEntryAt(const std::optional<ui::IndexPath>& indexPath,
                                                const std::shared_ptr<ui::Button>& button,
                                                const std::shared_ptr<PXDCategoryCell>& row,
                                                const std::shared_ptr<PXDCollectionViewCell>& item) {
  if (!indexPath) return;
  auto entry = entryAt(indexPath->row());
  if (!entry) return;
  setSelDocRelation(entry);
  setSingleSelectIndex(*indexPath);
  const std::size_t parts = favoritepanel::pathParts(entry);
  if (parts < 3) return;
  selectedIndexPath() = {*indexPath};
  const std::int64_t size = browser::dataSizeOf(entry);
  if (size != -1) checkDoucumentsLockInfo(entry);
  auto panel = PXDfileFunctionView::shareManger();
  panel->creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_isContainFiles_documentsCount_isFavorite_LockType_isEnableWaterMark(
      ui::Application::sharedApplication().keyWindow(), entry, button, row, item, parts == 3,
      favoritepanel::kNoLibraryKind, false, false, size < 0, false, 1, true, 1,
      PXDData::sharedInstance()->isEnableWaterMark());
  panel->setDelegate(std::static_pointer_cast<PXDfileFunctionViewDelegate>(sharedAs<PXDFavoriteController>()));
}

bool PXDFavoriteController::wantsLockStateFor(const std::shared_ptr<DocRelation>& entry) const {
  // Late for a panel that closed or opened for another favourite meanwhile.
  return PXDfileFunctionView::shareManger()->isExist() && selDocRelation() == entry;
}

void PXDFavoriteController::didSelectedAtIndexPath_withBtn_lockType(std::int64_t index,
                                                                   const std::shared_ptr<ui::Button>& button,
                                                                   std::uint64_t lockType) {
  auto entry = entryAt(singleSelectIndex().row());
  if (!entry) return;
  PXDData::sharedInstance()->setIsNotFileType(false);
  using browser::EntryAction;
  switch (browser::favoritesPanelActionFor(index, browser::dataSizeOf(entry) < 0)) {
    case EntryAction::OpenFolder: openFolderWithDocRelation(entry); return;
    case EntryAction::OpenInOtherApp: openFileWithThirdApp(entry); return;
    case EntryAction::DownloadOne: loadSingleFile(entry); return;
    case EntryAction::ShareLink: showShareFunctionView(); return;
    case EntryAction::InternalLink: setInternalSharedLink(entry); return;
    case EntryAction::ExternalLink: linkButtonTapped_button(entry, button); return;
    case EntryAction::Comment: writeCommentWithDocRelation(entry); return;
    case EntryAction::RemoveFavorite: cancelFavoriteFileWithDocRelation(entry); return;
    case EntryAction::Lock: documentsLockHandle_lockType(entry, lockType); return;
    case EntryAction::CopyOne: copyFileWithDocRelation(entry); return;
    case EntryAction::Tags: addDocumentsTags(); return;
    case EntryAction::Properties: checkDocumentsProperties(); return;
    default: return;
  }
}

void PXDFavoriteController::showHudOn(const std::shared_ptr<ui::View>& view, const std::string& text) {
  auto hud = kit::ProgressHUD::showHUDAddedTo_animated(view, true);
  hud->label()->setText(text);
  hud->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(sharedAs<PXDFavoriteController>()));
  setHud(hud);
}

void PXDFavoriteController::hideHud() {
  if (auto shown = hud()) shown->hide_animated(true);
}

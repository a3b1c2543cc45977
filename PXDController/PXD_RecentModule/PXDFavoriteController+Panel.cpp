// The favourites page's entry panel and what its items start: links, copy
// to another folder, comments, tags, removal, properties and locks. Until
// those are built, the action buttons and the chooser's answers do nothing.
#include "PXDController/PXD_RecentModule/PXDFavoriteController.h"

void PXDFavoriteController::didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                        PXDCategoryCell&) {}

void PXDFavoriteController::didSelectedBtnToDoSomethingWithBtn_withCollectionViewCell(
    const std::shared_ptr<ui::Button>&, PXDCollectionViewCell&) {}

void PXDFavoriteController::didSelectedAtIndexPath_withBtn_lockType(std::int64_t, const std::shared_ptr<ui::Button>&,
                                                                    std::uint64_t) {}

void PXDFavoriteController::didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                        const std::shared_ptr<PXDCategoryCell>&) {}

// Moving is not offered on this page.
void PXDFavoriteController::moveFileToDelegate(const std::string&) {}
void PXDFavoriteController::moveFilesToDelegate(const std::string&) {}

void PXDFavoriteController::copyFileToDelegate(const std::string&) {}
void PXDFavoriteController::copyFilesToDelegate(const std::string&) {}
void PXDFavoriteController::copys() {}
void PXDFavoriteController::showHaveSameNameAlertView() {}
void PXDFavoriteController::secondCopyRequest(const std::string&) {}
void PXDFavoriteController::dismissHudAfterMoveOrCopy() {}

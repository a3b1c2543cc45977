#include "PXDController/PXD_CommomModule/PXDStoreMoveCopyHost.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_DocumentModule/PXDMyHaveSameNameAlertView.h"
#include "common/PXDSingleAlertView.h"
#include "common/chooser/MoveCopyChooser.h"
#include "common/errors/ErrorMapping.h"
#include "newgen/requests/entry/PXDCopyToRequest.h"
#include "newgen/requests/entry/PXDMoveToRequest.h"
#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"
#include "newgen/store/PXDData.h"
#include "common/router/ModuleRouter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

PXDStoreMoveCopyHost::PXDStoreMoveCopyHost(std::shared_ptr<KMCopyRequestDelegate> copyDelegate,
                                           std::shared_ptr<PXDMoveRequestDelegate> moveDelegate)
    : store_(PXDData::sharedInstance()),
      copyDelegate_(std::move(copyDelegate)),
      moveDelegate_(std::move(moveDelegate)) {}

bool PXDStoreMoveCopyHost::isMoveNotCopy() const { return store_->isMoveNotCopy(); }
void PXDStoreMoveCopyHost::setIsMoveNotCopy(bool move) { store_->setIsMoveNotCopy(move); }
void PXDStoreMoveCopyHost::setIsSingleMove(bool single) { store_->setIsSingleMove(single); }
void PXDStoreMoveCopyHost::setFilesWhichMoveArr(ns::Array ids) { store_->setFilesWhichMoveArr(std::move(ids)); }
std::string PXDStoreMoveCopyHost::moveDocID() const { return store_->moveDocID().value_or(""); }
void PXDStoreMoveCopyHost::setMoveDocID(const std::string& id) { store_->setMoveDocID(id); }
std::string PXDStoreMoveCopyHost::parentDocName() const { return store_->parentDocName().value_or(""); }
void PXDStoreMoveCopyHost::setParentDocName(const std::string& name) { store_->setParentDocName(name); }
std::string PXDStoreMoveCopyHost::currentParentName() const { return store_->currentParentName().value_or(""); }
void PXDStoreMoveCopyHost::setCurrentParentName(const std::string& id) { store_->setCurrentParentName(id); }
std::string PXDStoreMoveCopyHost::parentDocID() const { return store_->parentDocID().value_or(""); }
void PXDStoreMoveCopyHost::setParentDocID(const std::string& id) { store_->setParentDocID(id); }
std::string PXDStoreMoveCopyHost::destFolderName() const { return store_->destFolderName().value_or(""); }
void PXDStoreMoveCopyHost::setIsNotFileType(bool folder) { store_->setIsNotFileType(folder); }

void PXDStoreMoveCopyHost::presetKeepBoth() {
  store_->setIsSelectRemember(true);
  store_->setIsSelectRememberForFolder(true);
  store_->setChooseAlertStatus(1);
  store_->setChooseAlertStatusForFolder(1);
}

void PXDStoreMoveCopyHost::clearOperationNotices() {
  for (auto clear : {&PXDData::setNotWarnFileNotExist, &PXDData::setNotWarnFolderNotExist,
                     &PXDData::setNotWarnNoRightMove, &PXDData::setNotWarnFolderNoRightMove,
                     &PXDData::setNotWarnPathNotExist, &PXDData::setNotWarnPathForFolderNotExist,
                     &PXDData::setNotWarnNotCreateAuthorization, &PXDData::setNotWarnDestinationFileLocked,
                     &PXDData::setNotWarnSourceFileLocked, &PXDData::setNotWarnSameNameNoChangeAuthorization,
                     &PXDData::setNotWarnSameNameNoChangeAuthorizationForFolder,
                     &PXDData::setNotWarnDifferentTypeSameNameAuthorization,
                     &PXDData::setNotWarnFolderWithDifferentTypeSameNameAuthorization, &PXDData::setNotWarnIsLocked,
                     &PXDData::setNoEnoughSecurityForFile, &PXDData::setNoEnoughSecurityForFolder,
                     &PXDData::setNotWarnNoSpaceWhenReplace, &PXDData::setNotWarnNoSpaceWhenMerge,
                     &PXDData::setNotWarnNoSpace, &PXDData::setIsSelectRemember,
                     &PXDData::setIsSelectRememberForFolder, &PXDData::setAppearSameFileNoChangeException,
                     &PXDData::setAppearDifferentTypeSameNameException})
    ((*store_).*clear)(false);
}

bool PXDStoreMoveCopyHost::isMoveSelectOptionBlock() const { return store_->isMoveSelectOptionBlock(); }
void PXDStoreMoveCopyHost::setIsMoveSelectOptionBlock(bool ticked) { store_->setIsMoveSelectOptionBlock(ticked); }
bool PXDStoreMoveCopyHost::isMoveContinueCurrentDeleteBlock() const { return store_->isMoveContinueCurrentDeleteBlock(); }
void PXDStoreMoveCopyHost::setIsMoveContinueCurrentDeleteBlock(bool proceed) {
  store_->setIsMoveContinueCurrentDeleteBlock(proceed);
}
void PXDStoreMoveCopyHost::setDoingReplaceOrMerge(bool doing) { store_->setDoingReplaceOrMerge(doing); }
bool PXDStoreMoveCopyHost::isIPDisabled() const { return store_->isIPDisabled(); }
bool PXDStoreMoveCopyHost::isSignedIn() const { return store_->sFlagIsLogin() && !store_->isIPDisabled(); }
void PXDStoreMoveCopyHost::setIsDeleting(bool deleting) { store_->setIsDeleting(deleting); }

std::string PXDStoreMoveCopyHost::localize(const std::string& key) const { return pxdscreen::localized(key); }

std::optional<std::int64_t> PXDStoreMoveCopyHost::createRightResult(const std::string& destination, bool move) {
  auto check = PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
      destination, 8, std::string(move ? "move" : "copy"), nullptr);
  const std::optional<ns::Value> answer = check->sendRequestNativeSyncResult();
  if (!answer || !answer->isDictionary() || !answer->dictionary().contains("result")) return std::nullopt;
  return answer->dictionary().get("result").integerValue();
}

void PXDStoreMoveCopyHost::showRefusal(const std::string& message, std::function<void()> ok) {
  auto alerts = PXDSingleAlertView::sharedAlertView();
  // Replaced by a later alert before "好": the operation still ends (overlay and shield go).
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block_replaced(
      localize("提示"), message, localize("好"), std::nullopt,
      [ok](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        if (index == 0) ok();
      },
      ok);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

void PXDStoreMoveCopyHost::sendPlacement(bool move, const std::string& ondup, const std::string& handleType,
                                         PlacementAnswer answered) {
  std::shared_ptr<PXDEntryPlacementRequest> request;
  if (move) {
    auto mover = PXDMoveToRequest::initWithGNS_destparent(moveDocID(), parentDocID());
    mover->setMoveFailedDelegate(moveDelegate_);
    request = mover;
  } else {
    auto copier = PXDCopyToRequest::initWithGNS_destparent(moveDocID(), parentDocID());
    copier->setCoDelegate(copyDelegate_);
    request = copier;
  }
  const ns::URLRequest built = request->sendRequestNativeSyncWithOndup(ondup);
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, handleType, std::nullopt,
      [request, answered](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const bool succeeded = PXDRequestOutcome{data, response, error}.isSuccess();
        answered(succeeded, [request, data, response, error](const std::string& name) {
          return request->checkDataException_withResponse_withError_withName(data, response, error, name);
        });
      });
}

void PXDStoreMoveCopyHost::presentChooserOver(const std::shared_ptr<ui::ViewController>& screen) {
  auto chooser = ModuleRouter::sharedInstance().Action_PXDDestinationNavigationController(
      ns::Value(ns::Dictionary{{"delegate", ns::Value(std::static_pointer_cast<ns::Object>(screen))}}));
  if (auto stack = std::dynamic_pointer_cast<MoveCopyChooserStack>(chooser)) stack->presentOver(screen);
}

void PXDStoreMoveCopyHost::showSameNameDialog(const std::shared_ptr<ui::ViewController>& screen,
                                              const std::shared_ptr<PXDmyHaveSameNameAlertViewDelegate>& delegate) {
  ns::DispatchQueue::main()->async([screen, delegate] {
    auto dialog = PXDMyHaveSameNameAlertView::sharedAlertView();
    std::shared_ptr<ui::View> host = ui::Application::sharedApplication().keyWindow();
    if (!host && screen) host = screen->view();
    dialog->createMyHaveSameNameAlertView_withDocName(host, PXDData::sharedInstance()->parentDocName().value_or(""));
    dialog->setDelegate(delegate);
  });
}

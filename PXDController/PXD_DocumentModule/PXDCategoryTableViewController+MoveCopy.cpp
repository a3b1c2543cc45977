// The folder screen's move and copy: the four starts, the chooser's answers,
// the passes, the re-sends and the end, carried out by the shared move and
// copy logic on the screen's side (its store fields, overlay, shield, the
// chooser, the dialogs and the requests).
#include <algorithm>

#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/AppServices.h"
#include "common/PXDMyDefineAlertView.h"
#include "common/PXDSingleAlertView.h"
#include "common/browser/EntryMoveCopy.h"
#include "common/errors/ErrorMapping.h"
#include "common/model/FolderStructEntities.h"
#include "common/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "newgen/requests/entry/PXDCopyToRequest.h"
#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

namespace foldermovecopy {

// The documents tab's stack: the main interface's first tab, else the
// screen's own stack.
std::shared_ptr<ui::NavigationController> documentsStack(const PXDCategoryTableViewController& screen) {
  auto services = AppServices::current();
  auto split = std::dynamic_pointer_cast<openSplitViewController>(services ? services->main() : nullptr);
  if (split && !split->viewControllers().empty()) {
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(split->viewControllers().front())) {
      const auto children = tabs->viewControllers();
      if (!children.empty())
        if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(children.front())) return stack;
    }
  }
  return screen.navigationController();
}

}  // namespace foldermovecopy

// The screen and the new store, as the move and copy logic sees them.
class PXDCategoryMoveCopyHost : public browser::MoveCopyHost {
 public:
  explicit PXDCategoryMoveCopyHost(std::shared_ptr<PXDCategoryTableViewController> screen)
      : screen_(std::move(screen)), store_(PXDData::sharedInstance()) {}

  bool isMoveNotCopy() const override { return store_->isMoveNotCopy(); }
  void setIsMoveNotCopy(bool move) override { store_->setIsMoveNotCopy(move); }
  void setIsSingleMove(bool single) override { store_->setIsSingleMove(single); }
  void setFilesWhichMoveArr(ns::Array ids) override { store_->setFilesWhichMoveArr(std::move(ids)); }
  std::string moveDocID() const override { return store_->moveDocID().value_or(""); }
  void setMoveDocID(const std::string& id) override { store_->setMoveDocID(id); }
  std::string parentDocName() const override { return store_->parentDocName().value_or(""); }
  void setParentDocName(const std::string& name) override { store_->setParentDocName(name); }
  std::string currentParentName() const override { return store_->currentParentName().value_or(""); }
  void setCurrentParentName(const std::string& id) override { store_->setCurrentParentName(id); }
  std::string parentDocID() const override { return store_->parentDocID().value_or(""); }
  void setParentDocID(const std::string& id) override { store_->setParentDocID(id); }
  std::string destFolderName() const override { return store_->destFolderName().value_or(""); }
  void setIsNotFileType(bool folder) override { store_->setIsNotFileType(folder); }
  void presetKeepBoth() override {
    store_->setIsSelectRemember(true);
    store_->setIsSelectRememberForFolder(true);
    store_->setChooseAlertStatus(1);
    store_->setChooseAlertStatusForFolder(1);
  }
  void clearOperationNotices() override {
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
  bool isMoveSelectOptionBlock() const override { return store_->isMoveSelectOptionBlock(); }
  void setIsMoveSelectOptionBlock(bool ticked) override { store_->setIsMoveSelectOptionBlock(ticked); }
  bool isMoveContinueCurrentDeleteBlock() const override { return store_->isMoveContinueCurrentDeleteBlock(); }
  void setIsMoveContinueCurrentDeleteBlock(bool proceed) override {
    store_->setIsMoveContinueCurrentDeleteBlock(proceed);
  }
  void setDoingReplaceOrMerge(bool doing) override { store_->setDoingReplaceOrMerge(doing); }
  bool isIPDisabled() const override { return store_->isIPDisabled(); }
  bool isSignedIn() const override { return store_->sFlagIsLogin() && !store_->isIPDisabled(); }
  void setIsDeleting(bool deleting) override { store_->setIsDeleting(deleting); }

  ns::Array moveSelectArr() const override { return screen_->moveSelectArr(); }
  void setMoveSelectArr(ns::Array items) override { screen_->setMoveSelectArr(std::move(items)); }
  int reachability() const override { return PXDCategoryTableViewController::currentReachability(); }
  void showNoNetworkToast() override { PXDCategoryTableViewController::showNoNetworkToast(); }
  // The screen's state is the main queue's: the passes hand the mark over.
  void markListingStale() override {
    if (ns::isMainThread()) {
      screen_->isNotRefresh_ = false;
      return;
    }
    ns::DispatchQueue::main()->async([screen = screen_] { screen->isNotRefresh_ = false; });
  }
  void showOverlay(const std::string& text) override {
    if (ns::isMainThread()) {
      screen_->makeHud(text);
      return;
    }
    ns::DispatchQueue::main()->async([screen = screen_, text] { screen->makeHud(text); });
  }
  void hideOverlay() override { screen_->hudDismiss(); }
  void raiseShield() override { screen_->raiseClearView(); }
  void dropShield() override { screen_->dropClearView(); }
  void leaveMultiSelect() override {
    ns::DispatchQueue::main()->async([screen = screen_] {
      screen->setIsMultiSelectMode(false);
      screen->setNavigationTitle();
    });
  }
  void presentChooser() override {
    auto chooser = ModuleRouter::sharedInstance().Action_PXDDestinationNavigationController(
        ns::Value(ns::Dictionary{{"delegate", ns::Value(std::static_pointer_cast<ns::Object>(screen_))}}));
    if (!chooser) return;
    chooser->setModalPresentationStyle(ui::isPad() ? ui::ModalPresentationStyle::FormSheet
                                                   : ui::ModalPresentationStyle::FullScreen);
    screen_->presentViewController_animated_completion(chooser, true, nullptr);
    chooser->setPreferredContentSize({400, 500});
  }
  void refreshFromServer() override { screen_->downRefresh(); }
  void addDocidToArrayAfterMoveOrCopy(const std::string& destination) override {
    screen_->addDocidToArrayAfterMoveOrCopy(destination);
  }
  std::string localize(const std::string& key) const override { return pxddocument::localized(key); }

  std::optional<std::int64_t> createRightResult(const std::string& destination, bool move) override {
    auto check = PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
        destination, 8, std::string(move ? "move" : "copy"), nullptr);
    const std::optional<ns::Value> answer = check->sendRequestNativeSyncResult();
    if (!answer || !answer->isDictionary() || !answer->dictionary().contains("result")) return std::nullopt;
    return answer->dictionary().get("result").integerValue();
  }
  void showRefusal(const std::string& message, std::function<void()> ok) override {
    auto alerts = PXDSingleAlertView::sharedAlertView();
    // Replaced by a later alert before "好": the operation still ends (overlay and shield go).
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block_replaced(
        pxddocument::localized("提示"), message, pxddocument::localized("好"), std::nullopt,
        [ok](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          if (index == 0) ok();
        },
        ok);
    ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
  }
  std::optional<bool> folderHoldsLocks(const std::string& folderID) override {
    return PXDCategoryTableViewController::folderLockState(folderID);
  }
  void askSingleLockedMove(const std::string& message, std::function<void()> proceed) override {
    auto alerts = PXDSingleAlertView::sharedAlertView();
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        pxddocument::localized("提示"), message, pxddocument::localized("取消"), pxddocument::localized("确定"),
        [proceed](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          if (index == 1) proceed();
        });
    alerts->show();
  }
  void askLockedMoveInPass(const std::string& message, std::function<void(bool ticked, bool proceed)> answer) override {
    PXDCategoryTableViewController::askLockedFolderQuestion(message, std::move(answer));
  }
  void showHaveSameNameAlertView() override { screen_->showHaveSameNameAlertView(); }
  void sendPlacement(bool move, const std::string& ondup, const std::string& handleType,
                     PlacementAnswer answered) override {
    std::shared_ptr<PXDEntryPlacementRequest> request;
    if (move) {
      auto mover = PXDMoveToRequest::initWithGNS_destparent(moveDocID(), parentDocID());
      mover->setMoveFailedDelegate(screen_);
      request = mover;
    } else {
      auto copier = PXDCopyToRequest::initWithGNS_destparent(moveDocID(), parentDocID());
      copier->setCoDelegate(screen_);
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

 private:
  std::shared_ptr<PXDCategoryTableViewController> screen_;
  std::shared_ptr<PXDData> store_;
};

namespace foldermovecopy {
std::shared_ptr<browser::MoveCopyHost> hostOf(PXDCategoryTableViewController& screen) {
  return std::make_shared<PXDCategoryMoveCopyHost>(screen.sharedAs<PXDCategoryTableViewController>());
}
}  // namespace foldermovecopy

// ---------------------------------------------------------------- the starts

void PXDCategoryTableViewController::moveFileAndFolderToDestination() {
  if (selectedIndexPath_.empty()) return;
  browser::EntryMoveCopy::startSingle(foldermovecopy::hostOf(*this),
                                      getDocRelationFromFetchedResultsArray(selectedIndexPath_.front()), true);
}

void PXDCategoryTableViewController::copyFileAndFolderToDestination() {
  if (selectedIndexPath_.empty()) return;
  browser::EntryMoveCopy::startSingle(foldermovecopy::hostOf(*this),
                                      getDocRelationFromFetchedResultsArray(selectedIndexPath_.front()), false);
}

void PXDCategoryTableViewController::moveButtonItemTapped() {
  browser::EntryMoveCopy::startSelection(foldermovecopy::hostOf(*this), selectedEntries(), true);
}

void PXDCategoryTableViewController::copyButtonItemTapped() {
  browser::EntryMoveCopy::startSelection(foldermovecopy::hostOf(*this), selectedEntries(), false);
}

void PXDCategoryTableViewController::showDestinationView(const std::shared_ptr<ns::Object>&) {
  browser::EntryMoveCopy::showDestinationView(foldermovecopy::hostOf(*this), selectedEntries());
}

// ---------------------------------------------------------------- the chooser's answers

void PXDCategoryTableViewController::moveFileToDelegate(const std::string& destination) {
  browser::EntryMoveCopy::fileChosen(foldermovecopy::hostOf(*this), destination, true);
}

void PXDCategoryTableViewController::copyFileToDelegate(const std::string& destination) {
  browser::EntryMoveCopy::fileChosen(foldermovecopy::hostOf(*this), destination, false);
}

void PXDCategoryTableViewController::moveFilesToDelegate(const std::string& destination) {
  browser::EntryMoveCopy::filesChosen(foldermovecopy::hostOf(*this), destination, true);
}

void PXDCategoryTableViewController::copyFilesToDelegate(const std::string& destination) {
  browser::EntryMoveCopy::filesChosen(foldermovecopy::hostOf(*this), destination, false);
}

// ---------------------------------------------------------------- passes, re-sends, the dialog and the end

void PXDCategoryTableViewController::moves() { browser::EntryMoveCopy::pass(foldermovecopy::hostOf(*this), true); }

void PXDCategoryTableViewController::copys() { browser::EntryMoveCopy::pass(foldermovecopy::hostOf(*this), false); }

void PXDCategoryTableViewController::secondRequest(const std::string& ondup) {
  browser::EntryMoveCopy::resend(foldermovecopy::hostOf(*this), true, ondup);
}

void PXDCategoryTableViewController::secondCopyRequest(const std::string& ondup) {
  browser::EntryMoveCopy::resend(foldermovecopy::hostOf(*this), false, ondup);
}

void PXDCategoryTableViewController::showHaveSameNameAlertView() {
  auto self = sharedAs<PXDCategoryTableViewController>();
  ns::DispatchQueue::main()->async([self] {
    auto dialog = PXDMyHaveSameNameAlertView::sharedAlertView();
    std::shared_ptr<ui::View> host = ui::Application::sharedApplication().keyWindow();
    if (!host) host = self->view();
    dialog->createMyHaveSameNameAlertView_withDocName(host, PXDData::sharedInstance()->parentDocName().value_or(""));
    dialog->setDelegate(self);
  });
}

void PXDCategoryTableViewController::dismissHudAfterMoveOrCopy() {
  browser::EntryMoveCopy::dismiss(foldermovecopy::hostOf(*this));
}

void PXDCategoryTableViewController::addDocidToArrayAfterMoveOrCopy(const std::string& folderID) {
  if (parentDoc_ && parentDoc_->docID() == std::optional<std::string>(folderID)) return;
  auto stack = foldermovecopy::documentsStack(*this);
  if (!stack) return;
  auto store = PXDData::sharedInstance();
  for (const auto& screen : stack->viewControllers()) {
    auto folder = std::dynamic_pointer_cast<PXDCategoryTableViewController>(screen);
    auto doc = folder ? folder->parentDoc() : nullptr;
    if (!doc || doc->docID() != std::optional<std::string>(folderID)) continue;
    ns::Array marked = store->viewShouldUpdateWithNetArr();
    if (std::find(marked.begin(), marked.end(), ns::Value(folderID)) != marked.end()) continue;
    marked.push_back(folderID);
    store->setViewShouldUpdateWithNetArr(std::move(marked));
  }
}

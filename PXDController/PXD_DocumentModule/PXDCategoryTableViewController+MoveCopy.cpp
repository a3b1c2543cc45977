// The folder screen's move and copy: the four starts, the chooser's answers,
// the passes, the re-sends and the end, carried out by the shared move and
// copy logic on the screen's side (its store fields, overlay, shield, the
// chooser, the dialogs and the requests).
#include <algorithm>

#include "PXDController/PXD_CommomModule/PXDStoreMoveCopyHost.h"
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/AppServices.h"
#include "common/views/PXDMyDefineAlertView.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/browser/EntryMoveCopy.h"
#include "common/model/FolderStructEntities.h"
#include "common/views/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/TabBarController.h"

namespace foldermovecopy {

// The documents tab's stack: the main interface's first tab, else the
// screen's own stack.
std::shared_ptr<ui::NavigationController> documentsStack(const PXDCategoryTableViewController& screen) {
  // Each step can fail: no services, a main interface that is not a split view, a first child that
  // is not a tab bar, no tabs, or a first tab without a navigation stack. Any of these falls
  // through to the screen's own stack, which may itself be null, so callers check the result.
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

// The screen on the new store's side of the move and copy logic.
class PXDCategoryMoveCopyHost : public PXDStoreMoveCopyHost {
 public:
  // The base takes the screen in two roles, hence the two copies. Bases are initialised before
  // members, so moving the pointer into screen_ comes last. The host owns the screen strongly: a
  // pass still running keeps it alive after the user has left.
  explicit PXDCategoryMoveCopyHost(std::shared_ptr<PXDCategoryTableViewController> screen)
      : PXDStoreMoveCopyHost(screen, screen), screen_(std::move(screen)) {}

  ns::Array moveSelectArr() const override { return screen_->moveSelectArr(); }
  void setMoveSelectArr(ns::Array items) override { screen_->setMoveSelectArr(std::move(items)); }
  int reachability() const override { return PXDCategoryTableViewController::currentReachability(); }
  void showNoNetworkToast() override { PXDCategoryTableViewController::showNoNetworkToast(); }
  // The screen's state is the main queue's: the passes hand the mark over.
  void markListingStale() override {
    // The flag is a negative one, so false is what marks the listing as stale. On the main thread
    // it is set at once, and code that follows directly already sees it.
    if (ns::isMainThread()) {
      screen_->isNotRefresh_ = false;
      return;
    }
    ns::DispatchQueue::main()->async([screen = screen_] { screen->isNotRefresh_ = false; });
  }
  void showOverlay(const std::string& text) override {
    // Shown directly on the main thread, queued from any other. The queued block copies the text,
    // because the caller's reference may be gone by the time it runs.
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
    // Queued even from the main thread, so the mode changes only after the current main-queue work
    // is finished. The title is set after the mode is off.
    ns::DispatchQueue::main()->async([screen = screen_] {
      screen->setIsMultiSelectMode(false);
      screen->setNavigationTitle();
    });
  }
  void presentChooser() override { PXDStoreMoveCopyHost::presentChooserOver(screen_); }
  void refreshFromServer() override { screen_->downRefreshAfterMoveOrCopy(); }
  void addDocidToArrayAfterMoveOrCopy(const std::string& destination) override {
    screen_->addDocidToArrayAfterMoveOrCopy(destination);
  }

  // Three answers are possible: locked, not locked, or empty when there is no answer. Empty must
  // not be read as false, so the value is passed on untouched.
  std::optional<bool> folderHoldsLocks(const std::string& folderID) override {
    return PXDCategoryTableViewController::folderLockState(folderID);
  }
  void askSingleLockedMove(const std::string& message, std::function<void()> proceed) override {
    auto alerts = PXDSingleAlertView::sharedAlertView();
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        pxddocument::localized("提示"), message, pxddocument::localized("取消"), pxddocument::localized("确定"),
        [proceed](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          // Index 1 is the confirm button. On any other index nothing is called, and the move does
          // not go ahead.
          if (index == 1) proceed();
        });
    alerts->show();
  }
  // Unlike the single question, this one always takes an answer object with two parts, the tick
  // and the choice to proceed, so a pass can be told about a refusal as well.
  void askLockedMoveInPass(const std::string& message, std::function<void(bool ticked, bool proceed)> answer) override {
    PXDCategoryTableViewController::askLockedFolderQuestion(message, std::move(answer));
  }
  void showHaveSameNameAlertView() override { screen_->showHaveSameNameAlertView(); }

 private:
  std::shared_ptr<PXDCategoryTableViewController> screen_;
};

namespace foldermovecopy {
// A fresh host is made for each step, so nothing stored in a host alone reaches the next one. What
// must last from the start to the chooser's answer and the passes has to live on the screen, as
// moveSelectArr does.
std::shared_ptr<browser::MoveCopyHost> hostOf(PXDCategoryTableViewController& screen) {
  return std::make_shared<PXDCategoryMoveCopyHost>(screen.sharedAs<PXDCategoryTableViewController>());
}
}  // namespace foldermovecopy

// ---------------------------------------------------------------- the starts

void PXDCategoryTableViewController::moveFileAndFolderToDestination() {
  // The single starts act on the first selected entry only and do nothing without one. The last
  // argument tells the shared logic which action to carry out: true for a move, false for a copy,
  // as in the other calls below.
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
  // The whole selection is handed over, an empty one included, so that case is left to the shared
  // logic.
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
  // Called when the chooser returns a folder. Only the destination comes with it; the entries were
  // settled at the start, and the new host gives access to them through the screen.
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

// Sends the move again with the given way of handling a name that is already taken. The value is
// passed through unread, and the copy twin below differs only in the flag.
void PXDCategoryTableViewController::secondRequest(const std::string& ondup) {
  browser::EntryMoveCopy::resend(foldermovecopy::hostOf(*this), true, ondup);
}

void PXDCategoryTableViewController::secondCopyRequest(const std::string& ondup) {
  browser::EntryMoveCopy::resend(foldermovecopy::hostOf(*this), false, ondup);
}

void PXDCategoryTableViewController::showHaveSameNameAlertView() {
  // The screen is passed twice because it fills two roles for the dialog, as it does in the host's
  // constructor.
  auto self = sharedAs<PXDCategoryTableViewController>();
  PXDStoreMoveCopyHost::showSameNameDialog(self, self);
}

void PXDCategoryTableViewController::dismissHudAfterMoveOrCopy() {
  browser::EntryMoveCopy::dismiss(foldermovecopy::hostOf(*this));
}

void PXDCategoryTableViewController::addDocidToArrayAfterMoveOrCopy(const std::string& folderID) {
  // The folder on show needs no mark when it is the destination itself. Copying into B while
  // standing in B returns here; moving from A to B goes on. A parent without an identifier never
  // matches.
  if (parentDoc_ && parentDoc_->docID() == std::optional<std::string>(folderID)) return;
  auto stack = foldermovecopy::documentsStack(*this);
  if (!stack) return;
  // Only the folder screens on the stack are gathered, each by its parent entry. That entry can be
  // null for a screen without a parent, and it is passed on as it is.
  std::vector<std::shared_ptr<DocRelation>> shown;
  for (const auto& screen : stack->viewControllers())
    if (auto folder = std::dynamic_pointer_cast<PXDCategoryTableViewController>(screen)) shown.push_back(folder->parentDoc());
  browser::EntryMoveCopy::markDestinationScreens(*PXDData::sharedInstance(), shown, folderID);
}

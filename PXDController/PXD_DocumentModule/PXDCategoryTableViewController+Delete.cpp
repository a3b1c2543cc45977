// The folder screen's delete: the confirmation, and the screen's side of the
// shared delete chain (its store fields, overlay, shield, lock question and
// requests).
#include <algorithm>

#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/AppServices.h"
#include "common/views/PXDMyDefineAlertView.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/ChainDeleteSend.h"
#include "common/browser/EntryDeleteChain.h"
#include "common/browser/TouchShield.h"
#include "common/browser/StoreDeleteFields.h"
#include "common/errors/TextPlaceholders.h"
#include "common/errors/ErrorMapping.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "newgen/requests/entry/PXDDeleteRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace folderdelete {

int currentReachability() {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}

// The window's root screen, over which the touch shield lies.

std::shared_ptr<ui::View> firstWindow() {
  // The first window in the list is preferred; the key window is asked for only when the list is
  // empty.
  auto windows = ui::Application::sharedApplication().windows();
  if (!windows.empty()) return windows.front();
  return ui::Application::sharedApplication().keyWindow();
}

}  // namespace folderdelete

// The screen and the new store, as the delete chain sees them.
class PXDCategoryDeleteHost : public browser::StoreDeleteFields {
 public:
  // The methods below build a new host whenever they enter the chain, so a value kept in the host
  // would be lost by the next step. Progress belongs in the store fields of the base class or on
  // the screen. The host owns a share of the screen, so the screen lives at least as long as the
  // chain holds the host.
  explicit PXDCategoryDeleteHost(std::shared_ptr<PXDCategoryTableViewController> screen)
      : StoreDeleteFields(PXDData::sharedInstance()), screen_(std::move(screen)) {}

  int reachability() const override { return PXDCategoryTableViewController::currentReachability(); }
  void showNoNetworkToast() override { PXDCategoryTableViewController::showNoNetworkToast(); }
  void raiseShield() override { screen_->raiseClearView(); }
  void dropShield() override { screen_->dropClearView(); }
  void leaveMultiSelect() override {
    screen_->setIsMultiSelectMode(false);
    screen_->setNavigationTitle();
  }
  // isNotRefresh_ goes false together with the overlay; reloadCurrentViewWithRequestData sets it
  // back to true when a listing ends.
  void showDeleteOverlay() override {
    screen_->makeHud(pxddocument::localized("正在删除..."));
    screen_->isNotRefresh_ = false;
  }
  void hideOverlay() override { screen_->hudDismiss(); }
  // downRefreshTriggered ignores its argument, so nullptr is enough for a refresh that no control
  // started.
  void refreshFromServer() override { screen_->downRefreshTriggered(nullptr); }

  // The result has three cases, and a caller has to handle the empty optional as well as yes and
  // no.
  std::optional<bool> folderHoldsLocks(const std::shared_ptr<DocRelation>& folder) override {
    return PXDCategoryTableViewController::folderLockState(folder->docID().value_or(""));
  }
  void askAboutLockedFolder(const std::shared_ptr<DocRelation>& folder,
                            std::function<void(bool ticked, bool proceed)> answer) override {
    // The text is looked up with its %@ still in place and the folder name is filled in
    // afterwards. Filling it in first would change the lookup key with each folder name, and no
    // translation would be found.
    PXDCategoryTableViewController::askLockedFolderQuestion(
        fillTextPlaceholders(
            pxddocument::localized(
                "您确定要删除文件夹\"%@\"吗？该文件夹下的某些子文件已被锁定，这些文件无法被删除，所在路径将保留"),
            {browser::nameOf(folder)}),
        std::move(answer));
  }
  // Builds the request for one entry and hands it to the shared sender together with the chain's
  // answer callback. Whether this is a multiple delete is read from the screen at the moment of
  // sending, so deleteButtonItemTapped must have set isSelectedMultiple_ before the chain starts.
  void sendDelete(const std::shared_ptr<DocRelation>& entry, DeleteAnswer answered) override {
    auto request = PXDDeleteRequest::initWithGNS(entry->docID().value_or(""));
    request->setName(browser::nameOf(entry));
    request->setIsMultiDeleteFlag(screen_->isSelectedMultiple_);
    // One entry: the chain takes its own step after a failure; a delegate would add a second.
    if (screen_->isSelectedMultiple_) request->setDeleteFailedDelegate(screen_);
    // The closure copies the screen pointer and does not touch the host, so it still works if the
    // host is gone when it is called. Posting to the main queue lets the sender's call return
    // before the next step begins, even when that call is already on the main thread.
    browser::sendChainDelete(request, entry, std::move(answered), [screen = screen_] {
      ns::DispatchQueue::main()->async([screen] { screen->deleteItemOneByOne(); });
    });
  }

 private:
  std::shared_ptr<PXDCategoryTableViewController> screen_;
};

int PXDCategoryTableViewController::currentReachability() { return folderdelete::currentReachability(); }

void PXDCategoryTableViewController::showNoNetworkToast() {
  PXDData::sharedInstance()->createMyDefineViewWithTitle_image(pxddocument::localized("网络连接失败"), "哭脸");
}

// The question with its "the same for all later ones" box, over the first window.
void PXDCategoryTableViewController::askLockedFolderQuestion(const std::string& message,
                                                             std::function<void(bool ticked, bool proceed)> answer) {
  // The alert is a shared object, so its texts and block are set anew for this question before it
  // is shown.
  auto alert = PXDMyDefineAlertView::sharedAlertView();
  alert->createAlertSuperview_Title_message_optionsButtonTitle_otherButtonTitle_block(
      folderdelete::firstWindow(), pxddocument::localized("提示"), message,
      {pxddocument::localized("之后所有的相同操作执行此操作")},
      {pxddocument::localized("取消"), pxddocument::localized("确定")},
      [answer](const std::shared_ptr<ui::View>&, bool isSelect, std::int64_t optionIndex, std::int64_t buttonIndex) {
        // Just one box is offered, so its index is 0, and button 1 is the second title, the
        // confirming one. The two facts are independent: ticking the box and then cancelling
        // answers (true, false), while confirming without the tick answers (false, true).
        answer(isSelect && optionIndex == 0, buttonIndex == 1);
      });
  alert->show();
}

// Turns the selected index paths into entries, in selection order. A path that no longer leads to
// an entry is skipped, so three paths with one stale give two entries, and an empty selection
// gives an empty list.
std::vector<std::shared_ptr<DocRelation>> PXDCategoryTableViewController::selectedEntries() const {
  std::vector<std::shared_ptr<DocRelation>> entries;
  for (const ui::IndexPath& path : selectedIndexPath_)
    if (auto entry = getDocRelationFromFetchedResultsArray(path)) entries.push_back(entry);
  return entries;
}

void PXDCategoryTableViewController::raiseClearView() { clearView_.raise(); }

void PXDCategoryTableViewController::dropClearView() { clearView_.drop(); }

// ---------------------------------------------------------------- delete

void PXDCategoryTableViewController::deleteButtonItemTapped() {
  // Anything but exactly one path counts as multiple: 1 gives false, 3 gives true, and 0 gives
  // true as well. It is set before the question is asked because the later steps of the chain read
  // it.
  isSelectedMultiple_ = selectedIndexPath_.size() != 1;
  const std::string message = browser::EntryDeleteChain::confirmationMessage(
      selectedEntries(), [](const std::string& key) { return pxddocument::localized(key); });
  auto self = sharedAs<PXDCategoryTableViewController>();
  // The callback holds the screen, so the screen is still there when the question is answered. It
  // does not carry the entries: multiDelete_Progress reads the selection again, so what counts is
  // the selection at the time of the answer.
  askCloudDelete(message, [self] { self->multiDelete_Progress(); });
}

void PXDCategoryTableViewController::multiDelete_Progress() {
  browser::EntryDeleteChain::start(std::make_shared<PXDCategoryDeleteHost>(sharedAs<PXDCategoryTableViewController>()),
                                   selectedEntries(), isSelectedMultiple_);
}

void PXDCategoryTableViewController::deleteItems() {
  browser::EntryDeleteChain::prepare(
      std::make_shared<PXDCategoryDeleteHost>(sharedAs<PXDCategoryTableViewController>()), selectedEntries(),
      isSelectedMultiple_);
}

// May be called from any thread: off the main thread it posts itself to the main queue and
// returns, so the chain's step runs on the main thread. No entries are passed here, unlike in
// start and prepare, so the step depends on what the chain has already stored.
void PXDCategoryTableViewController::deleteItemOneByOne() {
  auto self = sharedAs<PXDCategoryTableViewController>();
  if (!ns::isMainThread()) {
    ns::DispatchQueue::main()->async([self] { self->deleteItemOneByOne(); });
    return;
  }
  browser::EntryDeleteChain::step(std::make_shared<PXDCategoryDeleteHost>(self), isSelectedMultiple_);
}

// Finishes the chain only for an empty array; with anything still in it the call does nothing.
void PXDCategoryTableViewController::deleteFinishHandle(const ns::Array& array) {
  if (!array.empty()) return;
  browser::EntryDeleteChain::finish(std::make_shared<PXDCategoryDeleteHost>(sharedAs<PXDCategoryTableViewController>()));
}

void PXDCategoryTableViewController::hudWasHidden(kit::ProgressHUD&) {}

// The old browser's move and copy: the four starts, the chooser's answers,
// the passes, the re-sends and the end, carried out by the shared move and
// copy logic on the old store's side (its fields, the create right, the
// dialogs, the overlay, the shield and the requests).
#include <algorithm>
#include "common/transfer/TransferAnswers.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "common/request/AnsweredSuccess.h"

#include "common/AppServices.h"
#include "common/views/PXDMyDefineAlertView.h"
#include "common/views/SingleAlertView.h"
#include "common/browser/StoreMoveCopyFields.h"
#include "common/errors/ErrorMapping.h"
#include "common/views/openSplitViewController.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/requests/entries/KMCopyToRequest.h"
#include "oldgen/requests/entries/KMMoveToRequest.h"
#include "oldgen/requests/metadata/KMGetFolderLockerRequest.h"
#include "oldgen/requests/sharing/KMAuthorityCheckRequest.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/panels/MyHaveSameNameAlertView.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

namespace oldmovecopy {

std::string text(const std::string& key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

// On the main thread the block has finished when this returns; from any other thread it is only
// queued, and the caller goes on before it has run. Callers must not rely on its effect being
// visible straight away.
void onMain(std::function<void()> block) {
  if (ns::isMainThread()) return block();
  ns::DispatchQueue::main()->async(std::move(block));
}

// The application's main window: the key one, else the first.
std::shared_ptr<ui::View> firstWindow() {
  // Returns null when the application has no window, so a caller that needs a view has to bring
  // its own fallback, as showHaveSameNameAlertView does.
  if (auto key = ui::Application::sharedApplication().keyWindow()) return key;
  auto windows = ui::Application::sharedApplication().windows();
  return windows.empty() ? nullptr : windows.front();
}

// The documents stack: the main container's first child's first child,
// else the screen's own stack.
std::shared_ptr<ui::NavigationController> documentsStack(const yvCategoryTableViewController& screen) {
  auto services = AppServices::current();
  std::shared_ptr<ui::ViewController> main = services ? services->main() : nullptr;
  // Steps down one level through a split view or a tab bar. A null parent, an empty container or
  // another kind of controller gives null, so the calls can be nested without checks between them.
  auto firstChild = [](const std::shared_ptr<ui::ViewController>& parent) -> std::shared_ptr<ui::ViewController> {
    if (!parent) return nullptr;
    if (auto split = std::dynamic_pointer_cast<openSplitViewController>(parent))
      return split->viewControllers().empty() ? nullptr : split->viewControllers().front();
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(parent))
      return tabs->viewControllers().empty() ? nullptr : tabs->viewControllers().front();
    return nullptr;
  };
  // With a split view whose first child is a tab bar, the inner call gives the tab bar and the
  // outer one its first tab. If that is not a navigation controller, the screen's own stack is
  // used, which can be null as well.
  if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(firstChild(firstChild(main)))) return stack;
  return screen.navigationController();
}

}  // namespace oldmovecopy

// The screen on the old store's side of the move and copy logic.
class yvCategoryMoveCopyHost : public browser::StoreMoveCopyFields {
 public:
  // The base class works on the shared store, while the selection and the views stay on the
  // screen. Because the lasting state is in those two places, a new host can take up a move that
  // an earlier one started. The host owns the screen, so the screen lives at least as long as a
  // pass that holds the host.
  explicit yvCategoryMoveCopyHost(std::shared_ptr<yvCategoryTableViewController> screen)
      : StoreMoveCopyFields(KMData::sharedInstance()), screen_(std::move(screen)) {}

  std::string localize(const std::string& key) const override { return oldmovecopy::text(key); }

  // Written and read one step at a time by the passes.
  ns::Array moveSelectArr() const override { return screen_->moveSelectArr_; }
  void setMoveSelectArr(ns::Array items) override { screen_->moveSelectArr_ = std::move(items); }
  int reachability() const override {
    return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
  }
  void showNoNetworkToast() override {
    KMData::sharedInstance()->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
  }
  void markListingStale() override {
    // The block captures the screen and not the host, so it can still run after the host has gone.
    // The flag becomes true again when reloadCurrentViewWithRequestData has shown a new listing.
    oldmovecopy::onMain([screen = screen_] { screen->isNotRefresh_ = false; });
  }
  // A pass may call this from a background thread, while makeHud must run on the main one.
  void showOverlay(const std::string& text) override {
    oldmovecopy::onMain([screen = screen_, text] { screen->makeHud(text); });
  }
  void hideOverlay() override {
    // hud_ is read inside the block, so the overlay hidden is the one current at that moment. A
    // show and a later hide from the same background thread go through one queue and keep their
    // order.
    oldmovecopy::onMain([screen = screen_] {
      if (screen->hud_) screen->hud_->hide_animated(true);
    });
  }
  void raiseShield() override {
    oldmovecopy::onMain([screen = screen_] { screen->raiseClearView(); });
  }
  void dropShield() override { screen_->dropClearView(); }
  void leaveMultiSelect() override {
    // Queued even on the main thread, so the mode changes only after the present step has
    // returned. The mode is set before the title, so the title is set with the new mode in place.
    ns::DispatchQueue::main()->async([screen = screen_] {
      screen->setIsMultiSelectMode(false);
      screen->setNavigationTitle();
    });
  }
  void presentChooser() override { screen_->presentDestinationChooser(); }
  void refreshFromServer() override { screen_->downRefreshAfterMoveOrCopy(); }
  void addDocidToArrayAfterMoveOrCopy(const std::string& destination) override {
    screen_->addDocidToArrayAfterMoveOrCopy(destination);
  }

  // Waits for the server's answer on the calling thread. The request is marked "move" or "copy" to
  // suit the operation, and createRightOf turns the answer into the result.
  std::optional<std::int64_t> createRightResult(const std::string& destination, bool move) override {
    auto check = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
        destination, 8, std::string(move ? "move" : "copy"), nullptr);
    return createRightOf(check->sendRequestNativeSyncResult());
  }
  void showRefusal(const std::string& message, std::function<void()> ok) override {
    showRefusalWith(SingleAlertView::sharedAlertView(), message, std::move(ok));
  }

  // Has three outcomes: an answer with "islocked" gives true or false, while no answer, or one
  // without that member, gives an empty optional. Empty means unknown, and the caller must not
  // take it for "no locks". This too waits on the calling thread.
  std::optional<bool> folderHoldsLocks(const std::string& folderID) override {
    auto answer = KMGetFolderLockerRequest::initWithGNS(folderID)->sendRequestNativeSyncResult();
    if (!answer || !answer->contains("islocked")) return std::nullopt;
    return answer->get("islocked").boolValue();
  }
  // Returns before the user has answered, so whatever follows the question belongs in proceed.
  void askSingleLockedMove(const std::string& message, std::function<void()> proceed) override {
    auto alerts = SingleAlertView::sharedAlertView();
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        localize("提示"), message, localize("取消"), localize("确定"),
        [proceed](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          // Button 0 is cancel and button 1 is confirm; on cancel nothing is called and the move
          // simply does not go on.
          if (index == 1) proceed();
        });
    ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
  }
  // Unlike the single question, this one calls back for both buttons, because a pass has to learn
  // of a cancel too before it can deal with its next entry.
  void askLockedMoveInPass(const std::string& message, std::function<void(bool ticked, bool proceed)> answer) override {
    auto alert = MyDefineAlertView::sharedAlertView();
    alert->createAlertSuperview_Title_message_optionsButtonTitle_otherButtonTitle_block(
        oldmovecopy::firstWindow(), localize("提示"), message, {localize("之后所有的相同操作执行此操作")},
        {localize("取消"), localize("确定")},
        [answer](const std::shared_ptr<ui::View>&, bool isSelect, std::int64_t optionIndex, std::int64_t buttonIndex) {
          // The one option, for all later operations of the same kind, has index 0. Ticked and
          // confirmed gives (true, true); ticked and cancelled gives (true, false), so the tick is
          // reported with a cancel as well.
          answer(isSelect && optionIndex == 0, buttonIndex == 1);
        });
    alert->show();
  }
  void showHaveSameNameAlertView() override { screen_->showHaveSameNameAlertView(); }
  void sendPlacement(bool move, const std::string& ondup, const std::string& handleType,
                     PlacementAnswer answered) override {
    // Move and copy differ in their request class and failure delegate only; through the common
    // base pointer the sending and the reading of the answer are shared. Both take the entry and
    // the destination from the store's fields, which must be set before this is called.
    std::shared_ptr<KMEntryPlacementRequest> request;
    if (move) {
      auto mover = KMMoveToRequest::initWithGNS_destparent(moveDocID(), parentDocID());
      mover->setMoveFailedDelegate(std::static_pointer_cast<KMMoveRequestDelegate>(screen_));
      request = mover;
    } else {
      auto copier = KMCopyToRequest::initWithGNS_destparent(moveDocID(), parentDocID());
      copier->setCoDelegate(std::static_pointer_cast<KMCopyRequestDelegate>(screen_));
      request = copier;
    }
    // Gives back a URL request that carries the ondup choice; the data task below is what delivers
    // its answer.
    const ns::URLRequest built = request->sendRequestNativeSyncWithOndup(ondup);
    // The handler captures the request, which keeps it alive until the answer arrives even though
    // this method has long returned.
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, handleType, std::nullopt,
        [request, answered, move](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          // Any 200 makes the copy but the server's error object (or a page,
          // told by the check); a move's, an object with members.
          const RequestAnswer::ActionAnswer read = RequestAnswer::judgedAction(
              move ? nullptr : &KMTransferAnswers::table().row(TransferAnswers::kCopy), RequestOutcome{data, response, error},
              RequestAnswer::filledObject);
          // The caller gets the verdict together with a function that runs the exception check.
          // The check, with whatever it reports, happens only if the caller calls that function,
          // and the name is supplied then. The function keeps its own copy of the answer and holds
          // the request, so it can be called later.
          answered(read.succeeded, [request, told = read.forCheck](const std::string& name) {
            return request->checkDataException_withResponse_withError_withName(told.data, told.response, told.error,
                                                                                name);
          });
        });
  }

 private:
  std::shared_ptr<yvCategoryTableViewController> screen_;
};

namespace oldmovecopy {
// Every entry point below makes its own host, so nothing written to a host's own fields would
// reach the next step.
std::shared_ptr<browser::MoveCopyHost> hostOf(yvCategoryTableViewController& screen) {
  return std::make_shared<yvCategoryMoveCopyHost>(screen.sharedAs<yvCategoryTableViewController>());
}
}  // namespace oldmovecopy

// ---------------------------------------------------------------- the starts

void yvCategoryTableViewController::moveFileAndFolderToDestination() {
  // Without a single chosen row there is nothing to move.
  if (!singleSelectIndex_) return;
  browser::EntryMoveCopy::startSingle(oldmovecopy::hostOf(*this),
                                      getDocRelationFromFetchedResultsArray(*singleSelectIndex_), true);
  // The entry was looked up through singleSelectIndex_ and is already handed over, so emptying the
  // multi-select paths does not touch this move.
  selectedIndexPath_.clear();
}

void yvCategoryTableViewController::copyFileAndFolderToDestination() {
  if (!singleSelectIndex_) return;
  browser::EntryMoveCopy::startSingle(oldmovecopy::hostOf(*this),
                                      getDocRelationFromFetchedResultsArray(*singleSelectIndex_), false);
  selectedIndexPath_.clear();
}

void yvCategoryTableViewController::moveButtonItemTapped() {
  browser::EntryMoveCopy::startSelection(oldmovecopy::hostOf(*this), selectedEntries(), true);
}

void yvCategoryTableViewController::copyButtonItemTapped() {
  browser::EntryMoveCopy::startSelection(oldmovecopy::hostOf(*this), selectedEntries(), false);
}

void yvCategoryTableViewController::showDestinationView(const std::shared_ptr<ns::Object>&) {
  browser::EntryMoveCopy::showDestinationView(oldmovecopy::hostOf(*this), selectedEntries());
}

// The chosen folder comes back through the browser's move delegate.
void yvCategoryTableViewController::presentDestinationChooser() {
  // The screen is both the delegate and the controller presented over. The choice returns through
  // one of the four ...ToDelegate methods below: the file pair for a single entry, the files pair
  // for a selection.
  auto self = sharedAs<yvCategoryTableViewController>();
  DestinationNavigationController::initWithDelegate(self)->presentOver(self);
}

// ---------------------------------------------------------------- the chooser's answers

void yvCategoryTableViewController::moveFileToDelegate(const std::string& destination) {
  browser::EntryMoveCopy::fileChosen(oldmovecopy::hostOf(*this), destination, true);
}

void yvCategoryTableViewController::copyFileToDelegate(const std::string& destination) {
  browser::EntryMoveCopy::fileChosen(oldmovecopy::hostOf(*this), destination, false);
}

void yvCategoryTableViewController::moveFilesToDelegate(const std::string& destination) {
  browser::EntryMoveCopy::filesChosen(oldmovecopy::hostOf(*this), destination, true);
}

void yvCategoryTableViewController::copyFilesToDelegate(const std::string& destination) {
  browser::EntryMoveCopy::filesChosen(oldmovecopy::hostOf(*this), destination, false);
}

// ---------------------------------------------------------------- passes, re-sends, the dialog and the end

void yvCategoryTableViewController::moves() { browser::EntryMoveCopy::pass(oldmovecopy::hostOf(*this), true); }

// Shares the pass with moves(); only the flag differs. The entries still to be handled are read
// from moveSelectArr_ on this screen, so they must be in place before the call.
void yvCategoryTableViewController::copys() { browser::EntryMoveCopy::pass(oldmovecopy::hostOf(*this), false); }

// Sends the entry again with the given answer to a name clash. The entry and destination are those
// still in the store's fields, so they must not change between the first try and this call.
void yvCategoryTableViewController::secondRequest(const std::string& ondup) {
  browser::EntryMoveCopy::resend(oldmovecopy::hostOf(*this), true, ondup);
}

void yvCategoryTableViewController::secondCopyRequest(const std::string& ondup) {
  browser::EntryMoveCopy::resend(oldmovecopy::hostOf(*this), false, ondup);
}

void yvCategoryTableViewController::showHaveSameNameAlertView() {
  auto self = sharedAs<yvCategoryTableViewController>();
  // Queued because the clash can be found on a pass's background thread. The block holds the
  // screen strongly, so the dialog still has its delegate when it is set up.
  ns::DispatchQueue::main()->async([self] {
    auto dialog = MyHaveSameNameAlertView::sharedAlertView();
    // The window is preferred so that the dialog also covers the bars around the screen; the
    // screen's own view is the fallback when there is no window.
    std::shared_ptr<ui::View> host = oldmovecopy::firstWindow();
    if (!host) host = self->view();
    dialog->createMyHaveSameNameAlertView_withDocName(host, KMData::sharedInstance()->parentDocName().value_or(""));
    // The dialog is one shared object, so the delegate is set each time; otherwise the answer
    // could go to the screen that used it last.
    dialog->setDelegate(std::static_pointer_cast<myHaveSameNameAlertViewDelegate>(self));
  });
}

void yvCategoryTableViewController::dismissHudAfterMoveOrCopy() {
  browser::EntryMoveCopy::dismiss(oldmovecopy::hostOf(*this));
}

void yvCategoryTableViewController::addDocidToArrayAfterMoveOrCopy(const std::string& destination) {
  // When the destination is the folder shown here, no other screen needs marking. A parent without
  // a docID never equals a destination, because an empty optional differs from one that holds a
  // value.
  if (parentDoc_ && parentDoc_->docID() == std::optional<std::string>(destination)) return;
  auto stack = oldmovecopy::documentsStack(*this);
  if (!stack) return;
  std::vector<std::shared_ptr<DocRelation>> shown;
  // Only the old browser's own screens in the stack count; other kinds are skipped. A screen
  // without a parent document adds a null entry, so the list can hold nulls.
  for (const auto& screen : stack->viewControllers())
    if (auto folder = std::dynamic_pointer_cast<yvCategoryTableViewController>(screen)) shown.push_back(folder->parentDoc());
  browser::EntryMoveCopy::markDestinationScreens(*KMData::sharedInstance(), shown, destination);
}

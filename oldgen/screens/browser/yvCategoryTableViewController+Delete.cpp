// The old browser's delete: the confirmation (an alert on a pad, a sheet from
// the tab bar on a phone), the single delete with its locked-folder
// question, and the screen's side of the shared delete chain for a batch.
#include <algorithm>

#include "common/AppServices.h"
#include "common/views/PXDMyDefineAlertView.h"
#include "common/views/SingleAlertView.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/ChainDeleteSend.h"
#include "common/browser/EntryDeleteChain.h"
#include "common/browser/TouchShield.h"
#include "common/browser/StoreDeleteFields.h"
#include "common/errors/ErrorMapping.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/RequestTableCheck.h"
#include "common/transfer/JudgedReading.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "oldgen/requests/entries/KMDeleteRequest.h"
#include "oldgen/requests/metadata/KMGetFolderLockerRequest.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

namespace olddelete {

constexpr std::int64_t kEntryGoneErrcode = 404006;

std::string text(const std::string& key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

bool offline() {
  return kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() ==
         kit::kNetworkNotReachable;
}

void showNoNetworkToast() { KMData::sharedInstance()->createMyDefineViewWithTitle_image("网络连接失败", "哭脸"); }

// An alert up, the address refused or the user signed out: no refresh.
bool sessionHalted() { return browser::StoreDeleteFields::deleteStoppedIn(*KMData::sharedInstance()); }

// The application's main window: the key one, else the first.
std::shared_ptr<ui::View> firstWindow() {
  if (auto key = ui::Application::sharedApplication().keyWindow()) return key;
  auto windows = ui::Application::sharedApplication().windows();
  return windows.empty() ? nullptr : windows.front();
}


// Whether anything in the folder is locked; nothing without a readable answer.
std::optional<bool> folderLockState(const std::string& folderID) {
  auto answer = KMGetFolderLockerRequest::initWithGNS(folderID)->sendRequestNativeSyncResult();
  if (!answer || !answer->contains("islocked")) return std::nullopt;
  return answer->get("islocked").boolValue();
}

std::string lockedFolderMessage(const std::shared_ptr<DocRelation>& folder) {
  return fillTextPlaceholders(
      text("您确定要删除文件夹\"%@\"吗？该文件夹下的某些子文件已被锁定，这些文件无法被删除，所在路径将保留"),
      {browser::nameOf(folder)});
}

// The confirmation: `confirmed` on "删除" / "确认删除", `cancelled` on "取消".
void askDelete(const yvCategoryTableViewController& screen, const std::string& message, std::function<void()> confirmed,
               std::function<void()> cancelled) {
  auto alerts = SingleAlertView::sharedAlertView();
  if (ui::isPad()) {
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        text("删除"), message, text("取消"), text("删除"),
        [confirmed, cancelled](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          if (index == 1) {
            if (confirmed) confirmed();
          } else if (cancelled) {
            cancelled();
          }
        });
    ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
    return;
  }
  alerts->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
      message, {}, text("取消"), text("确认删除"),
      [confirmed, cancelled](const std::shared_ptr<ui::ActionSheet>&, std::int64_t index) {
        if (index == 0) {
          if (confirmed) confirmed();
        } else if (cancelled) {
          cancelled();
        }
      },
      {});
  auto tabs = screen.tabBarController();
  std::shared_ptr<ui::TabBar> tabBar = tabs ? tabs->tabBar() : nullptr;
  ns::DispatchQueue::main()->async([alerts, tabBar] { alerts->showActionSheetFromTabBar(tabBar); });
}

}  // namespace olddelete

// The screen and the old store, as the delete chain sees them.
class yvCategoryDeleteHost : public browser::StoreDeleteFields {
 public:
  explicit yvCategoryDeleteHost(std::shared_ptr<yvCategoryTableViewController> screen)
      : StoreDeleteFields(KMData::sharedInstance()), screen_(std::move(screen)) {}

  int reachability() const override {
    return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
  }
  void showNoNetworkToast() override { olddelete::showNoNetworkToast(); }
  void raiseShield() override { screen_->raiseClearView(); }
  // An end without a refresh lets the rows follow transfers again (a
  // refresh's own end does that otherwise).
  void dropShield() override {
    screen_->dropClearView();
    if (deleteStopped()) screen_->isNotRefresh_ = true;
  }
  void leaveMultiSelect() override {
    screen_->setIsMultiSelectMode(false);
    screen_->setNavigationTitle();
  }
  void showDeleteOverlay() override {
    screen_->makeHud(olddelete::text("正在删除..."));
    screen_->isNotRefresh_ = false;
  }
  void hideOverlay() override {
    ns::DispatchQueue::main()->async([screen = screen_] {
      if (screen->hud_) screen->hud_->hide_animated(true);
    });
  }
  void refreshFromServer() override { screen_->downRefreshTriggered(nullptr); }

  std::optional<bool> folderHoldsLocks(const std::shared_ptr<DocRelation>& folder) override {
    return olddelete::folderLockState(folder->docID().value_or(""));
  }
  void askAboutLockedFolder(const std::shared_ptr<DocRelation>& folder,
                            std::function<void(bool ticked, bool proceed)> answer) override {
    auto alert = MyDefineAlertView::sharedAlertView();
    alert->createAlertSuperview_Title_message_optionsButtonTitle_otherButtonTitle_block(
        olddelete::firstWindow(), olddelete::text("提示"), olddelete::lockedFolderMessage(folder),
        {olddelete::text("之后所有的相同操作执行此操作")}, {olddelete::text("取消"), olddelete::text("确定")},
        [answer](const std::shared_ptr<ui::View>&, bool isSelect, std::int64_t optionIndex, std::int64_t buttonIndex) {
          answer(isSelect && optionIndex == 0, buttonIndex == 1);
        });
    alert->show();
  }
  void sendDelete(const std::shared_ptr<DocRelation>& entry, DeleteAnswer answered) override {
    auto request = KMDeleteRequest::initWithGNS(entry->docID().value_or(""));
    request->setName(browser::nameOf(entry));
    request->setIsMultiDeleteFlag(true);
    request->setDeleteFailedDelegate(std::static_pointer_cast<KMDeleteRequestDelegate>(screen_));
    browser::sendChainDelete(request, entry, std::move(answered), [screen = screen_] {
      ns::DispatchQueue::main()->async([screen] { screen->deleteItemOneByOne(); });
    });
  }

 private:
  std::shared_ptr<yvCategoryTableViewController> screen_;
};

// ---------------------------------------------------------------- the shield and the selection

void yvCategoryTableViewController::raiseClearView() { clearView_.raise(); }

void yvCategoryTableViewController::dropClearView() { clearView_.drop(); }

std::vector<std::shared_ptr<DocRelation>> yvCategoryTableViewController::selectedEntries() const {
  std::vector<std::shared_ptr<DocRelation>> entries;
  for (const ui::IndexPath& path : selectedIndexPath_)
    if (auto entry = getDocRelationFromFetchedResultsArray(path)) entries.push_back(entry);
  return entries;
}

// ---------------------------------------------------------------- one entry

void yvCategoryTableViewController::deleteButtonTapped(const std::shared_ptr<DocRelation>& given) {
  auto entry = given ? given : (singleSelectIndex_ ? getDocRelationFromFetchedResultsArray(*singleSelectIndex_) : nullptr);
  if (!entry) return;
  const std::string message = browser::EntryDeleteChain::confirmationMessage({entry}, olddelete::text);
  auto self = sharedAs<yvCategoryTableViewController>();
  // The entry asked about is the one deleted, whatever the list does meanwhile.
  olddelete::askDelete(
      *this, message, [self, entry] { self->deleteOneEntry(entry); }, [self] { self->isNotRefresh_ = true; });
}

void yvCategoryTableViewController::deleteItem() {
  if (singleSelectIndex_) deleteOneEntry(getDocRelationFromFetchedResultsArray(*singleSelectIndex_));
}

void yvCategoryTableViewController::deleteOneEntry(const std::shared_ptr<DocRelation>& entry) {
  isNotRefresh_ = false;
  if (!entry) return;
  KMData::sharedInstance()->setIsAlertAppeared(false);
  if (olddelete::offline()) return olddelete::showNoNetworkToast();
  if (browser::dataSizeOf(entry) != -1) return sendSingleDelete(entry);
  const std::optional<bool> locked = olddelete::folderLockState(entry->docID().value_or(""));
  if (!locked) return;
  if (!*locked) return sendSingleDelete(entry);
  auto alerts = SingleAlertView::sharedAlertView();
  auto self = sharedAs<yvCategoryTableViewController>();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      olddelete::text("提示"), olddelete::lockedFolderMessage(entry), olddelete::text("取消"), olddelete::text("确定"),
      [self, entry](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        if (index == 1) self->sendSingleDelete(entry);
      });
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

void yvCategoryTableViewController::sendSingleDelete(const std::shared_ptr<DocRelation>& entry) {
  auto request = KMDeleteRequest::initWithGNS(entry->docID().value_or(""));
  request->setName(browser::nameOf(entry));
  request->setIsMultiDeleteFlag(false);
  const std::optional<ns::URLRequest> built = request->getURLRequest();
  if (!built) {
    isNotRefresh_ = true;
    return;
  }
  auto self = sharedAs<yvCategoryTableViewController>();
  auto refreshUnlessHalted = [self] {
    if (!olddelete::sessionHalted()) self->downRefreshTriggered(nullptr);
  };
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request, built, entry, refreshUnlessHalted](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                         ns::ErrorPtr error) {
        bool gone = false;
        const TransferAnswers::Reading reading = TransferAnswers::read(
            KMTransferAnswers::table().row(TransferAnswers::kDelete), RequestOutcome{data, response, error},
            [&](const RequestOutcome& told) {
              request->sendSynchronousRequest_data_error_response_relation(*built, told.data, told.error,
                                                                          told.response, entry);
              // An entry already gone on the server leaves the list wrong:
              // list again.
              gone = RequestTableCheck::errcodeOf(told.data) ==
                     std::optional<std::int64_t>(olddelete::kEntryGoneErrcode);
            });
        if (reading.succeeded() || gone) {
          ns::DispatchQueue::main()->async(refreshUnlessHalted);
          return;
        }
        ns::DispatchQueue::main()->async([self] { self->isNotRefresh_ = true; });
      });
}

// ---------------------------------------------------------------- a selection

void yvCategoryTableViewController::deleteButtonItemTapped() {
  const std::string message = olddelete::text("确定要删除选中的文件吗？");
  auto self = sharedAs<yvCategoryTableViewController>();
  olddelete::askDelete(*this, message, [self] { self->multiDelete_Progress(); }, nullptr);
}

void yvCategoryTableViewController::multiDelete_Progress() {
  browser::EntryDeleteChain::start(std::make_shared<yvCategoryDeleteHost>(sharedAs<yvCategoryTableViewController>()),
                                   selectedEntries(), true);
}

void yvCategoryTableViewController::deleteItems() {
  browser::EntryDeleteChain::prepare(std::make_shared<yvCategoryDeleteHost>(sharedAs<yvCategoryTableViewController>()),
                                     selectedEntries(), true);
}

void yvCategoryTableViewController::deleteItemOneByOne() {
  auto self = sharedAs<yvCategoryTableViewController>();
  if (!ns::isMainThread()) {
    ns::DispatchQueue::main()->async([self] { self->deleteItemOneByOne(); });
    return;
  }
  browser::EntryDeleteChain::step(std::make_shared<yvCategoryDeleteHost>(self), true);
}

void yvCategoryTableViewController::deleteFinishHandle(const ns::Array& remaining) {
  if (!remaining.empty()) return;
  browser::EntryDeleteChain::finish(std::make_shared<yvCategoryDeleteHost>(sharedAs<yvCategoryTableViewController>()));
}

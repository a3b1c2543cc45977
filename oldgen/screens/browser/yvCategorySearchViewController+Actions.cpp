// The old search screen's row actions: a hit row's option button opens the
// search form of the entry panel for that hit, and each of its five items
// runs its flow on the hit. The hit is kept by its document id: a search
// that replaced the list meanwhile leaves every other entry alone.
#include <algorithm>
#include "common/request/MetadataCalls.h"
#include "common/transfer/TransferAnswers.h"
#include "common/transfer/JudgedReading.h"
#include "oldgen/transfer/KMTransferAnswers.h"

#include "common/request/AnsweredSuccess.h"
#include "common/browser/NoSearchResultView.h"
#include "common/helpers/NameTexts.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/screens/browser/KMDownloadSteps.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/SearchPages.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/AnswerReading.h"
#include "common/request/BaseRequestCore.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "oldgen/requests/sharing/KMGetShareLinkTemplateRequest.h"
#include "oldgen/requests/sharing/KMGetSharedLinkRequest.h"
#include "oldgen/requests/sharing/KMOwnerInfoRequset.h"
#include "oldgen/screens/browser/KMOneEntryDeleteHost.h"
#include "oldgen/screens/browser/KMDownloadSteps.h"
#include "oldgen/screens/browser/yvCategorySearchViewController.h"
#include "oldgen/screens/sharing/KMShareInternalLinkController.h"
#include "oldgen/screens/sharing/yvShareViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

namespace oldsearchactions {
namespace {

std::string localized(const std::string& key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

// The panel holds its delegate strongly; the screen is not kept by it.
class PanelDelegate : public fileFunctionViewDelegate {
 public:
  // The screen is held weakly, so a call that arrives after it has gone does nothing.
  explicit PanelDelegate(std::weak_ptr<yvCategorySearchViewController> screen) : screen_(std::move(screen)) {}
  void didSelectedAtIndexPath_withBtn(std::int64_t index, const std::shared_ptr<ui::Button>& button) override {
    if (auto screen = screen_.lock()) screen->didSelectedAtIndexPath_withBtn(index, button);
  }
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   const std::shared_ptr<yvCategoryCell>& cell) override {
    // The cell goes on as a shared pointer, which picks the screen's closing overload and not the
    // one taking a cell reference, which can also open the panel.
    if (auto screen = screen_.lock()) screen->didSelectedBtnToDoSomethingWithBtn_withCell(button, cell);
  }

 private:
  std::weak_ptr<yvCategorySearchViewController> screen_;
};

// Built, then shown after the building's own main-queue step.
void okAlert(const std::string& key) { kmdownloadsteps::showAlert(localized(key), "好", std::nullopt, nullptr); }

}  // namespace
}  // namespace oldsearchactions

// ---------------------------------------------------------------- the option button and the panel

void yvCategorySearchViewController::didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                                                 yvCategoryCell& cell) {
  // While the search field is being edited, a tap on the button only ends the editing. The
  // button's selected state tells opening from closing below, so it is put back to unselected;
  // left selected, it would show an open form that was never made.
  if (searchTextField_ && searchTextField_->isEditing()) {
    if (button) button->setSelected(false);
    searchTextField_->endEditing(true);
    return;
  }
  if (!tableView_) return;
  // Selected means open. The path is asked of the table now, as the row of a cell can have changed
  // since it was built, and a path without a hit opens nothing.
  if (button && button->isSelected()) {
    auto path = tableView_->indexPathForCell(cell);
    auto hit = path ? hitAt(*path) : nullptr;
    if (!hit) return;
    // The path is recorded before the reload, so that the row built by it comes out as the open
    // one. sendInCell_ is emptied first, so whatever it holds after the layout pass comes from
    // this rebuild and not from an earlier opening.
    openCellIndexPathArry_ = {*path};
    sendInCell_ = nullptr;
    tableView_->reloadRowsAtIndexPaths_withRowAnimation({*path}, ui::TableViewRowAnimation::Automatic);
    // The rebuilt row (made the open one as it is built).
    tableView_->layoutIfNeeded();
    // If the rebuild gave no cell, or the table has no path for it, the tapped path stands in.
    auto open = sendInCell_ ? tableView_->indexPathForCell(*sendInCell_) : std::nullopt;
    singleSelectIndex_ = open.value_or(*path);
    // Id and row are kept together: chosenHitRow() passes both when an item is picked, by which
    // time the list may be another one.
    chosenDocID_ = hit->docID();
    auto panel = fileFunctionView::shareManger();
    // The reload can replace the tapped cell, so the panel is given the rebuilt cell's button and
    // takes the tapped one only when there is no such cell. The fixed arguments describe a single
    // search hit: root, folder type 0, search, no multiple selection, no folders, one document.
    panel->creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_documentsCount(
        ui::Application::sharedApplication().keyWindow(), hit, sendInCell_ ? sendInCell_->moreButton() : button,
        sendInCell_, nullptr, true, 0, true, false, false, 1);
    panel->setDelegate(
        std::make_shared<oldsearchactions::PanelDelegate>(sharedAs<yvCategorySearchViewController>()));
    return;
  }
  // Unselected means close. With no row recorded as open there is nothing to rebuild.
  if (openCellIndexPathArry_.empty()) return;
  // The path is copied before the array is cleared, since a reference to its front would dangle.
  // Clearing comes before the reload, so that the row is built closed.
  const ui::IndexPath recorded = openCellIndexPathArry_.front();
  openCellIndexPathArry_.clear();
  // A new search may have shortened the list since the row was opened, and reloading a row the
  // table no longer has is an error in UIKit.
  if (hitAt(recorded))
    tableView_->reloadRowsAtIndexPaths_withRowAnimation({recorded}, ui::TableViewRowAnimation::Automatic);
}

// The panel's own way of closing the row, reached through PanelDelegate. It never opens anything:
// the button is unselected whatever its state, and the row rebuilt is the recorded one, not that
// of the cell passed in.
void yvCategorySearchViewController::didSelectedBtnToDoSomethingWithBtn_withCell(
    const std::shared_ptr<ui::Button>& button, const std::shared_ptr<yvCategoryCell>& cell) {
  if (button) button->setSelected(false);
  if (openCellIndexPathArry_.empty() || !tableView_) return;
  const ui::IndexPath recorded = openCellIndexPathArry_.front();
  openCellIndexPathArry_.clear();
  (void)cell;
  if (hitAt(recorded))
    tableView_->reloadRowsAtIndexPaths_withRowAnimation({recorded}, ui::TableViewRowAnimation::Automatic);
}

// Worked out afresh on each call against the current list, so the result should not be stored
// across a search or a deletion. It is empty when the chosen hit cannot be found.
std::optional<std::size_t> yvCategorySearchViewController::chosenHitRow() const {
  return browser::chosenHitRow(searchResult_, chosenDocID_, singleSelectIndex_.row());
}

std::shared_ptr<DocRelation> yvCategorySearchViewController::chosenHit() const {
  const std::optional<std::size_t> row = chosenHitRow();
  return row ? searchResult_[*row] : nullptr;
}

// The index is the item's position in the panel, so the cases must keep the panel's order: 0 opens
// in another application, 1 downloads, 2 is the internal link, 3 the external link, 4 deletes. The
// hit is resolved first, and if it has left the list no item does anything.
void yvCategorySearchViewController::didSelectedAtIndexPath_withBtn(std::int64_t index,
                                                                    const std::shared_ptr<ui::Button>& button) {
  auto hit = chosenHit();
  if (!hit) return;
  switch (index) {
    case 0: openFileWithThirdApp(hit); return;
    case 1: loadSingleFile(hit); return;
    case 2: copyInternalSharedLink(hit); return;
    case 3: linkButtonTapped_withDocRelation(button, hit); return;
    case 4: deleteButtonTapped(hit); return;
    default: return;
  }
}

browser::SingleDownloadOrder yvCategorySearchViewController::singleDownloadOrder() const {
  return {.copyChecksFirst = true};
}

// ---------------------------------------------------------------- internal link

void yvCategorySearchViewController::copyInternalSharedLink(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  // The prevent view stays up across both requests, so each way out below has to take it down
  // again; a new early return without that would leave it covering the main view.
  KMData::showPreventViewOnMainView();
  auto userRequest = KMGetUserAccountMessageRequest::init();
  userRequest->setRequestFlag(std::string("userMessage"));
  // The answer comes back as the return value, so the calling thread waits here. Without an answer
  // the flow ends before the owner check.
  const std::optional<ns::Dictionary> user = userRequest->sendRequestNativeSyncResult();
  if (!user) {
    KMData::removePreventViewFromMainView();
    return;
  }
  // A frozen account is told so and gets no further; the owner check is not sent.
  if (user->get("freezestatus").boolValue()) {
    KMData::sharedInstance()->createMyDefineViewWithTitle_image("无法执行内链共享，您的账号已被冻结", "哭脸");
    KMData::removePreventViewFromMainView();
    return;
  }
  auto request = KMOwnerInfoRequset::initWithGNS_AndMethod(docRelation->docID().value_or(""), "check");
  auto built = request->sendRequestNativeSync();
  if (!built) {
    KMData::removePreventViewFromMainView();
    return;
  }
  std::weak_ptr<yvCategorySearchViewController> weak = sharedAs<yvCategorySearchViewController>();
  // The handler captures the request itself, which keeps it alive until the answer and lets a
  // failed outcome be passed to its own exception check. The screen is captured weakly.
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak, request, docRelation](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const std::optional<bool> owns = MetadataCalls::readOwnerCheck(
            KMTransferAnswers::table().row(TransferAnswers::kOwnerCheck), RequestOutcome{data, response, error},
            [&request](const RequestOutcome& failed) {
              request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        // This tests whether there is an answer, not what it says: an answer of false still opens
        // the link screen, with isOwner false. Only an empty result, from a check that could not
        // be read, opens nothing.
        if (owns) {
          const bool isOwner = *owns;
          // Pushing is UIKit work and belongs on the main queue. The screen and its stack are
          // looked up there, as either can be gone by the time the block runs.
          ns::DispatchQueue::main()->async([weak, docRelation, isOwner] {
            auto screen = weak.lock();
            auto stack = screen ? screen->navigationController() : nullptr;
            if (!stack) return;
            auto linkScreen = KMShareInternalLinkController::initWithDocRelation(docRelation);
            linkScreen->setIsOwner(isOwner);
            linkScreen->setHidesBottomBarWhenPushed(true);
            stack->pushViewController_animated(linkScreen, true);
          });
        }
        // Reached for a usable and a failed answer alike. It does not wait for the push queued
        // above.
        KMData::removePreventViewFromMainView();
      });
}

// ---------------------------------------------------------------- external link

void yvCategorySearchViewController::linkButtonTapped_withDocRelation(const std::shared_ptr<ui::Button>&,
                                                                     const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  // Starts a chain of two requests, the link's details here and then the link template in
  // externalLinkSharePage_linkInfo. One prevent view covers both, and whichever step ends the
  // chain removes it.
  KMData::showPreventViewOnMainView();
  auto request = KMGetSharedLinkRequest::initWithGNS(docRelation->docID().value_or(""));
  request->setSharedDocRelation(docRelation);
  auto built = request->sendRequestNativeSync();
  if (!built) {
    KMData::removePreventViewFromMainView();
    return;
  }
  std::weak_ptr<yvCategorySearchViewController> weak = sharedAs<yvCategorySearchViewController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak, request, docRelation](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const TransferAnswers::Reading reading = TransferAnswers::read(
            KMTransferAnswers::table().row(TransferAnswers::kLinkDetail), RequestOutcome{data, response, error},
            [&request](const RequestOutcome& failed) {
              request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        if (!reading.succeeded()) {
          // The alert is raised only for a failure that the reading did not mark as checked; the
          // prevent view goes in both cases.
          if (!reading.checked) oldsearchactions::okAlert("获取外链出错");
          KMData::removePreventViewFromMainView();
          return;
        }
        auto screen = weak.lock();
        // With the screen gone there is no second request to remove the prevent view, so it is
        // done here. Otherwise that duty passes on with the call below.
        if (!screen) {
          KMData::removePreventViewFromMainView();
          return;
        }
        // An answer that does not parse goes on as a null value, which later becomes an empty
        // dictionary for the share screen.
        screen->externalLinkSharePage_linkInfo(docRelation, RequestAnswer::parse(data).value_or(ns::Value::null()));
      });
}

void yvCategorySearchViewController::externalLinkSharePage_linkInfo(const std::shared_ptr<DocRelation>& docRelation,
                                                                   const ns::Value& linkInfo) {
  // Expects the prevent view to be up already and takes it down on both of its ways out. Unlike
  // the first request, this one is built without an optional, so there is no failed build to
  // handle.
  auto request = KMGetShareLinkTemplateRequest::init();
  const ns::URLRequest built = request->sendRequestNativeSync_setExternalSharedLinkTemplate();
  std::weak_ptr<yvCategorySearchViewController> weak = sharedAs<yvCategorySearchViewController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::nullopt, std::nullopt,
      [weak, request, docRelation, linkInfo](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                             ns::ErrorPtr error) {
        // The transport error goes to the map too, so a lost connection is
        // told as one.
        const KMGetShareLinkTemplateRequest::Template taken =
            request->templateOf(RequestOutcome{data, response, error}, true);
        // Going on and having a template are two separate things: the share screen can open
        // without one, and then its template is simply not set.
        if (!taken.goesOn()) {
          KMData::removePreventViewFromMainView();
          return;
        }
        const std::optional<ns::Dictionary> linkTemplate = taken.linkTemplate;
        ns::DispatchQueue::main()->async([weak, docRelation, linkInfo, linkTemplate] {
          auto screen = weak.lock();
          auto stack = screen ? screen->navigationController() : nullptr;
          if (stack) {
            // The picture is borrowed from the open row's cell. With no cell or no image view the
            // share screen gets a null image.
            auto image = screen->sendInCell_ && screen->sendInCell_->leftImageView()
                             ? screen->sendInCell_->leftImageView()->image()
                             : nullptr;
            auto share = yvShareViewController::initWithDocRelation_linkInfo_sendImage(
                docRelation, linkInfo.isDictionary() ? linkInfo.dictionary() : ns::Dictionary{}, image);
            share->setHidesBottomBarWhenPushed(true);
            if (linkTemplate) share->setSharelinkTemplateDic(*linkTemplate);
            screen->shareViewController_ = share;
            stack->pushViewController_animated(share, true);
          }
          // Sits outside the stack check, so the prevent view also goes when the screen has left
          // meanwhile, and inside the block, so it goes only after the push.
          KMData::removePreventViewFromMainView();
        });
      });
}

// ---------------------------------------------------------------- delete

void yvCategorySearchViewController::deleteButtonTapped(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  // The hit's name is put in place of the %@ of the localized text.
  const std::string message =
      nametexts::quoting(nametexts::Place::Alert, oldsearchactions::localized("确定要删除文件\"%@\"吗？"), {browser::nameOf(docRelation)});
  std::weak_ptr<yvCategorySearchViewController> weak = sharedAs<yvCategorySearchViewController>();
  // Both forms of the question capture only the screen, not the hit: a confirmation calls
  // deleteItem(), which finds the chosen hit again.
  auto alerts = SingleAlertView::sharedAlertView();
  if (ui::isPad()) {
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        oldsearchactions::localized("删除"), message, oldsearchactions::localized("取消"),
        oldsearchactions::localized("删除"), [weak](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          // In an alert view the cancel button is index 0, so the one other button, the delete, is
          // 1.
          if (auto screen = weak.lock(); screen && index == 1) screen->deleteItem();
        });
    // Showing is queued rather than done at once, so it runs after the main-queue step that
    // building the alert has queued for itself.
    ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
    return;
  }
  alerts->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
      message, {}, oldsearchactions::localized("取消"), oldsearchactions::localized("确认删除"),
      [weak](const std::shared_ptr<ui::ActionSheet>&, std::int64_t index) {
        // In the action sheet the destructive button comes first, so here 0 confirms, where the
        // alert above uses 1.
        if (auto screen = weak.lock(); screen && index == 0) screen->deleteItem();
      },
      {});
  // The tab bar controller is fetched now and held by the block until the sheet is shown. A screen
  // outside a tab bar controller passes a null tab bar.
  auto tabs = tabBarController();
  ns::DispatchQueue::main()->async([alerts, tabs] { alerts->showActionSheetFromTabBar(tabs ? tabs->tabBar() : nullptr); });
}

// Runs once the question is confirmed. The list may have changed while it was open, so the hit is
// looked up again, and if it is no longer there nothing is deleted.
void yvCategorySearchViewController::deleteItem() {
  auto hit = chosenHit();
  if (!hit) return;
  std::weak_ptr<yvCategorySearchViewController> weak = sharedAs<yvCategorySearchViewController>();
  KMOneEntryDeleteHost::deleteEntry(hit, [weak](const std::shared_ptr<DocRelation>& deleted) {
    auto screen = weak.lock();
    if (!screen) return;
    // The recorded path is a position, and removing a row shifts those after it: with row 3 open
    // and deleted, the old row 4 becomes row 3 and would be taken for the open one. It is
    // therefore cleared before the list changes.
    screen->openCellIndexPathArry_.clear();
    browser::removeDeletedHit(screen->searchResult_, screen->tableView_, deleted);
  });
}

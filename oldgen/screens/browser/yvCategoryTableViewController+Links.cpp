// The old browser's entries to the comment, internal-link and external-link
// screens: the checks each asks of the server first, with touches blocked
// while the link checks run.
#include "common/request/AnsweredSuccess.h"
#include "common/views/SingleAlertView.h"
#include "common/request/MetadataCalls.h"
#include "common/transfer/TransferAnswers.h"
#include "common/transfer/JudgedReading.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "common/helpers/NameTexts.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/EntryMarks.h"
#include "common/browser/OutLinkSwitch.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/AnswerReading.h"
#include "oldgen/requests/account/KMGetServerConfigRequest.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "oldgen/requests/sharing/KMAuthorityCheckRequest.h"
#include "oldgen/requests/sharing/KMGetShareLinkAuthorityRequest.h"
#include "oldgen/requests/sharing/KMGetShareLinkTemplateRequest.h"
#include "oldgen/requests/sharing/KMGetSharedLinkRequest.h"
#include "oldgen/requests/sharing/KMOwnerInfoRequset.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/comments/CommentViewController.h"
#include "oldgen/screens/panels/KMCollectionViewCell.h"
#include "oldgen/screens/sharing/KMShareInternalLinkController.h"
#include "oldgen/screens/sharing/yvShareViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"

namespace oldlinks {

// A repeated tap on "评论" within this time does nothing.
constexpr double kCommentGuard = 1.0;
// The external-link switch is waited for on the main thread, at most this long.
constexpr double kOutLinkSwitchTimeout = 7;

std::string text(const std::string& key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

// Reads the state known at this moment without contacting a server, so false does not promise that
// a request will succeed.
bool offline() {
  return kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() ==
         kit::kNetworkNotReachable;
}

void noNetworkToast() { KMData::sharedInstance()->createMyDefineViewWithTitle_image("网络连接失败", "哭脸"); }

// "提示" with the (looked-up) message and "好", on the main queue.
void okAlert(const std::string& message) {
  // May be called from any thread, as request handlers do. The message is copied into the block
  // and shown as it is, so the caller looks it up first.
  ns::DispatchQueue::main()->async([message] {
    auto alerts = SingleAlertView::sharedAlertView();
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(text("提示"), message, text("好"),
                                                                              std::nullopt, nullptr);
    // Showing waits for another turn of the main queue, after the blocks that are already lined up
    // there.
    ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
  });
}

// The counterpart of showPreventViewOnMainView(). Once touches are blocked, each way out has to
// reach this call, early returns included, or the main view stays covered.
void unblockTouches() { KMData::removePreventViewFromMainView(); }

void pushHidingTabBar(const std::shared_ptr<ui::NavigationController>& stack,
                      const std::shared_ptr<ui::ViewController>& screen) {
  if (!stack || !screen) return;
  // UIKit reads this flag during the push, so setting it afterwards would leave the tab bar in
  // place.
  screen->setHidesBottomBarWhenPushed(true);
  stack->pushViewController_animated(screen, true);
}

const char* innerLinkRefusalText(std::int64_t libraryType) {
  // Type 1 gets the text about personal documents, and each other value the one about group
  // documents.
  return libraryType == 1 ? "您没有共享个人文档权限，无法进行权限配置" : "您没有共享群组文档权限，无法进行权限配置";
}

const char* outLinkRefusalText(std::int64_t libraryType) {
  return libraryType == 1 ? "您没有共享个人文档权限，无法开启外链" : "您没有共享群组文档权限，无法开启外链";
}

void storeSwitch(std::int64_t libraryType, browser::ShareLinkKind kind, bool value) {
  auto store = KMData::sharedInstance();
  // Only type 2 writes the group settings; each other type writes the user's. With type 2 and
  // Internal, for example, the group's inner-link setting is changed and the other three stay as
  // they are.
  const bool group = libraryType == 2;
  if (kind == browser::ShareLinkKind::Internal)
    group ? store->setEnable_group_doc_inner_link_share(value) : store->setEnable_user_doc_inner_link_share(value);
  else
    group ? store->setEnable_group_doc_out_link_share(value) : store->setEnable_user_doc_out_link_share(value);
}

}  // namespace oldlinks

// ---------------------------------------------------------------- comments

void yvCategoryTableViewController::clickFileComment() {
  // The flag is set by the first tap and cleared by the timer alone, whatever becomes of the
  // checks. The early returns below therefore need not reset it.
  if (isOpenCommentView_) return;
  isOpenCommentView_ = true;
  // The timer holds the screen weakly, so a screen closed within the second is not kept alive for
  // it.
  std::weak_ptr<yvCategoryTableViewController> weak = sharedAs<yvCategoryTableViewController>();
  ns::DispatchQueue::main()->after(oldlinks::kCommentGuard, [weak] {
    if (auto self = weak.lock()) self->delayClickComment();
  });
  if (oldlinks::offline()) return oldlinks::noNetworkToast();
  auto entry = singleSelectIndex_ ? getDocRelationFromFetchedResultsArray(*singleSelectIndex_) : nullptr;
  if (!entry) return;
  // Returns only when the server has answered or the wait has ended. The result arrives in
  // getConfigSucceed_ and enable_comment_, so the two tests below have to follow it.
  sendGetConfigRequest();
  // No alert is needed here, as sendGetConfigRequest() has already reported the outcome of a
  // request it sent. An earlier success still counts when the new answer had no body.
  if (!getConfigSucceed_) return;
  if (!enable_comment_) return oldlinks::okAlert(oldlinks::text("评论功能没有正常启用，请联系管理员"));
  auto check = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(entry->docID(), 1,
                                                                                      std::string("comment"), entry);
  // This blocks the calling thread as well. An answer that is missing or is no dictionary ends the
  // attempt without a message.
  const std::optional<ns::Value> answer = check->sendRequestNativeSyncResult(RequestAnswer::namesResult);
  if (!answer || !answer->isDictionary()) return;
  switch (browser::commentPermissionOf(answer->dictionary().get("result"), browser::CommentRefusal::AnyButZero)) {
    case browser::CommentPermission::Refused:
      // The file's name takes the place of %@ in the looked-up text.
      return oldlinks::okAlert(
          nametexts::quoting(nametexts::Place::Alert, oldlinks::text("无法评论“%@”文件，您的访问权限不足"), {browser::nameOf(entry)}));
    case browser::CommentPermission::Open: {
      auto comments = CommentViewController::init();
      comments->setName(browser::nameOf(entry));
      // An entry without an id hands over an empty string, since the comment screen takes plain
      // text.
      comments->setGns(entry->docID().value_or(""));
      return oldlinks::pushHidingTabBar(navigationController(), comments);
    }
    case browser::CommentPermission::Nothing: return;
  }
}

void yvCategoryTableViewController::sendGetConfigRequest() {
  auto request = std::make_shared<KMGetServerConfigRequest>();
  // Despite its name this call only builds the request; the sending happens in
  // sendRequestAndWait(). Without a built request the earlier configuration stays as it was.
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  // The main thread waits, bounded by the request's own time-out.
  built->setTimeoutInterval(KMGetServerConfigRequest::kWaitingTimeout);
  const RequestOutcome outcome = request->sendRequestAndWait(*built);
  // Without a body the last answer stays in force.
  const browser::CommentConfigChange change =
      browser::readCommentConfig(KMTransferAnswers::table().row(TransferAnswers::kCommentConfig), outcome);
  // Both parts of the change are optional, and an unset one means "keep what is known". If
  // comments were enabled before and the answer has no body, enable_comment_ and getConfigSucceed_
  // both stay true.
  if (change.enabled) enable_comment_ = *change.enabled;
  if (change.succeeded) getConfigSucceed_ = *change.succeeded;
  // True only when the value is present and false. An unset optional does not equal false and goes
  // on to the next branch, where an earlier success decides whether anything is reported.
  if (change.succeeded == false) {
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  } else if (!change.succeeded && !getConfigSucceed_) {
    // No configuration and none before it: the comments cannot open, and
    // the person is told why.
    const RequestOutcome told = outcome.error ? outcome : outcome.asUnreadable();
    // An outcome with an error is reported as it stands. One without is first turned into an
    // unreadable answer, so that the report has a failure to show.
    request->checkDataException_withResponse_withError(told.data, told.response, told.error);
  }
}

// Reached only through the timer in clickFileComment(), and makes the next tap count again.
void yvCategoryTableViewController::delayClickComment() { isOpenCommentView_ = false; }

// ---------------------------------------------------------------- internal link

namespace oldlinks {

// Expects touches to be blocked already and takes over the duty to unblock them, both when the
// request cannot be built and when its answer has come. The transparent flag only chooses the
// cover used by the request itself.
void openInternalLinkAfterOwnerCheck(const std::shared_ptr<yvCategoryTableViewController>& screen,
                                     const std::shared_ptr<DocRelation>& entry, std::int64_t libraryType,
                                     bool transparent) {
  auto owner = KMOwnerInfoRequset::initWithGNS_AndMethod(entry->docID().value_or(""), "check");
  auto built = owner->sendRequestNativeSync();
  if (!built) return unblockTouches();
  owner->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, transparent ? std::optional<std::string>("transparent") : std::nullopt,
      [screen, owner, entry, libraryType](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // There are three results: true for the owner, false for someone else, and unset when the
        // check failed and has been reported. The handler captures the request, which keeps it
        // alive and lets it report its own failure.
        const std::optional<bool> owns = MetadataCalls::readOwnerCheck(
            KMTransferAnswers::table().row(TransferAnswers::kOwnerCheck), RequestOutcome{data, response, error},
            [&owner](const RequestOutcome& failed) {
              owner->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        // Tests that an answer exists, not that it is yes. Someone who is not the owner gets the
        // sharing screen too, with setIsOwner(false).
        if (owns) {
          const bool isOwner = *owns;
          // The handler may run on another thread, while screens have to be made and pushed on the
          // main one.
          ns::DispatchQueue::main()->async([screen, entry, libraryType, isOwner] {
            auto sharing = KMShareInternalLinkController::initWithDocRelation(entry);
            sharing->setIsMyDocument(libraryType == 1);
            sharing->setIsOwner(isOwner);
            pushHidingTabBar(screen->navigationController(), sharing);
          });
        }
        unblockTouches();
      });
}

}  // namespace oldlinks

// Opens the internal sharing screen after up to three checks: the account is not frozen, the
// library's switch allows it, and the ownership is known. Touches are blocked from the start, and
// each refusal lifts the block itself.
void yvCategoryTableViewController::copyInternalSharedLink(const std::shared_ptr<DocRelation>& entry) {
  if (!entry) return;
  KMData::showPreventViewOnMainView();
  auto account = KMGetUserAccountMessageRequest::init();
  account->setRequestFlag(std::string("userMessage"));
  // Waits for the answer on the calling thread, so the frozen state is known before anything else
  // is asked.
  const std::optional<ns::Dictionary> record = account->sendRequestNativeSyncResult();
  if (!record) return oldlinks::unblockTouches();
  if (record->get("freezestatus").boolValue()) {
    KMData::sharedInstance()->createMyDefineViewWithTitle_image("无法执行内链共享，您的账号已被冻结", "哭脸");
    return oldlinks::unblockTouches();
  }
  // At the root the entry is itself a library and tells its own kind. Further down the kind comes
  // from the root folder through which the person entered.
  const std::int64_t libraryType = isTopMostFloor_ ? browser::libraryKindOf(entry) : rootFolderType_;
  auto self = sharedAs<yvCategoryTableViewController>();
  // A library without a switch has nothing to ask the server about, so the second check is skipped
  // and the ownership is looked up directly.
  if (!browser::outLinkHasSwitch(libraryType)) return oldlinks::openInternalLinkAfterOwnerCheck(self, entry, libraryType, true);
  if (oldlinks::offline()) {
    oldlinks::noNetworkToast();
    return oldlinks::unblockTouches();
  }
  auto switches = std::make_shared<KMGetShareLinkAuthorityRequest>();
  auto built = switches->sendRequestNativeSync();
  if (!built) return oldlinks::unblockTouches();
  // From here on the work goes on in the handler. It holds the screen, so self stays valid even if
  // the person leaves before the answer.
  switches->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::string("transparent"),
      [self, switches, entry, libraryType](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const browser::OutLinkSwitch verdict =
            browser::shareLinkSwitchOf(KMTransferAnswers::table().row(TransferAnswers::kShareSwitches),
                                       RequestOutcome{data, response, error}, libraryType,
                                       browser::ShareLinkKind::Internal);
        // The value is stored before the verdict is acted on, so a switch that is off is
        // remembered too.
        if (verdict.switchValue) oldlinks::storeSwitch(libraryType, browser::ShareLinkKind::Internal, *verdict.switchValue);
        // This has to come before the test of allowed: goOn is false when the answer cannot be
        // used, and that is reported as a request failure. A usable answer that says no gets the
        // refusal text instead.
        if (!verdict.goOn) {
          switches->checkDataException_withResponse_withError(data, response, error);
          return oldlinks::unblockTouches();
        }
        if (!verdict.allowed) {
          oldlinks::okAlert(oldlinks::text(oldlinks::innerLinkRefusalText(libraryType)));
          return oldlinks::unblockTouches();
        }
        // Passes on the duty to unblock touches, so there is no unblocking call on this path.
        oldlinks::openInternalLinkAfterOwnerCheck(self, entry, libraryType, false);
      });
}

// ---------------------------------------------------------------- external link

void yvCategoryTableViewController::linkButtonTapped_button(const std::shared_ptr<DocRelation>& entry,
                                                            const std::shared_ptr<ui::Button>&) {
  // Leaves before touches are blocked, so there is nothing to undo.
  if (!entry) return;
  KMData::showPreventViewOnMainView();
  const std::int64_t libraryType = isTopMostFloor_ ? browser::libraryKindOf(entry) : rootFolderType_;
  auto self = sharedAs<yvCategoryTableViewController>();
  // The link details, and after them the template and the screen.
  auto linkDetails = [self, entry](bool transparent) {
    // Nothing is sent until linkDetails is called. That happens from two places, at once for a
    // library without a switch and otherwise after the switch has allowed it.
    auto request = KMGetSharedLinkRequest::initWithGNS(entry->docID().value_or(""));
    request->setSharedDocRelation(entry);
    auto built = request->sendRequestNativeSync();
    if (!built) return oldlinks::unblockTouches();
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, transparent ? std::optional<std::string>("transparent") : std::nullopt,
        [self, request, entry](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          const TransferAnswers::Reading reading = TransferAnswers::read(
              KMTransferAnswers::table().row(TransferAnswers::kLinkDetail), RequestOutcome{data, response, error},
              [&request](const RequestOutcome& failed) {
                request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
              });
          // A body that cannot be parsed is passed on as null, and the next step makes an empty
          // dictionary of it. On a failure the general alert appears only if the reading has not
          // already had the error checked, so the person does not get two messages.
          if (reading.succeeded())
            self->externalLinkSharePage_linkInfo(entry, RequestAnswer::parse(data).value_or(ns::Value::null()));
          else if (!reading.checked)
            oldlinks::okAlert(oldlinks::text("获取外链出错"));
          // Reached after success and failure alike. The template request started above returns at
          // once and brings its own transparent cover, so this does not wait for its answer.
          oldlinks::unblockTouches();
        });
  };
  if (!browser::outLinkHasSwitch(libraryType)) return linkDetails(false);

  auto switches = std::make_shared<KMGetShareLinkAuthorityRequest>();
  auto built = switches->sendRequestNativeSync();
  if (!built) return oldlinks::unblockTouches();
  built->setTimeoutInterval(oldlinks::kOutLinkSwitchTimeout);
  // Unlike the internal link, this waits on the calling thread, and the verdict is handled inline.
  // There is no offline test before it, so a missing connection shows up as a failed outcome.
  const RequestOutcome outcome = switches->sendRequestAndWait(*built);
  const browser::OutLinkSwitch verdict =
      browser::shareLinkSwitchOf(KMTransferAnswers::table().row(TransferAnswers::kShareSwitches), outcome,
                                 libraryType, browser::ShareLinkKind::External);
  // Stored for the External kind only; the internal link's setting is a separate value and stays
  // untouched.
  if (verdict.switchValue) oldlinks::storeSwitch(libraryType, browser::ShareLinkKind::External, *verdict.switchValue);
  // The same order as for the internal link: first whether the answer can be used, then whether it
  // permits the link.
  if (!verdict.goOn) {
    switches->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return oldlinks::unblockTouches();
  }
  if (!verdict.allowed) {
    oldlinks::okAlert(oldlinks::text(oldlinks::outLinkRefusalText(libraryType)));
    return oldlinks::unblockTouches();
  }
  // Only now are the details requested. Touches are still blocked, and the handler inside
  // linkDetails lifts that.
  linkDetails(true);
}

void yvCategoryTableViewController::externalLinkSharePage_linkInfo(const std::shared_ptr<DocRelation>& entry,
                                                                   const ns::Value& linkInfo) {
  auto request = std::make_shared<KMGetShareLinkTemplateRequest>();
  // Gives a request in any case, so unlike the other builders it needs no test for an empty
  // result.
  const ns::URLRequest built = request->sendRequestNativeSync_setExternalSharedLinkTemplate();
  auto self = sharedAs<yvCategoryTableViewController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::nullopt, std::string("transparent"),
      [self, request, entry, linkInfo](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const KMGetShareLinkTemplateRequest::Template taken =
            request->templateOf(RequestOutcome{data, response, error}, true);
        // Stops without pushing a screen. Touches need no care here, as linkDetails has its own
        // unblocking call.
        if (!taken.goesOn()) return;
        const std::optional<ns::Dictionary> linkTemplate = taken.linkTemplate;
        // Besides the push, reading the picture also needs the main thread, since it asks the list
        // or grid for a cell on screen.
        ns::DispatchQueue::main()->async([self, entry, linkInfo, linkTemplate] {
          // Anything other than a dictionary, such as the null passed for an unreadable body,
          // becomes an empty one, so the share screen gets a dictionary in each case.
          ns::Dictionary info = linkInfo.isDictionary() ? linkInfo.dictionary() : ns::Dictionary{};
          auto share = yvShareViewController::initWithDocRelation_linkInfo_sendImage(entry, std::move(info),
                                                                                   self->shownImageOfSelectedEntry());
          self->shareViewController_ = share;
          share->setHidesBottomBarWhenPushed(true);
          // Set before the push, so the template is in place by the time the screen appears. A
          // missing template becomes an empty dictionary.
          share->setSharelinkTemplateDic(linkTemplate.value_or(ns::Dictionary{}));
          if (auto stack = self->navigationController()) stack->pushViewController_animated(share, true);
        });
      });
}

ui::ImagePtr yvCategoryTableViewController::shownImageOfSelectedEntry() const {
  if (!singleSelectIndex_) return nullptr;
  // The selected path belongs to the view now in use, so only that view may be asked.
  if (isGridMode()) {
    // A cell exists only while its item is on screen. One that has scrolled away gives null here,
    // and the share screen is then made without a picture.
    auto item = std::dynamic_pointer_cast<KMCollectionViewCell>(collectionView_->cellForItemAtIndexPath(*singleSelectIndex_));
    return item && item->mainImageView() ? item->mainImageView()->image() : nullptr;
  }
  auto row = std::dynamic_pointer_cast<yvCategoryCell>(tableView_->cellForRowAtIndexPath(*singleSelectIndex_));
  return row && row->leftImageView() ? row->leftImageView()->image() : nullptr;
}

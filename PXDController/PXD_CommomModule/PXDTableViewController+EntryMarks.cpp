// The lock state and lock actions, the watermark and comment checks and the
// tags screen of one entry, shared by every list whose action panel offers
// them. The server's answers are read by common/browser/EntryMarks.
#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "common/request/AnsweredSuccess.h"
#include "common/helpers/NameTexts.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "common/errors/TextPlaceholders.h"
#include "common/browser/EntryMarks.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/request/AnswerReading.h"
#include "common/request/MetadataCalls.h"
#include "common/transfer/JudgedReading.h"
#include "common/transfer/TransferAnswers.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "newgen/requests/metadata/PXDGetEnableWaterMarkRequest.h"
#include "newgen/requests/metadata/PXDGetWaterMarkRequest.h"
#include "newgen/requests/metadata/PXDLockInfoRequest.h"
#include "newgen/requests/metadata/PXDLockRequest.h"
#include "newgen/requests/metadata/PXDUnlockRequest.h"
#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"
#include "newgen/requests/sharing/PXDOwnerInfoRequset.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/NavigationController.h"

namespace entrymarks {

// The properties flows' own wait for the classification levels.
constexpr double kClassificationTimeout = 7;

std::string lookedUp(std::string_view key) { return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

// Every lock toast wears the failure face, the successes too.
void lockToast(const std::string& key) { PXDData::sharedInstance()->createMyDefineViewWithTitle_image(key, "哭脸"); }

std::optional<std::string> signedInUser() { return PXDData::sharedInstance()->sUserId(); }

// Reachability reads the device's own network state and sends nothing to the server. A false here
// means that some route exists, not that the server will answer.
bool offline() {
  return kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() ==
         kit::kNetworkNotReachable;
}

// Narrows an answer to its top-level object, so that callers need one test for a missing answer,
// an array and a plain value. A body of [] gives nullopt, while {} gives an empty dictionary and
// goes on.
std::optional<ns::Dictionary> objectOf(const std::optional<ns::Value>& answer) {
  if (!answer || !answer->isDictionary()) return std::nullopt;
  return answer->dictionary();
}

}  // namespace entrymarks

// ---------------------------------------------------------------- locks

void PXDTableViewController::checkDoucumentsLockInfo(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  // The completion holds the controller weakly, so a lock query still under way does not keep a
  // closed screen alive.
  std::weak_ptr<PXDTableViewController> weak = std::static_pointer_cast<PXDTableViewController>(shared_from_this());
  auto query = PXDLockInfoRequest::initWithGNS(docRelation->docID().value_or(""));
  query->sendAsyncRequestWithCompletion(
      [weak, docRelation, request = std::weak_ptr<PXDLockInfoRequest>(query)](std::optional<ns::Value> answer) {
        // An error object in place of the lock state is told, never read
        // as a state.
        if (auto asked = request.lock(); answer && (!asked || !asked->answerIsTheLockState())) return;
        ns::DispatchQueue::main()->async([weak, docRelation, answer] {
          // A missing answer passes the guard above and ends here, with the panel's lock type
          // unchanged.
          auto info = entrymarks::objectOf(answer);
          if (!info) return;
          // The panel is shared, and the person may have moved on while the query ran. The
          // controller is therefore asked when the answer arrives, not when the query is sent, and
          // can turn down a state for an entry it no longer shows.
          if (auto self = weak.lock(); self && !self->wantsLockStateFor(docRelation)) return;
          auto panel = PXDfileFunctionView::shareManger();
          panel->setLockType(browser::lockStateOf(*info, entrymarks::signedInUser()));
          // The reload comes after setLockType, so that the cells are built with the new state in
          // place.
          if (auto grid = panel->collectionView()) grid->reloadData();
        });
      });
}

void PXDTableViewController::documentsLockHandle_lockType(const std::shared_ptr<DocRelation>& docRelation,
                                                         std::uint64_t lockType) {
  // Type 1 locks, 2 unlocks and 3 locks by force; 0 and anything from 4 up end here without a
  // request. The type is unsigned, so a negative number passed in becomes a huge one and stops at
  // the upper bound.
  if (!docRelation || lockType < 1 || lockType > 3) return;
  const std::string docID = docRelation->docID().value_or("");
  if (lockType == 2) {
    auto unlock = PXDUnlockRequest::initWithGNS(docID);
    // The completion refers to its own request weakly, since a strong capture would let the two
    // keep each other alive for as long as the request stores the completion. If the request is
    // already gone, its answer cannot be judged and no toast appears.
    unlock->sendAsyncRequestWithCompletion(PXDUnlockRequest::UnlockCompletion(
        [weak = std::weak_ptr<PXDUnlockRequest>(unlock)](std::optional<ns::Value>, std::optional<ns::Dictionary> error) {
          if (error) return;  // the request told its failure
          // A 200 that is not the server's unlock is told, never shown as one.
          if (auto request = weak.lock(); !request || !request->answerUnlocks()) return;
          ns::DispatchQueue::main()->async([] { entrymarks::lockToast(browser::kUnlockedMessage); });
        }));
    // Without this return an unlock would run on into the lock request below.
    return;
  }
  // Type 1 gives false and type 3 gives true. The same flag goes to the server and later into the
  // choice of the message, so the two cannot disagree.
  const bool forced = lockType == 3;
  PXDLockRequest::initWithGNS_force(docID, forced)->sendAsyncRequestWithCompletion([docID, forced](std::optional<ns::Value> answer) {
    ns::DispatchQueue::main()->async([docID, forced, answer] {
      auto attempt = entrymarks::objectOf(answer);
      if (!attempt) return;
      // A message settles the attempt and ends the flow. Without one the outcome is still open,
      // and a second request for the owners has to explain it.
      if (auto message = browser::lockAttemptMessage(*attempt, entrymarks::signedInUser(), forced)) {
        entrymarks::lockToast(*message);
        return;
      }
      // A refused take-over: the owners tell whether the server or the
      // user's rights refused it.
      PXDOwnerInfoRequset::initWithGNS_AndMethod(docID, "get")->sendAsyncRequestWithCompletion(
          [](std::optional<ns::Value> owners) {
            auto list = entrymarks::objectOf(owners);
            if (!list) return;
            auto owner = browser::listsOwner(*list, entrymarks::signedInUser());
            // This tests whether the list could be read, not whether the user is an owner. A user
            // who is not an owner arrives as a present false and goes on to the message; an empty
            // result ends without a toast.
            if (!owner) return;
            const std::string message = browser::refusedTakeOverMessage(*owner);
            ns::DispatchQueue::main()->async([message] { entrymarks::lockToast(message); });
          });
    });
  });
}

// ---------------------------------------------------------------- watermark

void PXDTableViewController::setWaterMarkForEntry(const std::shared_ptr<DocRelation>& entry, bool isFolder) {
  if (!entry) return;
  std::weak_ptr<PXDTableViewController> weak = std::static_pointer_cast<PXDTableViewController>(shared_from_this());
  // Three questions follow one another: whether the server has the feature on, whether the user
  // owns the entry, and what the current settings are. Each later one is asked inside the
  // completion of the one before, so a "no" or an unreadable answer ends the chain.
  PXDGetEnableWaterMarkRequest::init()->sendAsyncRequestWithCompletion([weak, entry, isFolder](std::optional<ns::Value> answer) {
    auto config = entrymarks::objectOf(answer);
    if (!config) return;
    auto store = PXDData::sharedInstance();
    if (!config->get("enable_user_custom_watermark").boolValue()) {
      // The refusal is stored as well as told, so the saved flag follows the server's latest
      // readable answer. The store is updated even when the controller has gone and no alert can
      // be raised.
      store->setIsEnableWaterMark(false);
      if (auto self = weak.lock()) self->alertOnMainQueue(entrymarks::lookedUp("添加水印功能没有正常启用，请联系管理员"));
      store->saveDataToFile();
      return;
    }
    store->setIsEnableWaterMark(true);
    auto ownership = PXDOwnerInfoRequset::initWithGNS_AndMethod(entry->docID().value_or(""), "check");
    // sendRequestNativeSync serves as a builder here: it returns the URLRequest that the task
    // below carries. When it returns nothing, the chain ends and just the flag is saved.
    if (auto built = ownership->sendRequestNativeSync()) {
      ownership->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
          *built, std::nullopt, std::nullopt,
          [weak, ownership, entry, isFolder](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
            const std::optional<bool> owns = MetadataCalls::readOwnerCheck(
                PXDTransferAnswers::table().row(TransferAnswers::kOwnerCheck), PXDRequestOutcome{data, response, error},
                [&ownership](const RequestOutcome& failed) {
                  ownership->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
                });
            // The check has three outcomes. A present false raises the alert, a present true reads
            // the settings, and an empty result does neither, because the failure callback above
            // is the place where a failed check is reported.
            if (owns) {
              if (!*owns) {
                if (auto self = weak.lock()) self->alertOnMainQueue(entrymarks::lookedUp("无法添加水印，您没有该文件的所有者权限"));
              } else {
                auto reading = PXDGetWaterMarkRequest::initWithGNS_isFolder(entry->docID().value_or(""), isFolder);
                reading->sendAsyncRequestWithCompletion(
                    [weak, entry, isFolder, request = std::weak_ptr<PXDGetWaterMarkRequest>(reading)](
                        std::optional<ns::Value> settings) {
                      // An error object in place of the settings is told.
                      if (auto asked = request.lock(); settings && (!asked || !asked->answerIsTheSettings())) return;
                      auto read = entrymarks::objectOf(settings);
                      auto linkInfo = read ? browser::watermarkLinkInfo(*read) : std::nullopt;
                      if (!linkInfo) return;
                      ns::DispatchQueue::main()->async([weak, entry, isFolder, info = *linkInfo] {
                        // The pointer is locked again on the main queue, because the screen may
                        // have closed while this block was waiting.
                        auto self = weak.lock();
                        if (!self) return;
                        self->pushHidingTabBar(ModuleRouter::sharedInstance().Action_PXDSetWaterMarkViewController(
                            ns::Value(ns::Dictionary{{"docRelation", entry ? routerRecordValue(entry) : ns::Value::null()},
                                                     {"linkInfo", info},
                                                     {"isFolder", isFolder}})));
                      });
                    });
              }
            }
            // Reached whatever the ownership check said. It does not wait for the settings, whose
            // request has only just been started at this point.
            PXDData::removePreventViewFromMainViewWithTime(0);
          });
    }
    // Runs right after the ownership task is started, so the enabled flag is saved without waiting
    // for that check's result.
    store->saveDataToFile();
  });
}

// ---------------------------------------------------------------- comments

void PXDTableViewController::sendGetConfigRequest() {
  // Blocks its caller until the answer or the timeout, which is what lets openCommentsAfterChecks
  // read the two members on its very next lines. Made asynchronous, it would leave that method
  // deciding on old values.
  auto request = std::make_shared<PXDGetServerConfigRequest>();
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  built->setTimeoutInterval(PXDGetServerConfigRequest::kWaitingTimeout);
  const PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
  // Without a body the last answer stays in force.
  const browser::CommentConfigChange change =
      browser::readCommentConfig(PXDTransferAnswers::table().row(TransferAnswers::kCommentConfig), outcome);
  // Both fields are optional, and an empty one leaves its member alone. If an earlier answer set
  // both members to true and this one has no body, both stay true and the comments can still open.
  if (change.enabled) enable_comment_ = *change.enabled;
  if (change.succeeded) getConfigSucceed_ = *change.succeeded;
  // Comparing the optional with false holds just for a present false; an empty one falls through
  // to the else branch. Writing !change.succeeded here would mix a refused answer with a missing
  // one.
  if (change.succeeded == false) {
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  } else if (!change.succeeded && !getConfigSucceed_) {
    // No configuration and none before it: the comments cannot open, and
    // the person is told why.
    const PXDRequestOutcome told = outcome.error ? outcome : outcome.asUnreadable();
    // A transport error is passed on as it came. An outcome without one is first recast as
    // unreadable, so that the check has a failure to report.
    request->checkDataException_withResponse_withError(told.data, told.response, told.error);
  }
}

void PXDTableViewController::clickFileCommentForEntry(const std::shared_ptr<DocRelation>& entry) {
  // The flag drops a second tap while the first is being handled. It is set before the checks
  // because they wait for the server, and the one-second timer starts after them: if the checks
  // take three seconds, delayClickComment comes about four seconds after the tap.
  if (isOpenCommentView_) return;
  isOpenCommentView_ = true;
  openCommentsAfterChecks(entry, 2, browser::CommentRefusal::OneOrTwo);
  std::weak_ptr<PXDTableViewController> weak = std::static_pointer_cast<PXDTableViewController>(shared_from_this());
  ns::DispatchQueue::main()->after(1, [weak] {
    if (auto self = weak.lock()) self->delayClickComment();
  });
}

void PXDTableViewController::openCommentsAfterChecks(const std::shared_ptr<DocRelation>& entry, std::int64_t perm,
                                                     browser::CommentRefusal refusal) {
  // The local tests come first, so that an offline device or a missing entry costs no waiting
  // request.
  if (entrymarks::offline()) {
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
    return;
  }
  if (!entry) return;
  sendGetConfigRequest();
  // No alert is raised here, because sendGetConfigRequest itself reports a refused answer, and a
  // missing one that has no earlier success to fall back on.
  if (!getConfigSucceed_) return;
  if (!enable_comment_) {
    alertOnMainQueue(entrymarks::lookedUp("评论功能没有正常启用，请联系管理员"));
    return;
  }
  auto check = PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(entry->docID(), perm,
                                                                                       std::string("comment"), entry);
  // Unlike the builders used elsewhere, this call returns the answer itself, and namesResult is
  // the test handed along for judging it. An answer that is not an object ends the flow with
  // nothing opened.
  auto answer = check->sendRequestNativeSyncResult(RequestAnswer::namesResult);
  if (!answer || !answer->isDictionary()) return;
  // The caller's refusal rule decides which values of "result" count as a refusal, so lists with
  // different rules can share this method.
  switch (browser::commentPermissionOf(answer->dictionary().get("result"), refusal)) {
    case browser::CommentPermission::Refused:
      alertOnMainQueue(nametexts::quoting(nametexts::Place::Alert, entrymarks::lookedUp("无法评论“%@”文件，您的访问权限不足"), {browser::nameOf(entry)}));
      return;
    case browser::CommentPermission::Open:
      pushHidingTabBar(ModuleRouter::sharedInstance().Action_PXDCommentViewController(ns::Value(ns::Dictionary{
          {"name", browser::nameOf(entry)}, {"gns", entry->docID().value_or("")}})));
      return;
    case browser::CommentPermission::Nothing: return;
  }
}

// ---------------------------------------------------------------- tags

void PXDTableViewController::runFlowStep(const std::shared_ptr<PXDBaseRequest>& request,
                                         const std::optional<ns::URLRequest>& built,
                                         const std::optional<std::string>& handleType,
                                         const std::optional<std::string>& preventViewType, StepEnded ended,
                                         RequestAnswer::ActionProof proof) {
  // A request that could not be built still reports to the caller, as a failure without data. It
  // is posted to the main queue rather than called in place, so ended arrives on the same queue as
  // after a real answer.
  if (!built) {
    ns::DispatchQueue::main()->async([ended] { ended(false, std::nullopt); });
    return;
  }
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, handleType, preventViewType,
      [request, ended, proof](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // The judging copies the data and must stay ahead of the block below, which moves it away.
        // The proof decides what counts as success for this particular action.
        const RequestAnswer::ActionAnswer judged = RequestAnswer::judgeAction(PXDRequestOutcome{data, response, error}, proof);
        const RequestOutcome& told = judged.forCheck;
        if (!judged.succeeded) request->checkDataException_withResponse_withError(told.data, told.response, told.error);
        // The data goes along on failure too, so the receiver has to look at the first argument
        // before it trusts the second.
        ns::DispatchQueue::main()->async([ended, ok = judged.succeeded, data = std::move(data)] { ended(ok, data); });
      });
}

void PXDTableViewController::runReadStep(const std::shared_ptr<PXDBaseRequest>& request,
                                         const std::optional<ns::URLRequest>& built,
                                         const std::optional<std::string>& handleType,
                                         const std::optional<std::string>& preventViewType,
                                         const TransferAnswers::Row& row, StepRead ended) {
  // The same contract as in runFlowStep: an unbuilt request ends on the main queue, here with a
  // default-built Reading.
  if (!built) {
    ns::DispatchQueue::main()->async([ended] { ended(TransferAnswers::Reading{}); });
    return;
  }
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, handleType, preventViewType,
      [request, row, ended](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const PXDRequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        // The row was captured by value, since this runs after runReadStep has returned and the
        // caller's reference may no longer be valid.
        TransferAnswers::Reading reading = TransferAnswers::read(row, outcome, [&request](const RequestOutcome& failed) {
          request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
        });
        ns::DispatchQueue::main()->async([ended, reading = std::move(reading)] { ended(reading); });
      });
}

void PXDTableViewController::askClassificationLevels(std::function<void(bool goesOn)> ended) {
  auto request = std::make_shared<PXDGetServerConfigRequest>();
  auto built = request->sendRequestNativeSync();
  // An unbuilt request is passed on as it is, because runReadStep handles the empty case and still
  // calls back.
  if (built) built->setTimeoutInterval(entrymarks::kClassificationTimeout);
  runReadStep(request, built, std::nullopt, std::nullopt,
              PXDTransferAnswers::table().row(TransferAnswers::kClassificationLevels),
              [ended = std::move(ended)](const TransferAnswers::Reading& reading) {
                // The levels where the answer names them, the server's error
                // object too; none is no failure.
                if (reading.object && reading.object->get("csf_level_enum").isDictionary())
                  PXDData::sharedInstance()->setDicCsflevelenum(reading.object->get("csf_level_enum").dictionary());
                // The flow goes on by whether the server answered, not by whether levels were
                // found. An answer without csf_level_enum leaves the stored levels as they are and
                // still passes answered() on.
                ended(reading.answered());
              });
}

void PXDTableViewController::pushTagsScreen(const std::vector<std::shared_ptr<DocRelation>>& entries,
                                            const std::optional<ns::Dictionary>& attributes) {
  ns::Array records;
  for (const auto& entry : entries) records.push_back(routerRecordValue(entry));
  ns::Dictionary params{{"array", records}};
  // The "dictionary" key is left out, not set to null, when there are no attributes. The tags
  // screen can therefore tell the two cases apart by the key alone.
  if (attributes) params.set("dictionary", *attributes);
  pushHidingTabBar(ModuleRouter::sharedInstance().Action_PXDAddDocumentTagsViewController(ns::Value(params)));
}

void PXDTableViewController::pushHidingTabBar(const std::shared_ptr<ui::ViewController>& screen) {
  auto stack = navigationController();
  if (!screen || !stack) return;
  // UIKit reads this flag during the push, so it has to be set before the screen goes onto the
  // stack.
  screen->setHidesBottomBarWhenPushed(true);
  stack->pushViewController_animated(screen, true);
}

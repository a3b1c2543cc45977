// The external-link screen behind each list's own checks, and the favourite
// marks: add, remove and the check after a listing, shared by every list
// that offers them.
#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "common/request/AnsweredSuccess.h"
#include "common/transfer/JudgedReading.h"
#include "common/transfer/TransferAnswers.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/browser/FavoriteMarks.h"
#include "common/browser/OutLinkSwitch.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/sharing/LinkTemplateAnswers.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/recycle/PXDFavoriteAddRequest.h"
#include "newgen/requests/recycle/PXDFavoriteCheckRequest.h"
#include "newgen/requests/recycle/PXDFavoriteDeleteRequest.h"
#include "newgen/requests/sharing/PXDGetShareLinkTemplateRequest.h"
#include "newgen/requests/sharing/PXDGetSharedLinkRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/NavigationController.h"

namespace {

// Can be called from any queue, as the request completions below do. The key is copied into the
// block because the caller's string may be gone by the time it runs.
void okAlertOnMainQueue(const std::string& key) {
  ns::DispatchQueue::main()->async([key] {
    auto store = PXDData::sharedInstance();
    auto alerts = PXDSingleAlertView::sharedAlertView();
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        store->getLocalizableStringForKey_withTable("提示"), store->getLocalizableStringForKey_withTable(key),
        store->getLocalizableStringForKey_withTable("好"), std::nullopt, nullptr);
    // The alert is filled in one turn of the main queue and shown in a later one, so show never
    // runs inside the block that creates it.
    ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
  });
}

bool offline() {
  return kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() ==
         kit::kNetworkNotReachable;
}

// The mark written on the store's context, then saved.
void markFavorite(const std::shared_ptr<DocRelation>& entry, bool favorite) {
  auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  // The block runs on the context's own queue and the caller waits for it. The wait keeps the
  // by-reference captures valid, and it means that the mark is saved before sendFavoriteChange
  // asks for a reload. An entry without a detail changes nothing, but the context is still saved.
  context->performBlockAndWait([&] {
    if (auto detail = entry->docDetail()) detail->setIsFavorite(favorite);
    context->save();
  });
}

}  // namespace

// ---------------------------------------------------------------- external link

void PXDTableViewController::openExternalLinkScreenWithLinkDetail(const std::shared_ptr<DocRelation>& entry) {
  auto request = PXDGetSharedLinkRequest::initWithGNS(entry ? entry->docID().value_or("") : "");
  request->setSharedDocRelation(entry);
  auto built = request->sendRequestNativeSync();
  if (!entry || !built) {
    // The early exit has to take the prevent view down itself, as no completion will run to do it.
    PXDData::removePreventViewFromMainViewWithTime(0);
    return;
  }
  // The controller is held strongly here, unlike in the favourite changes, so it stays alive until
  // the link detail and then the template have been answered.
  auto self = std::static_pointer_cast<PXDTableViewController>(shared_from_this());
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request, entry](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const TransferAnswers::Reading reading = TransferAnswers::read(
            PXDTransferAnswers::table().row(TransferAnswers::kLinkDetail), PXDRequestOutcome{data, response, error},
            [&request](const RequestOutcome& failed) {
              request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        // There are three ways out: a success opens the share page, a failure that went through
        // the check has been reported there, and a failure that did not gets the alert below.
        // Dropping the test of reading.checked would tell some failures twice.
        if (reading.succeeded())
          self->externalLinkSharePage_linkInfo(entry, RequestAnswer::parse(data).value_or(ns::Value::null()));
        else if (!reading.checked)
          okAlertOnMainQueue(browser::kLinkDetailEmptyText);
        // The view goes away once the link detail is settled. On success the template request is
        // then still under way, and the screen opens when that ends.
        PXDData::removePreventViewFromMainViewWithTime(0);
      });
}

void PXDTableViewController::externalLinkSharePage_linkInfo(const std::shared_ptr<DocRelation>& entry,
                                                            const ns::Value& linkInfo) {
  auto request = PXDGetShareLinkTemplateRequest::init();
  // This builder returns a plain URLRequest, not an optional, so there is no unbuilt case to
  // handle.
  const ns::URLRequest built = request->sendRequestNativeSync_setExternalSharedLinkTemplate();
  auto self = std::static_pointer_cast<PXDTableViewController>(shared_from_this());
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::nullopt, std::nullopt,
      [self, request, entry, linkInfo](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // Any 200 opens the screen, with the template's object where the body
        // is one; a server without the query opens it with the fallback.
        const LinkTemplateAnswers::ExternalTemplate taken = LinkTemplateAnswers::externalTemplateOf(
            PXDTransferAnswers::table().row(TransferAnswers::kLinkTemplate), PXDRequestOutcome{data, response, error},
            [&request](const RequestOutcome& failed) {
              request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        // Whether to go on and whether there is a template are separate answers: goesOn() can hold
        // while linkTemplate is empty, and the screen then receives null for it.
        if (!taken.goesOn()) return;
        const std::optional<ns::Dictionary> linkTemplate = taken.linkTemplate;
        // Everything that touches views happens in this block, the thumbnail included, since the
        // completion itself may run on another queue.
        ns::DispatchQueue::main()->async([self, entry, linkInfo, linkTemplate] {
          ns::Dictionary params;
          params.set("docRelation", routerRecordValue(entry));
          params.set("linkInfo", linkInfo.isNil() ? ns::Value::null() : linkInfo);
          params.set("sendImge", routerImageValue(self->externalLinkThumbnail()));
          params.set("linkTemplateDic", linkTemplate ? ns::Value(*linkTemplate) : ns::Value::null());
          auto screen = ModuleRouter::sharedInstance().Action_PXDShareViewController(ns::Value(params));
          auto stack = self->navigationController();
          if (!screen || !stack) return;
          screen->setHidesBottomBarWhenPushed(true);
          stack->pushViewController_animated(screen, true);
        });
      });
}

// ---------------------------------------------------------------- favourites

void PXDTableViewController::addFavoriteFileWithDocRelation(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  auto store = PXDData::sharedInstance();
  if (offline()) {
    store->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
    return;
  }
  auto detail = docRelation->docDetail();
  // A negative size marks a folder: -1 is sent as a folder, while an empty file with size 0 is
  // sent as a file. An entry without a detail goes out with an empty name.
  auto request = PXDFavoriteAddRequest::initWithGNS_AndName_IsFolder(
      docRelation->docID().value_or(""), detail ? detail->docName().value_or("") : "", browser::dataSizeOf(docRelation) < 0);
  auto built = request->sendRequestNativeSync();
  // The true asks for the mark to be set, and it also selects the stricter judging of the answer
  // in sendFavoriteChange.
  if (built) sendFavoriteChange(request, *built, docRelation, true, "添加常用成功");
}

void PXDTableViewController::deleteFavoriteFileWithDocRelation(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  auto store = PXDData::sharedInstance();
  if (offline()) {
    store->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
    return;
  }
  // Removing needs just the entry's ID, while adding also sends the name and the folder flag.
  auto request = PXDFavoriteDeleteRequest::initWithGNS(docRelation->docID().value_or(""));
  auto built = request->sendRequestNativeSync();
  // The text ends in a blank, as the users know it.
  if (built) sendFavoriteChange(request, *built, docRelation, false, "移出常用 ");
}

void PXDTableViewController::sendFavoriteChange(const std::shared_ptr<PXDBaseRequest>& request,
                                                const ns::URLRequest& built,
                                                const std::shared_ptr<DocRelation>& docRelation, bool favorite,
                                                const char* notice) {
  // The weak pointer concerns the screen alone. If it closes before the answer, the mark is still
  // saved and the notice still shown; just the reload or the failure call is skipped.
  std::weak_ptr<PXDTableViewController> weak = std::static_pointer_cast<PXDTableViewController>(shared_from_this());
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::nullopt, std::nullopt,
      [weak, request, docRelation, favorite, notice](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                     ns::ErrorPtr error) {
        // Any 200 adds a favourite but the server's error object (or a page,
        // told by the check).
        const RequestAnswer::ActionAnswer read = RequestAnswer::judgedAction(
            favorite ? &PXDTransferAnswers::table().row(TransferAnswers::kFavouriteAdd) : nullptr,
            PXDRequestOutcome{data, response, error});
        // On failure the stored mark is not touched, so the list goes on showing the state from
        // before the tap. The check receives forCheck, the judged form of the outcome, not the raw
        // answer.
        if (!read.succeeded) {
          request->checkDataException_withResponse_withError(read.forCheck.data, read.forCheck.response, read.forCheck.error);
          ns::DispatchQueue::main()->async([weak] {
            if (auto screen = weak.lock()) screen->favoriteChangeFailed();
          });
          return;
        }
        // The mark must be written before the reload is queued, or the list could be redrawn with
        // the old one.
        markFavorite(docRelation, favorite);
        ns::DispatchQueue::main()->async([weak] {
          if (auto screen = weak.lock()) screen->reloadAfterFavoriteChange();
        });
        PXDData::sharedInstance()->createMyDefineViewWithTitle_image(notice, "笑脸");
      });
}

void PXDTableViewController::checkFavoriteFileWithArray(
    const std::vector<std::vector<std::shared_ptr<DocRelation>>>& lists) {
  ns::Array checkArray;
  {
    // The inner scope frees the emptied ID vector before the request is made, and the strings are
    // moved so that a large folder's IDs are not held twice.
    std::vector<std::string> ids = browser::favoriteCheckIds(lists);
    checkArray.reserve(ids.size());
    for (std::string& id : ids) checkArray.push_back(ns::Value(std::move(id)));
  }
  // With nothing to ask about, no request is sent, but favoriteCheckEnded is still called. Every
  // way out of this check ends in that call, so a screen waiting for it is not left hanging.
  if (checkArray.empty()) {
    favoriteCheckEnded();
    return;
  }
  auto request = PXDFavoriteCheckRequest::initWithCheckArray(std::move(checkArray));
  auto built = request->sendRequestNativeSync();
  if (!built) {
    favoriteCheckEnded();
    return;
  }
  // A strong hold, so that the controller is still there to receive the closing call.
  auto self = std::static_pointer_cast<PXDTableViewController>(shared_from_this());
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // Only the marks go on, read off the body an item at a time: a large
        // folder's answer never stands whole, and is gone before the tree
        // takes them.
        std::optional<std::vector<browser::FavoriteMark>> marks;
        RequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        // The verdict is reached while the outcome still owns the body; the line that reads the
        // marks then moves it out. Reading the marks first would leave nothing to judge.
        if (TransferAnswers::judge(PXDTransferAnswers::table(), TransferAnswers::kFavouriteCheck, outcome) ==
            TransferAnswers::Verdict::Success)
          marks = browser::favoriteMarksOfBody(std::move(outcome.data));
        outcome.data.reset();
        // An empty optional and an empty list differ here. A good answer without marks still goes
        // through changeFavoriteStatusWithMarks, while a failed one skips it.
        ns::DispatchQueue::main()->async([self, marks = std::move(marks)] {
          // A failed check says nothing: the marks stay as they were.
          if (marks)
            self->changeFavoriteStatusWithMarks(*marks);
          else
            self->favoriteCheckEnded();
        });
      });
}

// For callers that already hold a parsed answer; from here on it takes the same path as the marks
// read from a body.
void PXDTableViewController::changeFavoriteStatusWithArray(const ns::Value& answer) {
  changeFavoriteStatusWithMarks(browser::favoriteMarksOf(answer));
}

void PXDTableViewController::changeFavoriteStatusWithMarks(const std::vector<browser::FavoriteMark>& marks) {
  // The marks are applied before the end is announced, so whatever favoriteCheckEnded redraws
  // finds them in the store's context.
  browser::applyFavoriteMarks(PXDData::sharedInstance()->coreDataOperator()->managedObjectContext(), marks);
  favoriteCheckEnded();
}

// The server switches the screens consult (custom watermark, share-link
// kinds), the unread-message count and its badges, the user's information,
// and the small presentation helpers the screens share.
#include "common/AppServices.h"
#include "common/views/PXDTabBarMarks.h"
#include "common/helpers/PXUtility.h"
#include "common/views/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "common/store/ServerSwitches.h"
#include "common/store/StoreNotices.h"
#include "common/store/UserRecordFetch.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/requests/metadata/PXDGetEnableWaterMarkRequest.h"
#include "newgen/requests/metadata/PXDGetMessageRequest.h"
#include "newgen/requests/sharing/PXDGetShareLinkAuthorityRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TableView.h"

namespace {

// Key in requestTypeDic that records that the watermark switch has been answered once; the same
// key is tested before asking and set after a usable answer.
constexpr const char* kWaterMarkMark = "enablewatermark";

}  // namespace

// Makes sure the custom watermark switch is known, asking the server when no earlier answer is
// marked. The value passed to completion tells whether an answer is at hand, not whether
// watermarks are on: a server that answers with the switch off still gives completion(true). The
// setting itself has to be read from the store afterwards.
void PXDData::getisEnableWaterMark(std::function<void(bool)> completion) {
  if (requestTypeDic().get(kWaterMarkMark).boolValue()) {
    if (completion) completion(true);
    return;
  }
  auto self = sharedInstance();
  PXDGetEnableWaterMarkRequest::init()->sendAsyncRequestWithCompletion(
      [self, completion = std::move(completion)](std::optional<ns::Value> answer) {
        // A missing answer or one that is not a dictionary leaves the stored switch and the mark
        // as they were, so the next call asks again.
        if (!answer || !answer->isDictionary()) {
          if (completion) completion(false);
          return;
        }
        self->setIsEnableWaterMark(answer->dictionary().get("enable_user_custom_watermark").boolValue());
        self->saveDataToFile();
        // The dictionary is edited as a local copy and handed back whole; changing the copy alone
        // would not mark anything in the store.
        ns::Dictionary marks = self->requestTypeDic();
        marks.set(kWaterMarkMark, true);
        self->setRequestTypeDic(std::move(marks));
        if (completion) completion(true);
      });
}

// Builds the URL request first, then starts a data task whose handler gives the outcome to
// ServerSwitches. The row of the transfer answer table goes with it, since the raw data, response
// and error are judged there and not here.
void PXDData::checkShareLinkAuthority() {
  auto self = sharedInstance();
  auto request = PXDGetShareLinkAuthorityRequest::init();
  auto built = request->sendRequestNativeSync();
  // The handler captures the request object itself, which keeps it alive until the task has
  // answered, after this method has returned.
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        ServerSwitches::keepShareLinkSwitches(*self, PXDTransferAnswers::table().row(TransferAnswers::kShareSwitches),
                                              PXDRequestOutcome{std::move(data), std::move(response), std::move(error)});
      });
}

void PXDData::checkMessageNumberNotRead() {
  auto self = sharedInstance();
  auto request = PXDGetMessageRequest::initWithStamp(0);
  auto built = request->sendRequestNativeSync();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // An outcome that yields no count skips both steps, so a failed request leaves the last
        // known number and its badges in place instead of showing zero.
        if (auto count = ServerSwitches::unreadCountOfAnswer(
                PXDTransferAnswers::table().row(TransferAnswers::kMessageList),
                PXDRequestOutcome{std::move(data), std::move(response), std::move(error)})) {
          self->setMsgNotReadNumber(*count);
          self->setRedNumberForNotReadMsg();
        }
        // Set after success and failure alike, so that whatever waits on this flag is not held up
        // by a failed request.
        self->setRequestIsFinishForMyView(true);
      });
}

void PXDData::setRedNumberForNotReadMsg() {
  // The tab bar is passed as a lookup function, not as a ready object. The lookup gives null when
  // the router has no transfer screen or that screen sits in no tab bar controller.
  ServerSwitches::showUnreadCount(*sharedInstance(), []() -> std::shared_ptr<ui::TabBarController> {
    auto transferScreen = ModuleRouter::sharedInstance().PXDTransfer_SharedManager().objectAs<ui::ViewController>();
    return transferScreen ? transferScreen->tabBarController() : nullptr;
  });
}

void PXDData::getAndSaveUserMessage() {
  auto request = PXDGetUserAccountMessageRequest::initWithIsNeedNotice(false);
  // When no URL request can be built, nothing is started and the stored user record stays as it
  // is.
  if (auto built = request->getMutableURLRequtest()) runUserRecordFetch(sharedInstance(), request, *built, PXDTransferAnswers::table());
}

std::shared_ptr<ui::ViewController> PXDData::getTopViewController() { return StoreNotices::topViewController(); }

ui::ImagePtr PXDData::GetImageWithColor_andHeight(ui::Color color, double height) {
  return PXUtility::GetImageWithColor_andHeight(color, height);
}

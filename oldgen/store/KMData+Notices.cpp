// The old store's notices, touch shield and top screen, the server's
// switches (configuration, share links, unread messages), the probe and the
// unsupported-request test: thin over what both stores share.
#include "common/views/MyDefineView.h"
#include "common/request/AnswerReading.h"
#include "common/request/PXDServerConfigRecord.h"
#include "common/request/SessionChallengeHandler.h"
#include "common/store/ServerSwitches.h"
#include "common/store/StoreNotices.h"
#include "common/store/UserRecordFetch.h"
#include "oldgen/request/KMPingRequest.h"
#include "oldgen/requests/account/KMGetServerConfigRequest.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "oldgen/requests/metadata/KMGetMessageRequest.h"
#include "oldgen/requests/sharing/KMGetShareLinkAuthorityRequest.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLSession.h"
#include "platform/uikit/TabBarController.h"

namespace {

constexpr double kConfigTimeout = 6;
constexpr double kShieldRemovalDelay = 1;

std::shared_ptr<MyDefineViewCore> newNoticeView() { return std::make_shared<MyDefineView>(); }

}  // namespace

// ---------------------------------------------------------------- notices

void KMData::ncreateMyDefineViewWithTitle_image(const std::string& titleKey, const std::string& imageName) {
  std::string text = getLocalizableStringForKey_withTable(titleKey);
  ns::DispatchQueue::main()->async(
      [text, imageName] { StoreNotices::showShortNotice(*sharedInstance(), text, imageName, true, newNoticeView); });
}

void KMData::createFileDownloadCompletedDefineViewWithTitle_image(const std::string& titleKey,
                                                                 const std::string& imageName) {
  std::string text = getLocalizableStringForKey_withTable(titleKey);
  ns::DispatchQueue::main()->async([text, imageName] {
    auto store = sharedInstance();
    if (auto shown = store->myDefineView(); shown && shown->myNoticeView()) return;
    store->setIsMyCreatViewAppeared(true);
    auto notice = newNoticeView();
    store->setMyDefineView(notice);
    notice->creatMyHUDShowTitle_status_images("", text, imageName);
    notice->dismissAfterDelay(1.0);
  });
}

void KMData::createSameNameAlertViewWithTitle_oriName_currentName(const std::string& title, const std::string& oriName,
                                                                  const std::string& currentName) {
  (void)title;
  ns::DispatchQueue::main()->async([oriName, currentName] {
    StoreNotices::showSameNameNotice(*sharedInstance(), oriName, currentName, false, newNoticeView);
  });
}

void KMData::showPreventViewOnMainView() { StoreNotices::showPreventView(*sharedInstance(), false); }

void KMData::removePreventViewFromMainView() {
  StoreNotices::removePreventViewAfter(*sharedInstance(), kShieldRemovalDelay);
}

std::shared_ptr<ui::ViewController> KMData::getTopViewController() { return StoreNotices::topViewController(); }

std::optional<ns::Value> KMData::jsonFormatFromJsonData(const ns::Value& dataOrString) {
  return ServerSwitches::lenientJSON(dataOrString);
}

// ---------------------------------------------------------------- unread messages and share links

void KMData::checkMessageNumberNotRead() {
  auto self = sharedInstance();
  auto request = KMGetMessageRequest::initWithStamp(0);
  auto built = request->sendRequestNativeSync();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::string(),
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (auto count = ServerSwitches::unreadCountOfAnswer(
                KMTransferAnswers::table().row(TransferAnswers::kMessageList),
                RequestOutcome{std::move(data), std::move(response), std::move(error)})) {
          self->setMsgNotReadNumber(*count);
          self->setRedNumberForNotReadMsg();
        }
        self->setRequestIsFinishForMyView(true);
      });
}

void KMData::setRedNumberForNotReadMsg() {
  ServerSwitches::showUnreadCount(*sharedInstance(), []() -> std::shared_ptr<ui::TabBarController> {
    return TransferViewController::sharedManager()->tabBarController();
  });
}

void KMData::getAndSaveUserMessage() {
  auto request = KMGetUserAccountMessageRequest::initWithIsNeedNotice(false);
  runUserRecordFetch(sharedInstance(), request, request->getMutableURLRequtest(), KMTransferAnswers::table());
}

void KMData::checkShareLinkAuthority() {
  auto self = sharedInstance();
  auto request = KMGetShareLinkAuthorityRequest::init();
  auto built = request->sendRequestNativeSync();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        ServerSwitches::keepShareLinkSwitches(*self, KMTransferAnswers::table().row(TransferAnswers::kShareSwitches),
                                              RequestOutcome{std::move(data), std::move(response), std::move(error)});
      });
}

// ---------------------------------------------------------------- configuration

void KMData::checkDirozorododuFlag() {
  if (requestSuccessed_dirozorododuFlag()) return;
  auto self = sharedInstance();
  auto request = KMGetServerConfigRequest::init();
  auto built = request->sendRequestNativeSync();
  built->setTimeoutInterval(kConfigTimeout);
  const std::optional<std::string> serverIP = sIpAddress();
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), SessionChallengeHandler::sharedHandler(), nullptr);
  session
      ->dataTaskWithRequest_completionHandler(
          *built,
          [self, request, serverIP](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
            request->leaveLiveList();
            RequestOutcome outcome{std::move(data), std::move(response), error};
            // The server's error object under 200 is a failure like any
            // other: nothing kept, nobody told, the next call asks again.
            const TransferAnswers::Verdict verdict = TransferAnswers::judge(
                KMTransferAnswers::table(), TransferAnswers::kServerConfig, outcome);
            if (verdict == TransferAnswers::Verdict::Refused || verdict == TransferAnswers::Verdict::NoAnswer) {
              ns::Log("the server configuration was not read: status " + std::to_string(outcome.statusCode()) +
                      (error ? ", " + error->localizedDescription() : std::string()));
              return;
            }
            if (!outcome.data || outcome.data->empty()) return;
            ServerSwitches::keepConfigAnswer(*self, self->universalCoreDataOperator(), serverIP,
                                             RequestAnswer::dictionary(outcome.data),
                                             [&self](bool on) { self->setEnable_dirozorododuFlag(on); });
            self->setRequestSuccessed_dirozorododuFlag(true);
          })
      ->resume();
  session->finishTasksAndInvalidate();
}

std::optional<ns::Dictionary> KMData::getServerVersion() {
  return KMGetServerConfigRequest::init()->sendRequestNativeSyncNew();
}

std::optional<std::string> KMData::formattServerVersion(const std::optional<ns::Dictionary>& config) {
  return PXDServerConfigRecord::serverVersion(config);
}

std::string KMData::makeInternalLinkPrefix() { return ServerSwitches::internalLinkPrefix(*sharedInstance()); }

// ---------------------------------------------------------------- probe and support test

void KMData::pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer(std::function<void()> block,
                                                                                  bool isNeedNotice,
                                                                                  bool isNeedPingServer) {
  (void)block;
  if (isNeedNotice && !StoreNotices::warnBeforeProbe(*sharedInstance())) return;
  if (isNeedPingServer) KMPingRequest::probeKORPPort();
}

bool KMData::checkErrorIsSupportWithData(const std::optional<ns::Data>& data) const {
  return ServerSwitches::offersRequest(data);
}

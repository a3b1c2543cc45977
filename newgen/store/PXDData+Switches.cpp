// The server switches the screens consult (custom watermark, share-link
// kinds), the unread-message count and its badges, the user's information,
// and the small presentation helpers the screens share.
#include "common/AppServices.h"
#include "common/PXDTabBarMarks.h"
#include "common/PXUtility.h"
#include "common/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "common/store/UnreadMessages.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/requests/metadata/PXDGetEnableWaterMarkRequest.h"
#include "newgen/requests/metadata/PXDGetMessageRequest.h"
#include "newgen/requests/sharing/PXDGetShareLinkAuthorityRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TableView.h"

namespace {

constexpr const char* kWaterMarkMark = "enablewatermark";
// The transfer tab's neighbour: the user's own tab carries the count.
constexpr std::int64_t kMessageTabIndex = 3;

// The parsed answer of a run that ended with status 200 and a JSON object.
std::optional<ns::Dictionary> answerObject(const PXDRequestOutcome& outcome) {
  if (!outcome.isSuccess()) return std::nullopt;
  auto answer = RequestAnswer::parse(outcome.data);
  if (!answer || !answer->isDictionary()) return std::nullopt;
  return answer->dictionary();
}

}  // namespace

void PXDData::getisEnableWaterMark(std::function<void(bool)> completion) {
  if (requestTypeDic().get(kWaterMarkMark).boolValue()) {
    if (completion) completion(true);
    return;
  }
  auto self = sharedInstance();
  PXDGetEnableWaterMarkRequest::init()->sendAsyncRequestWithCompletion(
      [self, completion = std::move(completion)](std::optional<ns::Value> answer) {
        if (!answer || !answer->isDictionary()) {
          if (completion) completion(false);
          return;
        }
        self->setIsEnableWaterMark(answer->dictionary().get("enable_user_custom_watermark").boolValue());
        self->saveDataToFile();
        ns::Dictionary marks = self->requestTypeDic();
        marks.set(kWaterMarkMark, true);
        self->setRequestTypeDic(std::move(marks));
        if (completion) completion(true);
      });
}

void PXDData::checkShareLinkAuthority() {
  auto self = sharedInstance();
  auto request = PXDGetShareLinkAuthorityRequest::init();
  auto built = request->sendRequestNativeSync();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        PXDRequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        if (!outcome.isSuccess()) {
          // Without the server's word every kind of link counts as allowed.
          self->setEnable_group_doc_inner_link_share(true);
          self->setEnable_group_doc_out_link_share(true);
          self->setEnable_user_doc_inner_link_share(true);
          self->setEnable_user_doc_out_link_share(true);
          return;
        }
        // Only an answer without any body leaves the switches as they were; an
        // empty or unreadable one closes every kind, as a missing key does.
        if (!outcome.data) return;
        const ns::Dictionary answer = answerObject(outcome).value_or(ns::Dictionary{});
        self->setEnable_group_doc_inner_link_share(answer.get("enable_group_doc_inner_link_share").boolValue());
        self->setEnable_group_doc_out_link_share(answer.get("enable_group_doc_out_link_share").boolValue());
        self->setEnable_user_doc_inner_link_share(answer.get("enable_user_doc_inner_link_share").boolValue());
        self->setEnable_user_doc_out_link_share(answer.get("enable_user_doc_out_link_share").boolValue());
      });
}

void PXDData::checkMessageNumberNotRead() {
  auto self = sharedInstance();
  auto request = PXDGetMessageRequest::initWithStamp(0);
  auto built = request->sendRequestNativeSync();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        auto answer = answerObject(PXDRequestOutcome{std::move(data), std::move(response), std::move(error)});
        if (answer && answer->get("msgs").isArray()) {
          self->setMsgNotReadNumber(unreadMessageCount(answer->get("msgs").array()));
          self->setRedNumberForNotReadMsg();
        }
        self->setRequestIsFinishForMyView(true);
      });
}

void PXDData::setRedNumberForNotReadMsg() {
  auto self = sharedInstance();
  ns::DispatchQueue::main()->async([self] {
    const std::uint64_t count = self->msgNotReadNumber();
    auto transferScreen = ModuleRouter::sharedInstance().PXDTransfer_SharedManager().objectAs<ui::ViewController>();
    if (transferScreen) {
      if (auto marks = std::dynamic_pointer_cast<PXDTabBarMarks>(transferScreen->tabBarController()))
        marks->showNumberOnItemIndex_andNum(kMessageTabIndex, count);
    }
    if (self->sFlagIsLogin()) {
      if (auto table = std::dynamic_pointer_cast<ui::TableView>(self->settingTableView())) table->reloadData();
    }
    ui::Application::sharedApplication().setApplicationIconBadgeNumber(static_cast<std::int64_t>(count));
  });
}

void PXDData::getAndSaveUserMessage() {
  auto self = sharedInstance();
  auto request = PXDGetUserAccountMessageRequest::initWithIsNeedNotice(false);
  auto built = request->getMutableURLRequtest();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        PXDRequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        if (!outcome.isSuccess()) {
          request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
          return;
        }
        auto answer = answerObject(outcome);
        if (!answer) return;
        self->setUserMessage(*answer);
        if (!answer->contains("name")) return;
        self->setSPName(answer->get("name").isString() ? std::optional(answer->get("name").stringValue()) : std::nullopt);
        self->setSPAccount(answer->get("account").isString() ? std::optional(answer->get("account").stringValue())
                                                              : std::nullopt);
        self->saveDataToFile();
      });
}

std::shared_ptr<ui::ViewController> PXDData::getTopViewController() {
  auto services = AppServices::current();
  auto split = std::dynamic_pointer_cast<openSplitViewController>(services ? services->main() : nullptr);
  if (!split || split->viewControllers().empty()) return nullptr;
  auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(split->viewControllers().front());
  if (!tabs) return nullptr;
  const auto children = tabs->viewControllers();
  const std::int64_t selected = tabs->selectedIndex();
  if (selected < 0 || static_cast<std::size_t>(selected) >= children.size()) return nullptr;
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(children[static_cast<std::size_t>(selected)]);
  return navigation ? navigation->topViewController() : nullptr;
}

ui::ImagePtr PXDData::GetImageWithColor_andHeight(ui::Color color, double height) {
  return PXUtility::GetImageWithColor_andHeight(color, height);
}

#include "common/screens/SettingsSignOut.h"

#include "common/signin/CallingApplication.h"
#include "common/helpers/PackageConfig.h"
#include "common/views/SingleAlertView.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/SessionChallengeHandler.h"
#include "common/store/SignOutRoads.h"
#include "common/transfer/TransferAnswers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/ViewController.h"

namespace {

std::string signOutText(StoreGeneration generation, std::string_view key) {
  return DataStoreCore::forGeneration(generation).getLocalizableStringForKey_withTable(key);
}

}  // namespace

bool SettingsSignOut::isEditionServer(const std::optional<std::string>& address) {
  if (!address) return false;
  for (const char* edition : {"Hexmoor", "Nordvale"})
    if (editionServerHost(edition) == address) return true;
  return false;
}

void SettingsSignOut::askToConfirm(const std::shared_ptr<ui::ViewController>& screen, const SettingsSignOutParts& parts,
                                   std::function<void()> confirmed) {
  if (!DataStoreCore::forGeneration(parts.generation).sFlagIsLogin()) return;
  auto alert = parts.alerts();
  const StoreGeneration generation = parts.generation;
  if (ui::isPad()) {
    alert->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        signOutText(generation, "提示"), signOutText(generation, kConfirmText), signOutText(generation, "取消"),
        signOutText(generation, "确定"), [confirmed](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          if (index == 1) confirmed();
        });
    ns::DispatchQueue::main()->async([alert] { alert->show(); });
    return;
  }
  alert->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
      signOutText(generation, kConfirmText), {}, signOutText(generation, "取消"), signOutText(generation, "确定"),
      [confirmed](const std::shared_ptr<ui::ActionSheet>&, std::int64_t index) {
        if (index == 0) confirmed();
      },
      {});
  std::weak_ptr<ui::ViewController> weak = screen;
  ns::DispatchQueue::main()->async([alert, weak] {
    auto shown = weak.lock();
    auto tabs = shown ? shown->tabBarController() : nullptr;
    alert->showActionSheetFromTabBar(tabs ? tabs->tabBar() : nullptr);
  });
}

void SettingsSignOut::run(std::shared_ptr<const SettingsSignOutParts> parts) {
  parts->endSessionOnDevice();
  // Built from the ids the request manager still holds.
  auto built = parts->buildSignOutRequest();
  if (!built) {
    // Nothing to send: the local sign-out goes on as after a failed answer.
    ns::DispatchQueue::main()->async([parts] { answered(parts, std::nullopt, nullptr, nullptr); });
    return;
  }
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), SessionChallengeHandler::sharedHandler(), nullptr);
  auto task = session->dataTaskWithRequest_completionHandler(
      *built, [parts](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        ns::DispatchQueue::main()->async([parts, data, response, error] { answered(parts, data, response, error); });
      });
  // The session serves this one task and closes once it has ended.
  ns::dispatchAfter(kSendDelay, ns::DispatchQueue::main(), [session, task] {
    task->resume();
    session->finishTasksAndInvalidate();
  });
}

void SettingsSignOut::answered(const std::shared_ptr<const SettingsSignOutParts>& parts,
                               const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                               const ns::ErrorPtr& error) {
  DataStoreCore& store = DataStoreCore::forGeneration(parts->generation);
  const RequestOutcome outcome{data, response, error};
  if (TransferAnswers::judge(*parts->answers, TransferAnswers::kSignOut, outcome) == TransferAnswers::Verdict::Success) {
    parts->revokeToken();
    if (auto logoutUrl = store.logoutUrl()) parts->signOutAtOutsideParty(*logoutUrl);
    SignOutRoads::endSession(store);
    if (store.isCertify() && isEditionServer(store.sIpAddress())) {
      returnToCallingApplication(parts, store.authorizedBackURL());
      return;
    }
  } else {
    parts->checkFailedAnswer(data, response, error);
    SignOutRoads::endSession(store);
    if (store.isCertify()) {
      auto customer = store.certifyCustomerMessageDic().value_or(ns::Dictionary{});
      const ns::Value& scheme = customer.get("ThirdURLScheme");
      returnToCallingApplication(parts, scheme.isString() ? std::optional<std::string>(scheme.string()) : std::nullopt);
      return;
    }
  }
  ns::DispatchQueue::main()->async([parts] { returnToSignInScreen(parts); });
  store.setIsCertify(false);
}

void SettingsSignOut::returnToCallingApplication(const std::shared_ptr<const SettingsSignOutParts>& parts,
                                                 const std::optional<std::string>& scheme) {
  const std::string url = scheme.value_or("") + "://a=1";
  if (openCallingApplication(url, parts->generation) == CallingReturn::Refused) {
    // Told, then ended like a plain sign-out.
    ns::DispatchQueue::main()->async([parts] { returnToSignInScreen(parts); });
    DataStoreCore::forGeneration(parts->generation).setIsCertify(false);
    return;
  }
  parts->exitApplication();
}

void SettingsSignOut::returnToSignInScreen(const std::shared_ptr<const SettingsSignOutParts>& parts) {
  parts->presentSignIn();
  parts->removeLockPattern();
  parts->clearAllInfo();
}

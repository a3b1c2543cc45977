#include "oldgen/screens/login/KMServerSettingsViewController.h"

#include "common/views/PXDNavigationBar.h"
#include "common/screens/ServerSettingsScreen+Impl.h"
#include "common/router/ModuleRouter.h"
#include "oldgen/request/KMPingRequest.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMGetServerConfigRequest.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/uikit/NavigationController.h"

std::string KMServerSettingsTraits::localized(std::string_view key) {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

const TransferAnswers::Table& KMServerSettingsTraits::answers() { return KMTransferAnswers::table(); }

void KMServerSettingsTraits::configurationDone(const std::shared_ptr<KMGetServerConfigRequest>& request) {
  KMRequestManager::sharedManager()->removeRequest(request.get());
}

template class ServerSettingsScreen<KMServerSettingsTraits>;

std::shared_ptr<KMServerSettingsViewController> KMServerSettingsViewController::init() {
  return std::make_shared<KMServerSettingsViewController>();
}

void KMServerSettingsViewController::switchToServer(const ServerEntry& entry,
                                                    const std::optional<ns::Dictionary>& thirdAuth) {
  const bool isNew = PXUtility::sharedInstance()->isNewBigVersion();
  // The server the user submitted becomes the one in force only now, in
  // the store of the generation it calls for.
  DataStoreCore& chosen = DataStoreCore::forGeneration(isNew ? StoreGeneration::New : StoreGeneration::Old);
  chosen.setSUseHttps(entry.useHttps);
  chosen.setSIpAddress(entry.ip);
  chosen.setSPortKORP(entry.korpPort);
  chosen.setSPortVLSPFORMAT(entry.vlspformatPort);
  chosen.saveDataToFile();

  if (!isNew) {
    dismissViewControllerAnimated_completion(true, nullptr);
    return;
  }
  auto services = AppServices::current();
  if (services) services->setLoginController(nullptr);
  auto login = ModuleRouter::sharedInstance()
                   .PXDLogin_VCWithAnimation_thirdAuth(false, thirdAuth ? ns::Value(*thirdAuth) : ns::Value())
                   .objectAs<ui::ViewController>();
  if (!login) {
    ns::Log("The sign-in screen is not available");
    dismissViewControllerAnimated_completion(true, nullptr);
    return;
  }
  if (services) services->setLoginController(login);
  auto navigation = std::make_shared<ui::NavigationController>();
  navigation->pushViewController_animated(login, false);
  login->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
  dismissViewControllerAnimated_completion(true, [services, navigation] {
    auto window = services ? services->keyWindow() : nullptr;
    if (window) window->setRootViewController(navigation);
  });
}

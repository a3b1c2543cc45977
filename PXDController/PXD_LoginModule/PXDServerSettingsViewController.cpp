/*
 * Supplies what the shared server settings screen leaves to this generation: its texts, its answer
 * table, the release of a finished configuration request and the switch to the accepted server.
 * The switch writes the new store first. It then either presents the new sign-in screen or fills
 * the old generation's store and puts that generation's sign-in navigation at the window's root.
 */
#include "PXDController/PXD_LoginModule/PXDServerSettingsViewController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/views/PXDNavigationBar.h"
#include "common/screens/ServerSettingsScreen+Impl.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferAnswers.h"

std::string PXDServerSettingsTraits::localized(std::string_view key) { return pxdscreen::localized(key); }

const TransferAnswers::Table& PXDServerSettingsTraits::answers() { return PXDTransferAnswers::table(); }

void PXDServerSettingsTraits::configurationDone(const std::shared_ptr<PXDGetServerConfigRequest>& request) {
  PXDRequestManager::sharedManager()->removeRequest(request.get());
}

// The member definitions come from ServerSettingsScreen+Impl.h, so this one instantiation provides
// them for the traits above.
template class ServerSettingsScreen<PXDServerSettingsTraits>;

std::shared_ptr<PXDServerSettingsViewController> PXDServerSettingsViewController::init() {
  return std::make_shared<PXDServerSettingsViewController>();
}

void PXDServerSettingsViewController::switchToServer(const ServerEntry& entry, const std::optional<ns::Dictionary>&) {
  auto store = PXDData::sharedInstance();
  const bool isNew = PXUtility::sharedInstance()->isNewBigVersion();
  // The server the user submitted becomes the one in force only now.
  store->setSIpAddress(entry.ip);
  store->setSUseHttps(entry.useHttps);

  auto services = AppServices::current();
  if (isNew) {
    store->setSPortKORP(entry.korpPort);
    store->setSPortVLSPFORMAT(entry.vlspformatPort);
    store->saveDataToFile();
    store->setIsRefreshLoginPage(false);
    // The completion captures the services by value and not this, so it does not depend on the
    // screen outliving its dismissal.
    dismissViewControllerAnimated_completion(true, [services] {
      if (services) services->newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(false, false);
    });
    return;
  }
  // On this path the ports and the save go to the old store; the new one has taken only the
  // address and the https switch.
  DataStoreCore& old = DataStoreCore::oldGeneration();
  old.setSUseHttps(entry.useHttps);
  old.setSIpAddress(entry.ip);
  old.setSPortKORP(entry.korpPort);
  old.setSPortVLSPFORMAT(entry.vlspformatPort);
  old.saveDataToFile();
  auto navigation = services ? services->oldVersionLoginNavigationController() : nullptr;
  // Without services, a key window or a navigation controller the root stays as it is.
  dismissViewControllerAnimated_completion(true, [services, navigation] {
    auto window = services ? services->keyWindow() : nullptr;
    if (window && navigation) window->setRootViewController(navigation);
  });
}


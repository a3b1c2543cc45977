#include "shell/TormellAccessProxyManager.h"

#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/sslvpn/VPNClient.h"
#include "platform/uikit/Application.h"
#include "shell/TormellKeyChainCacheTool.h"

namespace {

void post(const char* name) { ns::NotificationCenter::defaultCenter()->postNotificationName(name); }

void logStartFailure(std::int32_t status) { ns::Log("Start VPN failed, vpn status:" + std::to_string(status)); }

}  // namespace

std::shared_ptr<TormellAccessProxyManager> TormellAccessProxyManager::shareInstance() {
  static ns::SharedInstance<TormellAccessProxyManager> shared;
  return shared.get([] { return std::make_shared<TormellAccessProxyManager>(); });
}

std::shared_ptr<QuillonNetWorkDetect> TormellAccessProxyManager::networkDetect() {
  if (!networkDetect_) {
    TormellKeyChainCacheTool::tormell_cacheVesion();
    std::weak_ptr<TormellAccessProxyManager> weak = weak_from_this();
    networkDetect_ = QuillonNetWorkDetect::initWithBrenvikSarrowNetWorkHandler([weak](std::uint64_t status) {
      if (auto self = weak.lock()) self->networkDetectDidReport(status);
    });
  }
  return networkDetect_;
}

void TormellAccessProxyManager::startNetworkDetect() { networkDetect()->startNetworkDetect(); }

std::int32_t TormellAccessProxyManager::startVPN() {
  return kit::VPNClient::sharedClient().startWithKeychainAccessGroup(kTormellVPNKeychainAccessGroup);
}

void TormellAccessProxyManager::stopVPN() { kit::VPNClient::sharedClient().stop(); }

std::int32_t TormellAccessProxyManager::getVPNStatus() { return kit::VPNClient::sharedClient().status(); }

std::int32_t TormellAccessProxyManager::doGetVPNStatus() { return getVPNStatus(); }

void TormellAccessProxyManager::networkDetectDidReport(std::uint64_t status) {
  if (status != QuillonNetWorkDetect::kPublicNetwork) {
    ns::Log("内网可用");
    stopVPN();
    post(PrivateNetworkAvailable);
    return;
  }
  setNetworkDetectStatus(2);
  ns::Log("外网可用");
  post(PublicNetworkAvailable);
  if (startVPN() == kit::kVPNStartSucceeded) {
    std::weak_ptr<TormellAccessProxyManager> weak = weak_from_this();
    ns::dispatchAfter(kVPNStatusCheckDelay, ns::DispatchQueue::main(), [weak] {
      if (auto self = weak.lock()) self->checkVPNStatusAfterStart();
    });
    return;
  }
  post(StartVPNFailed);
  logStartFailure(getVPNStatus());
  ns::Log("VPN: " + kit::VPNClient::sharedClient().lastError());
  ui::Application::sharedApplication().openURL(kApplicationPlatformURL);
}

void TormellAccessProxyManager::checkVPNStatusAfterStart() {
  const std::int32_t status = getVPNStatus();
  if (status == kit::kVPNStatusConnected) {
    ns::Log("Start VPN Succeeded");
    post(StartVPNSucceeded);
    return;
  }
  post(StartVPNFailed);
  logStartFailure(status);
}

// The new generation's server settings (common/screens/ServerSettingsScreen.h):
// after a status-200 configuration answer the new store takes the server
// and, for an old server, the old generation's sign-in screen comes to the
// window's root; for a new one the new sign-in screen is presented.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/screens/ServerSettingsScreen.h"
#include "common/store/GenerationStore.h"

namespace TransferAnswers {
struct Table;
}
class PXDData;
class PXDNavigationBar;
class PXDPingRequest;
class PXDGetServerConfigRequest;

struct PXDServerSettingsTraits {
  using Store = PXDData;
  using NavigationBar = PXDNavigationBar;
  using Ping = PXDPingRequest;
  using Config = PXDGetServerConfigRequest;
  static constexpr bool kNetworkFlagInBothStores = false;
  static std::string localized(std::string_view key);
  static const TransferAnswers::Table& answers();
  static void configurationDone(const std::shared_ptr<PXDGetServerConfigRequest>& request);
};

class PXDServerSettingsViewController : public ServerSettingsScreen<PXDServerSettingsTraits> {
 public:
  PXDServerSettingsViewController() = default;
  static std::shared_ptr<PXDServerSettingsViewController> init();
  std::string className() const override { return "PXDServerSettingsViewController"; }

 protected:
  void switchToServer(const ServerEntry& entry, const std::optional<ns::Dictionary>& thirdAuth) override;
};

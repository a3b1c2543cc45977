// The old generation's server settings (common/screens/ServerSettingsScreen.h),
// opened by the old sign-in screen: after a status-200 configuration answer
// an old server goes into the old store and the screen closes, back to the
// old sign-in; a server of major version 6 or more goes into the new store
// and the new generation's sign-in screen comes to the window's root.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/screens/ServerSettingsScreen.h"

namespace TransferAnswers {
struct Table;
}
class KMData;
class KMNavigationBar;
class KMPingRequest;
class KMGetServerConfigRequest;

struct KMServerSettingsTraits {
  using Store = KMData;
  using NavigationBar = KMNavigationBar;
  using Ping = KMPingRequest;
  using Config = KMGetServerConfigRequest;
  // A configuration answer marks the server reachable in both stores.
  static constexpr bool kNetworkFlagInBothStores = true;
  static std::string localized(std::string_view key);
  static const TransferAnswers::Table& answers();
  static void configurationDone(const std::shared_ptr<KMGetServerConfigRequest>& request);
};

class KMServerSettingsViewController : public ServerSettingsScreen<KMServerSettingsTraits> {
 public:
  KMServerSettingsViewController() = default;
  static std::shared_ptr<KMServerSettingsViewController> init();
  std::string className() const override { return "KMServerSettingsViewController"; }

 protected:
  void switchToServer(const ServerEntry& entry, const std::optional<ns::Dictionary>& thirdAuth) override;
};

// The customer edition's access to its private network: the network
// detection, and the VPN client kit that a result on the public network
// starts. The VPN's outcome reaches the application as a notification
// ("StartVPNSucceeded" / "StartVPNFailed") five seconds after the kit has
// started, or at once when it cannot start. Main queue.
#pragma once

#include <cstdint>
#include <memory>

#include "OldLibs/NetworkDetect/QuillonNetWorkDetect.h"

inline constexpr const char* PublicNetworkAvailable = "PublicNetworkAvailable";
inline constexpr const char* PrivateNetworkAvailable = "PrivateNetworkAvailable";
inline constexpr const char* StartVPNSucceeded = "StartVPNSucceeded";
inline constexpr const char* StartVPNFailed = "StartVPNFailed";

class TormellAccessProxyManager : public std::enable_shared_from_this<TormellAccessProxyManager> {
 public:
  // How long after the kit's start its status is asked.
  static constexpr double kVPNStatusCheckDelay = 5;
  // Opens the customer's application platform, where the user authenticates again.
  static constexpr const char* kApplicationPlatformURL =
      "TormellMobileAppPlatform://schema:TormellUniveralAppWrapper.Email";

  // Made once.
  static std::shared_ptr<TormellAccessProxyManager> shareInstance();

  // 2 after a result on the public network; the sign-in hand-over sets 1
  // when it starts the detection. Nothing reads it.
  std::int64_t networkDetectStatus() const { return networkDetectStatus_; }
  void setNetworkDetectStatus(std::int64_t status) { networkDetectStatus_ = status; }
  // Made on first use: the application's version goes into the keychain
  // cache for the kit first, then the detector with the result handler.
  std::shared_ptr<QuillonNetWorkDetect> networkDetect();
  void setNetworkDetect(std::shared_ptr<QuillonNetWorkDetect> detector) { networkDetect_ = std::move(detector); }

  void startNetworkDetect();

  // Thin calls of the VPN client kit: start (with the shared access group,
  // 0 when started), stop, and the status (0 connected).
  std::int32_t startVPN();
  void stopVPN();
  std::int32_t getVPNStatus();
  std::int32_t doGetVPNStatus();

 private:
  void networkDetectDidReport(std::uint64_t status);
  void checkVPNStatusAfterStart();

  std::int64_t networkDetectStatus_ = 0;
  std::shared_ptr<QuillonNetWorkDetect> networkDetect_;
};

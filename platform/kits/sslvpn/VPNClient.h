// The SSL-VPN client kit: a tunnel into the customer's private network.
//
// The customer's application platform provisions the device: it leaves a
// profile (the gateway and until when its credential holds) in a keychain
// access group it shares with the application. A start reads the profile
// from the group it is given. With one it answers 0 and the handshake runs
// for kHandshakeSeconds on the process clock; then the client is connected
// while the credential holds, and refused otherwise. Without a usable
// profile the start answers a negative code and nothing runs.
//
// Every operation may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace kit {

// What status() answers; the system compares with 0 only.
enum VPNStatus : std::int32_t {
  kVPNStatusConnected = 0,
  kVPNStatusDisconnected = 1,
  kVPNStatusConnecting = 2,
  kVPNStatusAuthenticationFailed = 3,
};

// What start answers.
enum VPNStartResult : std::int32_t {
  kVPNStartSucceeded = 0,
  kVPNStartNotProvisioned = -1,
  kVPNStartBadProfile = -2,
};

struct VPNProfile {
  std::string gateway;
  ns::Date credentialExpires;
};

class VPNClient {
 public:
  static constexpr double kHandshakeSeconds = 2;
  // The profile's keychain item in the shared group.
  static constexpr const char* kProfileService = "SSLVPNProfile";
  static constexpr const char* kProfileAccount = "profile";

  static VPNClient& sharedClient();

  // What the application platform does when it provisions the device; true
  // when the profile is stored (a profile already there is replaced).
  static bool provisionProfile(const std::string& keychainAccessGroup, const VPNProfile& profile);
  // What it does when it withdraws it.
  static void removeProfile(const std::string& keychainAccessGroup);

  // 0 when the client started (or was already running); a negative
  // VPNStartResult otherwise, with lastError saying why.
  std::int32_t startWithKeychainAccessGroup(const std::string& keychainAccessGroup);
  // Tears the tunnel down; the status becomes disconnected.
  void stop();
  // A VPNStatus.
  std::int32_t status();
  // Why the last start or handshake failed; empty after a success.
  std::string lastError() const;

 private:
  VPNClient() = default;
  // Ends a handshake whose time has come. Holds mutex_.
  void settleLocked();

  mutable std::mutex mutex_;
  VPNStatus status_ = kVPNStatusDisconnected;
  double handshakeEnds_ = 0;
  std::optional<VPNProfile> profile_;
  std::string lastError_;
};

}  // namespace kit

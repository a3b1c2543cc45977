/*
 * Stores a VPN profile in a shared keychain group and runs the connection as a small state machine
 * over it. A start reads the profile, moves to connecting and notes when the handshake ends; no
 * timer or thread follows. The outcome is worked out later, when status() or another start calls
 * settleLocked(), so lastError() shows a refusal only after one of those calls. One mutex guards
 * the state of the shared client, while the provisioning functions touch the keychain alone.
 */
#include "platform/kits/sslvpn/VPNClient.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/security/Keychain.h"

namespace kit {

namespace {

sec::KeychainQuery profileQuery(const std::string& group) {
  return sec::KeychainQuery{VPNClient::kProfileService, std::string(VPNClient::kProfileAccount), group};
}

// Accepts only a dictionary with a non-empty string gateway and a date under credentialExpires.
// The two keys must match those that provisionProfile writes.
std::optional<VPNProfile> profileFromData(const ns::Data& data) {
  auto root = ns::PropertyList::propertyListWithData(std::span<const std::uint8_t>(data.data(), data.size()));
  if (!root || !root->isDictionary()) return std::nullopt;
  const ns::Value gateway = (*root)["gateway"];
  const ns::Value expires = (*root)["credentialExpires"];
  if (!gateway.isString() || gateway.string().empty() || !expires.isDate()) return std::nullopt;
  return VPNProfile{gateway.string(), expires.date()};
}

}  // namespace

VPNClient& VPNClient::sharedClient() {
  static VPNClient client;
  return client;
}

bool VPNClient::provisionProfile(const std::string& keychainAccessGroup, const VPNProfile& profile) {
  ns::Value root(ns::Dictionary{{"gateway", profile.gateway}, {"credentialExpires", profile.credentialExpires}});
  // Encoding comes before the removal, so a profile that cannot be encoded leaves the stored one
  // untouched.
  auto data = ns::PropertyList::dataWithPropertyList_format(root, ns::PropertyListFormat::Binary);
  if (!data) return false;
  sec::Keychain& keychain = sec::Keychain::defaultKeychain();
  keychain.remove(profileQuery(keychainAccessGroup));
  sec::KeychainItem item;
  item.service = kProfileService;
  item.account = kProfileAccount;
  item.accessGroup = keychainAccessGroup;
  item.data = std::move(*data);
  item.accessible = sec::Accessibility::AfterFirstUnlockThisDeviceOnly;
  return keychain.add(item) == sec::status::success;
}

void VPNClient::removeProfile(const std::string& keychainAccessGroup) {
  sec::Keychain::defaultKeychain().remove(profileQuery(keychainAccessGroup));
}

std::int32_t VPNClient::startWithKeychainAccessGroup(const std::string& keychainAccessGroup) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Settled first, so that a handshake whose time is up does not count as running: if its
  // credential had expired, this call goes on to read the profile afresh.
  settleLocked();
  if (status_ == kVPNStatusConnected || status_ == kVPNStatusConnecting) return kVPNStartSucceeded;

  sec::KeychainItem item;
  if (keychainAccessGroup.empty() ||
      sec::Keychain::defaultKeychain().copyMatching(profileQuery(keychainAccessGroup), &item) !=
          sec::status::success) {
    lastError_ = "no VPN profile is provisioned in the access group \"" + keychainAccessGroup + "\"";
    status_ = kVPNStatusDisconnected;
    return kVPNStartNotProvisioned;
  }
  profile_ = profileFromData(item.data);
  if (!profile_) {
    lastError_ = "the provisioned VPN profile cannot be read";
    status_ = kVPNStatusDisconnected;
    return kVPNStartBadProfile;
  }
  lastError_.clear();
  status_ = kVPNStatusConnecting;
  handshakeEnds_ = ns::Clock::now() + kHandshakeSeconds;
  ns::Log("VPN: connecting to " + profile_->gateway);
  return kVPNStartSucceeded;
}

void VPNClient::stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = kVPNStatusDisconnected;
  profile_.reset();
}

std::int32_t VPNClient::status() {
  std::lock_guard<std::mutex> lock(mutex_);
  settleLocked();
  return status_;
}

std::string VPNClient::lastError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastError_;
}

// The caller must already hold the mutex. Started at clock 100, the handshake ends at 102: a call
// at 101.9 changes nothing, one at 102 decides. The credential is compared with the date of that
// call, and one expiring at exactly that moment is refused.
void VPNClient::settleLocked() {
  if (status_ != kVPNStatusConnecting || ns::Clock::now() < handshakeEnds_) return;
  if (profile_ && ns::Date::date() < profile_->credentialExpires) {
    status_ = kVPNStatusConnected;
    return;
  }
  status_ = kVPNStatusAuthenticationFailed;
  lastError_ = "the gateway refused the credential: it has expired";
}

}  // namespace kit

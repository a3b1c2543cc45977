// The messenger share packages the application registers with at launch.
// The device has none of the messengers, so a package only keeps what it was
// registered with (its identifier and the extra values some of them take)
// and its debug switch, for whoever asks later.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace kit {

enum class SharePackage { WeChat, QQ, Weibo, WeCom, DingTalk };

// "WeChat", "QQ", ...
const char* sharePackageName(SharePackage package);

struct ShareRegistration {
  SharePackage package;
  std::string appKey;
  // What the package takes beside the identifier (a session delegate, a
  // corporation and agent identifier).
  ns::Dictionary extras;
};

class SharePackages {
 public:
  static SharePackages& shared();

  void registerApp(SharePackage package, std::string appKey, ns::Dictionary extras = {});
  void setDebugMode(SharePackage package, bool on);
  bool isDebugMode(SharePackage package) const;
  // Every registration in the order made (a package may be registered twice).
  std::vector<ShareRegistration> registrations() const;
  // The last registration of the package; nothing when it has none.
  std::optional<ShareRegistration> registration(SharePackage package) const;
  // Whether the package's debug switch was on when it was last registered.
  bool wasRegisteredInDebugMode(SharePackage package) const;

  // A callback URL the messenger opened the application with. A package
  // that was registered takes it (kept in handledURLs) and answers YES; an
  // unregistered one answers NO.
  bool handleOpenURL(SharePackage package, const std::string& url);
  std::vector<std::string> handledURLs(SharePackage package) const;

  // WeCom's own answer whether its app is on the device (a setting of the
  // simulated device), and the opening of that app, recorded.
  void setAppInstalled(SharePackage package, bool installed);
  bool isAppInstalled(SharePackage package) const;
  // Opens the installed app (recorded in openedApps); NO when it is missing.
  bool openApp(SharePackage package);
  std::vector<SharePackage> openedApps() const;

 private:
  mutable std::mutex m_;
  std::vector<ShareRegistration> registrations_;
  std::vector<SharePackage> debug_;
  std::vector<SharePackage> registeredInDebug_;
  std::vector<std::pair<SharePackage, std::string>> handled_;
  std::vector<SharePackage> installed_;
  std::vector<SharePackage> opened_;
};

}  // namespace kit

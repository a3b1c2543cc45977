#include "platform/kits/share/SharePackages.h"

#include <algorithm>

namespace kit {

const char* sharePackageName(SharePackage package) {
  switch (package) {
    case SharePackage::WeChat: return "WeChat";
    case SharePackage::QQ: return "QQ";
    case SharePackage::Weibo: return "Weibo";
    case SharePackage::WeCom: return "WeCom";
    case SharePackage::DingTalk: return "DingTalk";
  }
  return "";
}

SharePackages& SharePackages::shared() {
  static SharePackages packages;
  return packages;
}

void SharePackages::registerApp(SharePackage package, std::string appKey, ns::Dictionary extras) {
  std::lock_guard lock(m_);
  registrations_.push_back({package, std::move(appKey), std::move(extras)});
  std::erase(registeredInDebug_, package);
  if (std::find(debug_.begin(), debug_.end(), package) != debug_.end()) registeredInDebug_.push_back(package);
}

void SharePackages::setDebugMode(SharePackage package, bool on) {
  std::lock_guard lock(m_);
  std::erase(debug_, package);
  if (on) debug_.push_back(package);
}

bool SharePackages::isDebugMode(SharePackage package) const {
  std::lock_guard lock(m_);
  return std::find(debug_.begin(), debug_.end(), package) != debug_.end();
}

std::vector<ShareRegistration> SharePackages::registrations() const {
  std::lock_guard lock(m_);
  return registrations_;
}

std::optional<ShareRegistration> SharePackages::registration(SharePackage package) const {
  std::lock_guard lock(m_);
  for (auto it = registrations_.rbegin(); it != registrations_.rend(); ++it)
    if (it->package == package) return *it;
  return std::nullopt;
}

bool SharePackages::wasRegisteredInDebugMode(SharePackage package) const {
  std::lock_guard lock(m_);
  return std::find(registeredInDebug_.begin(), registeredInDebug_.end(), package) != registeredInDebug_.end();
}

}  // namespace kit

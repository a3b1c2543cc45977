/*
 * Keeps in memory what the application registers with, opens and sends to each messenger, and
 * answers from those records. Registrations, debug switches and installed apps are set from
 * outside; the send methods store their request first and then derive the answer from that state.
 * One non-recursive mutex guards all the lists, so methods that need isAppInstalled call it before
 * they lock, while isRegistered expects the lock to be held already.
 */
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
  // Reached only by a value outside the enumerators.
  return "";
}

SharePackages& SharePackages::shared() {
  static SharePackages packages;
  return packages;
}

// Appends rather than replaces, so earlier registrations of the same package stay in the list.
void SharePackages::registerApp(SharePackage package, std::string appKey, ns::Dictionary extras) {
  std::lock_guard lock(m_);
  registrations_.push_back({package, std::move(appKey), std::move(extras)});
  // The mark follows the latest registration: registered with debug on, then again with it off,
  // the package no longer counts as registered in debug mode. Flipping the switch afterwards
  // changes nothing here until the next registration.
  std::erase(registeredInDebug_, package);
  if (std::find(debug_.begin(), debug_.end(), package) != debug_.end()) registeredInDebug_.push_back(package);
}

void SharePackages::setDebugMode(SharePackage package, bool on) {
  std::lock_guard lock(m_);
  // Erasing first keeps at most one entry per package, however often the switch is turned on.
  std::erase(debug_, package);
  if (on) debug_.push_back(package);
}

bool SharePackages::isDebugMode(SharePackage package) const {
  std::lock_guard lock(m_);
  return std::find(debug_.begin(), debug_.end(), package) != debug_.end();
}

// Returns a copy, so the caller can read it without the lock while others register.
std::vector<ShareRegistration> SharePackages::registrations() const {
  std::lock_guard lock(m_);
  return registrations_;
}

std::optional<ShareRegistration> SharePackages::registration(SharePackage package) const {
  std::lock_guard lock(m_);
  // Walks from the end, since the newest registration is last.
  for (auto it = registrations_.rbegin(); it != registrations_.rend(); ++it)
    if (it->package == package) return *it;
  return std::nullopt;
}

bool SharePackages::wasRegisteredInDebugMode(SharePackage package) const {
  std::lock_guard lock(m_);
  return std::find(registeredInDebug_.begin(), registeredInDebug_.end(), package) != registeredInDebug_.end();
}

bool SharePackages::handleOpenURL(SharePackage package, const std::string& url) {
  std::lock_guard lock(m_);
  const bool registered = std::any_of(registrations_.begin(), registrations_.end(),
                                      [package](const ShareRegistration& r) { return r.package == package; });
  // URLs are kept in order of arrival, repeats included; one for an unregistered package leaves no
  // trace.
  if (registered) handled_.emplace_back(package, url);
  return registered;
}

std::vector<std::string> SharePackages::handledURLs(SharePackage package) const {
  std::lock_guard lock(m_);
  std::vector<std::string> urls;
  for (const auto& [p, url] : handled_)
    if (p == package) urls.push_back(url);
  return urls;
}

void SharePackages::setAppInstalled(SharePackage package, bool installed) {
  std::lock_guard<std::mutex> lock(m_);
  std::erase(installed_, package);
  if (installed) installed_.push_back(package);
}

bool SharePackages::isAppInstalled(SharePackage package) const {
  std::lock_guard<std::mutex> lock(m_);
  return std::find(installed_.begin(), installed_.end(), package) != installed_.end();
}

bool SharePackages::openApp(SharePackage package) {
  // isAppInstalled takes the mutex itself, so it has to finish before the lock below.
  if (!isAppInstalled(package)) return false;
  std::lock_guard<std::mutex> lock(m_);
  // Each successful opening adds an entry, so opening an app twice lists it twice.
  opened_.push_back(package);
  return true;
}

std::vector<SharePackage> SharePackages::openedApps() const {
  std::lock_guard<std::mutex> lock(m_);
  return opened_;
}


// Takes no lock: its callers hold m_, and locking it again on the same thread would be undefined
// behaviour.
bool SharePackages::isRegistered(SharePackage package) const {
  return std::any_of(registrations_.begin(), registrations_.end(),
                     [package](const ShareRegistration& r) { return r.package == package; });
}

// The request is kept even when the answer is false. Whether the app is installed plays no part
// here, unlike for QQ, DingTalk and WeCom.
bool SharePackages::sendWeChatRequest(SendMessageToWXReq request) {
  std::lock_guard<std::mutex> lock(m_);
  weChatSent_.push_back(std::move(request));
  return isRegistered(SharePackage::WeChat);
}

long SharePackages::sendQQRequest(SendMessageToQQReq request) {
  const bool installed = isAppInstalled(SharePackage::QQ);
  std::lock_guard<std::mutex> lock(m_);
  qqSent_.push_back(std::move(request));
  // A missing app is reported before a missing registration: with neither the code is 1, with the
  // app alone 6, with both 0.
  if (!installed) return kQQNotInstalled;
  return isRegistered(SharePackage::QQ) ? kQQSendSucceed : kQQNotRegistered;
}

bool SharePackages::sendWeiboRequest(WBSendMessageToWeiboRequest request) {
  std::lock_guard<std::mutex> lock(m_);
  weiboSent_.push_back(std::move(request));
  return isRegistered(SharePackage::Weibo);
}

// Answers true only with both the app and a registration, but the request is recorded either way.
bool SharePackages::sendDingTalkRequest(DTSendMessageToDingTalkReq request) {
  const bool installed = isAppInstalled(SharePackage::DingTalk);
  std::lock_guard<std::mutex> lock(m_);
  dingTalkSent_.push_back(std::move(request));
  return installed && isRegistered(SharePackage::DingTalk);
}

bool SharePackages::sendWeComRequest(WWKSendMessageReq request) {
  const bool installed = isAppInstalled(SharePackage::WeCom);
  std::lock_guard<std::mutex> lock(m_);
  weComSent_.push_back(std::move(request));
  return installed && isRegistered(SharePackage::WeCom);
}

std::vector<WWKSendMessageReq> SharePackages::sentWeComRequests() const {
  std::lock_guard<std::mutex> lock(m_);
  return weComSent_;
}

std::vector<DTSendMessageToDingTalkReq> SharePackages::sentDingTalkRequests() const {
  std::lock_guard<std::mutex> lock(m_);
  return dingTalkSent_;
}

std::vector<SendMessageToWXReq> SharePackages::sentWeChatRequests() const {
  std::lock_guard<std::mutex> lock(m_);
  return weChatSent_;
}

std::vector<SendMessageToQQReq> SharePackages::sentQQRequests() const {
  std::lock_guard<std::mutex> lock(m_);
  return qqSent_;
}

std::vector<WBSendMessageToWeiboRequest> SharePackages::sentWeiboRequests() const {
  std::lock_guard<std::mutex> lock(m_);
  return weiboSent_;
}

// Empties the sent requests alone; registrations, debug switches, installed apps, handled URLs and
// opened apps stay.
void SharePackages::clearSentRequests() {
  std::lock_guard<std::mutex> lock(m_);
  weChatSent_.clear();
  qqSent_.clear();
  weiboSent_.clear();
  dingTalkSent_.clear();
  weComSent_.clear();
}

}  // namespace kit

// The messenger share packages the application registers with at launch.
// The device has none of the messengers, so a package only keeps what it was
// registered with (its identifier and the extra values some of them take)
// and its debug switch, for whoever asks later.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Value.h"

namespace ui {
class Image;
}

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

// ---- what a share hands to a messenger's package

// WeChat: a message with one media object, sent to a scene.
struct WXWebpageObject {
  std::string webpageUrl;
};
struct WXImageObject {
  ns::Data imageData;
};
struct WXMediaMessage {
  std::string title;
  std::string description;
  std::shared_ptr<ui::Image> thumbImage;
  std::variant<std::monostate, WXWebpageObject, WXImageObject> mediaObject;
};
// Scenes: 0 chat with friends, 1 moments.
struct SendMessageToWXReq {
  WXMediaMessage message;
  int scene = 0;
};

// QQ: a news object (content type 3) or a plain text wrapped in a request.
struct QQApiNewsObject {
  std::string url;
  std::string title;
  std::string description;
  ns::Data previewImageData;
  int targetContentType = 3;
};
struct QQApiTextObject {
  std::string text;
};
struct SendMessageToQQReq {
  std::variant<QQApiNewsObject, QQApiTextObject> message;
};
// The result codes of a QQ send.
inline constexpr long kQQSendSucceed = 0;
inline constexpr long kQQNotInstalled = 1;
inline constexpr long kQQNotRegistered = 6;

// Weibo: a text in a message object in a send request.
struct WBMessageObject {
  std::string text;
};
struct WBSendMessageToWeiboRequest {
  WBMessageObject message;
};

// DingTalk: a media message carrying one media object (a text) in a send
// request.
struct DTMediaTextObject {
  std::string text;
};
struct DTMediaMessage {
  std::variant<std::monostate, DTMediaTextObject> mediaObject;
};
struct DTSendMessageToDingTalkReq {
  DTMediaMessage message;
};

// WeCom: a link attachment in a send request.
struct WWKMessageLinkAttachment {
  std::string title;
  std::string summary;
  std::string url;
  ns::Data icon;
};
struct WWKSendMessageReq {
  WWKMessageLinkAttachment attachment;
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

  // A package's own answer whether its app is on the device (a setting of
  // the simulated device; none is there at first), and the opening of that
  // app, recorded.
  void setAppInstalled(SharePackage package, bool installed);
  bool isAppInstalled(SharePackage package) const;
  // Opens the installed app (recorded in openedApps); NO when it is missing.
  bool openApp(SharePackage package);
  std::vector<SharePackage> openedApps() const;

  // The sends of the share actions, each kept as handed over. WeChat and
  // Weibo answer YES when the package was registered; QQ answers its result
  // code (not installed, not registered, or success); DingTalk YES when its
  // app is there and the package was registered.
  bool isQQInstalled() const { return isAppInstalled(SharePackage::QQ); }
  bool isDingTalkInstalled() const { return isAppInstalled(SharePackage::DingTalk); }
  bool sendDingTalkRequest(DTSendMessageToDingTalkReq request);
  std::vector<DTSendMessageToDingTalkReq> sentDingTalkRequests() const;
  // WeCom answers YES when its app is there and the package was registered.
  bool sendWeComRequest(WWKSendMessageReq request);
  std::vector<WWKSendMessageReq> sentWeComRequests() const;
  bool sendWeChatRequest(SendMessageToWXReq request);
  long sendQQRequest(SendMessageToQQReq request);
  bool sendWeiboRequest(WBSendMessageToWeiboRequest request);
  std::vector<SendMessageToWXReq> sentWeChatRequests() const;
  std::vector<SendMessageToQQReq> sentQQRequests() const;
  std::vector<WBSendMessageToWeiboRequest> sentWeiboRequests() const;
  // Forgets every send (tests).
  void clearSentRequests();

 private:
  bool isRegistered(SharePackage package) const;  // m_ held
  mutable std::mutex m_;
  std::vector<ShareRegistration> registrations_;
  std::vector<SharePackage> debug_;
  std::vector<SharePackage> registeredInDebug_;
  std::vector<std::pair<SharePackage, std::string>> handled_;
  std::vector<SharePackage> installed_;
  std::vector<SharePackage> opened_;
  std::vector<SendMessageToWXReq> weChatSent_;
  std::vector<SendMessageToQQReq> qqSent_;
  std::vector<WBSendMessageToWeiboRequest> weiboSent_;
  std::vector<DTSendMessageToDingTalkReq> dingTalkSent_;
  std::vector<WWKSendMessageReq> weComSent_;
};

}  // namespace kit

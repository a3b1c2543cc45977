// Which of the application's URL rows a URL belongs to, from the edition's
// settings ("URLSchemes" of the package's "config"), the OEM configuration's
// share registrations and the data store's back scheme.
//
// Schemes and the share extension's host compare without regard to case, as
// URL schemes and hosts do. A registration the build leaves empty matches no
// URL.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

class URLEntrySchemes {
 public:
  enum class Generation { New, Old };
  enum class Route {
    UnitCertify,     // the customer authentication application, "nordvaleedu-Corvane"
    BackScheme,      // the build's own back scheme: a deep link or a sign-in return
    SignInHandOver,  // "Corvane" or the store's back scheme: waits for the network detection
    WeChat,          // the WeChat package's callback
    QQ,              // the QQ package's callback
    Nothing,         // other share and analytics callbacks
    ShareExtension,  // "CorvaneOpenUrl://ShareEx" (new generation only)
    File,            // anything else: a file opened in
  };

  // The edition settings and the OEM share registrations as they are now.
  static URLEntrySchemes current();

  Route routeFor(const ns::URL& url, const std::optional<std::string>& storeBackScheme, Generation generation) const;

  std::string certifyAppScheme;
  std::string backScheme;
  std::string weChatAppKey;
  std::string qqAppKey;
  std::string weiboAppKey;
  std::string dingTalkScheme;
  std::string cloudQQAppID;
  std::string cloudWeChatAppID;
  std::string cloudWeiboAppKey;
  std::string weComCorpID;
  // What the launch registers with the WeCom package and the analytics
  // package.
  std::string weComScheme;
  std::string weComAgentID;
  std::string analyticsAppKey;
  std::string analyticsCloudScheme;
  std::string analyticsOtherScheme;
};

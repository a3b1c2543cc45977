/*
 * A URL is routed in two steps: current() copies the registrations from the package configuration
 * and the OEM share settings into a plain value, and routeFor() compares the URL's scheme with
 * them in a fixed order in which the first match wins. The copy does not follow later changes of
 * the settings, so current() has to be called again to see them.
 */
#include "shell/URLEntrySchemes.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "common/helpers/PackageConfig.h"
#include "newgen/store/PXDData.h"

namespace {

// The size check must come first, because std::equal reads b for the whole length of a. The casts
// keep tolower defined for bytes above 127 where char is signed.
bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A scheme made of a fixed prefix and a registration; nothing to match when
// the registration is empty.
bool matches(std::string_view scheme, std::string_view prefix, const std::string& registration) {
  // Without this check an empty registration would leave the bare prefix, and a URL with the
  // scheme "tencent" would count as a match.
  if (registration.empty()) return false;
  return sameText(scheme, std::string(prefix) + registration);
}

// A setting that is absent or not text becomes empty and so switches its row off.
std::string stringOrEmpty(const ns::Value& value) { return value.isString() ? value.string() : std::string(); }

}  // namespace

URLEntrySchemes URLEntrySchemes::current() {
  URLEntrySchemes s;
  const ns::Value edition = packageConfigValue("URLSchemes");
  s.certifyAppScheme = stringOrEmpty(edition["CertifyApp"]);
  s.backScheme = stringOrEmpty(edition["Back"]);
  s.cloudQQAppID = stringOrEmpty(edition["CloudQQAppID"]);
  s.cloudWeChatAppID = stringOrEmpty(edition["CloudWeiXinAppID"]);
  s.cloudWeiboAppKey = stringOrEmpty(edition["CloudWeiBoAppKey"]);
  s.weComCorpID = stringOrEmpty(edition["WeComCorpID"]);
  s.weComScheme = stringOrEmpty(edition["WeComScheme"]);
  s.weComAgentID = stringOrEmpty(edition["WeComAgentID"]);
  s.analyticsAppKey = stringOrEmpty(edition["AnalyticsAppKey"]);
  s.analyticsCloudScheme = stringOrEmpty(edition["AnalyticsCloud"]);
  s.analyticsOtherScheme = stringOrEmpty(edition["AnalyticsOther"]);
  const ns::Value share = ns::Value(PXDData::sharedInstance()->OEMConfig())["ShareAppKey"];
  s.weChatAppKey = stringOrEmpty(share["Corvane-WeiXinShareAppKey"]);
  s.qqAppKey = stringOrEmpty(share["Corvane-QQShareAppKey"]);
  s.weiboAppKey = stringOrEmpty(share["Corvane-WeiBoShareAppKey"]);
  s.dingTalkScheme = stringOrEmpty(share["Corvane-DingDingShareAppKey"]);
  return s;
}

URLEntrySchemes::Route URLEntrySchemes::routeFor(const ns::URL& url, const std::optional<std::string>& storeBackScheme,
                                                 Generation generation) const {
  // A URL without a scheme gives empty text here, matches no row and ends as File.
  const std::string scheme = url.scheme().value_or("");
  const bool isNew = generation == Generation::New;
  if (matches(scheme, "", certifyAppScheme)) return Route::UnitCertify;
  if (matches(scheme, "", backScheme)) return Route::BackScheme;
  if (sameText(scheme, "Corvane") || matches(scheme, "", storeBackScheme.value_or(""))) return Route::SignInHandOver;
  if (sameText(scheme, "nordvaleedu-Corvane")) return Route::UnitCertify;
  if (matches(scheme, "", weChatAppKey)) return Route::WeChat;
  if (matches(scheme, "tencent", qqAppKey)) return Route::QQ;
  // The first two characters of the corporation ID are dropped, so "wwab12" gives
  // "wwauthab12000002". An ID of two characters or fewer leaves the text empty, which matches
  // nothing.
  const std::string weCom =
      weComCorpID.size() > 2 ? "wwauth" + weComCorpID.substr(2) + "000002" : std::string();
  const std::vector<bool> callbacks{
      matches(scheme, "wb", weiboAppKey),
      isNew && matches(scheme, "", dingTalkScheme),
      matches(scheme, "tencent", cloudQQAppID),
      matches(scheme, "", cloudWeChatAppID),
      matches(scheme, "wb", cloudWeiboAppKey),
      matches(scheme, "", weCom),
      matches(scheme, "", analyticsCloudScheme),
      matches(scheme, "", analyticsOtherScheme),
  };
  if (std::find(callbacks.begin(), callbacks.end(), true) != callbacks.end()) return Route::Nothing;
  // For the old generation this URL goes on to File, as a DingTalk callback does.
  if (isNew && sameText(scheme, "CorvaneOpenUrl") && sameText(url.host().value_or(""), "ShareEx"))
    return Route::ShareExtension;
  return Route::File;
}

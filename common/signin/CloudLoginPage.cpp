/*
 * Builds the script call that starts the cloud sign-in page, and judges where the page may go and
 * which of its messages count as a sign-in. cloudHost feeds both the script call and the origin
 * check, so the page is told the same server it is allowed to visit. No state is kept between
 * calls.
 */
#include "common/signin/CloudLoginPage.h"

#include "common/helpers/PackageConfig.h"
#include "common/preview/PackagePages.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UUID.h"
#include "platform/uikit/Device.h"
#include "platform/webkit/WebView.h"

namespace cloudloginpage {

std::optional<std::string> nonEmptyTextOf(const ns::Dictionary& dic, std::string_view key) {
  const ns::Value* value = dic.find(key);
  if (!value || !value->isString() || value->string().empty()) return std::nullopt;
  return value->string();
}

std::string cloudHost() { return "https://" + cloudServerSetting().get("address").stringValue(); }

std::string loginWebCall() {
  const bool phone = ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone;
  const std::string version = ns::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion").stringValue();
  // The device name is free text; put in raw, a quote in it would end the literal early and break
  // the call.
  return "PXCLoginWeb({locale:" +
         scriptStringLiteral(localeForPreferredLanguage(DataStoreCore::getPreferredLanguage())) +
         ",host:" + scriptStringLiteral(cloudHost()) + "},{devicetype:" +
         scriptStringLiteral(phone ? "iPhone" : "iPad") +
         ",name:" + scriptStringLiteral(ns::DeviceSettings::current().deviceName) + ",ostype:1,udid:" +
         scriptStringLiteral(ns::UUID().UUIDString()) + ",version:" + scriptStringLiteral(version) + "})";
}

bool mayGoTo(const std::string& url) {
  const std::string cloud = wk::originOfURL(cloudHost());
  // Without the test for an empty origin, a cloud address that yields none would match any URL
  // that yields none either. Whole origins are compared, so a longer host name that merely begins
  // with the same text does not match.
  return isPackageFileURL(url) || (!cloud.empty() && wk::originOfURL(url) == cloud);
}

std::optional<SignInReport> signInReportOf(const wk::ScriptMessage& message, bool fromLoadedPage) {
  // Messages with another name are dropped without a log entry, before the frame is looked at.
  if (message.name != kMessageName) return std::nullopt;
  if (!fromLoadedPage) {
    ns::Log("A sign-in report not from the page's own frame is ignored");
    return std::nullopt;
  }
  if (!message.body.isDictionary()) return std::nullopt;
  const ns::Dictionary& body = message.body.dictionary();
  std::optional<std::string> uuid = nonEmptyTextOf(body, "uuid");
  std::optional<std::string> token = nonEmptyTextOf(body, "token");
  // An empty id counts as missing, because nonEmptyTextOf gives nothing for it.
  if (!uuid || !token) {
    ns::Log("A sign-in report without the session's ids is ignored");
    return std::nullopt;
  }
  return SignInReport{std::move(*uuid), std::move(*token)};
}

}  // namespace cloudloginpage

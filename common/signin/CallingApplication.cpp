/*
 * Decides whether a URL may be used to return to a calling application, and opens it if so. The
 * list of schemes is built anew for each check, from the package setting or from the store, and
 * both sides of the comparison are in lower case. openCallingApplication makes that check first,
 * then asks the system whether the URL can be opened, and queues the opening last.
 */
#include "common/signin/CallingApplication.h"

#include <algorithm>
#include <cctype>

#include "common/helpers/PackageConfig.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Application.h"

namespace {

std::string lowered(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char can give for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

std::vector<std::string> allowedCallingSchemes(StoreGeneration generation) {
  std::vector<std::string> schemes;
  ns::Value configured = packageConfigValue("AllowedCallingSchemes");
  if (configured.isArray()) {
    for (const ns::Value& scheme : configured.array())
      if (scheme.isString() && !scheme.string().empty()) schemes.push_back(lowered(scheme.string()));
    // An array in the setting settles the list by itself; the customer's scheme is read only when
    // the setting is not an array.
    return schemes;
  }
  auto customer = DataStoreCore::forGeneration(generation).certifyCustomerMessageDic();
  if (customer) {
    const ns::Value& scheme = customer->get("ThirdURLScheme");
    if (scheme.isString() && !scheme.string().empty()) schemes.push_back(lowered(scheme.string()));
  }
  return schemes;
}

bool isAllowedCallingURL(std::string_view url, StoreGeneration generation) {
  auto parsed = ns::URL::URLWithString(url);
  // A text without a scheme, such as "host/path", is refused before the list is built.
  if (!parsed || !parsed->scheme() || parsed->scheme()->empty()) return false;
  const std::vector<std::string> allowed = allowedCallingSchemes(generation);
  return std::find(allowed.begin(), allowed.end(), lowered(*parsed->scheme())) != allowed.end();
}

CallingReturn openCallingApplication(const std::string& url, StoreGeneration generation) {
  if (!isAllowedCallingURL(url, generation)) {
    DataStoreCore::forGeneration(generation).createMyDefineViewWithTitle_image(kCallingURLRefusedText, "哭脸");
    return CallingReturn::Refused;
  }
  if (!ui::Application::sharedApplication().canOpenURL(url)) return CallingReturn::CannotOpen;
  // The block copies the URL because it may run after this function has returned. Opened therefore
  // means that the opening was queued, not that it succeeded.
  ns::DispatchQueue::main()->async([url] { ui::Application::sharedApplication().openURL(url); });
  return CallingReturn::Opened;
}

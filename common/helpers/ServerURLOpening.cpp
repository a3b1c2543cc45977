/*
 * Checks an address before handing it to the application, and shows a notice instead when the
 * check fails.
 */
#include "common/helpers/ServerURLOpening.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Application.h"

bool isOpenableServerURL(std::string_view url) {
  auto parsed = ns::URL::URLWithString(url);
  if (!parsed || !parsed->scheme()) return false;
  std::string scheme = *parsed->scheme();
  // The unsigned char parameter matters, since tolower is undefined for negative values. "HTTPS"
  // passes as "https".
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") return false;
  auto host = parsed->host();
  return host && !host->empty();
}

bool openServerURL(const std::string& url, StoreGeneration generation) {
  if (!isOpenableServerURL(url)) {
    DataStoreCore::forGeneration(generation).createMyDefineViewWithTitle_image(kServerURLNotOpenedText, "哭脸");
    return false;
  }
  // The block holds its own copy of the address because it may run after this function has
  // returned; true therefore means queued, not opened.
  ns::DispatchQueue::main()->async([url] { ui::Application::sharedApplication().openURL(url); });
  return true;
}

// URLs other applications open us with, and what they hand over: the URL
// itself, the row it belongs to in either generation, the sign-in hand-over
// parameters read the view's way and the screen's way, and whether a file
// URL may be taken as a received file. A URL's text, read again, must give
// the same URL.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/signin/HandOverParameters.h"
#include "common/screens/ShareInUploadScreen.h"
#include "platform/foundation/URL.h"
#include "shell/URLEntrySchemes.h"

namespace {

URLEntrySchemes fuzzSchemes() {
  URLEntrySchemes s;
  s.certifyAppScheme = "certify-app";
  s.backScheme = "corvane-back";
  s.weChatAppKey = "wx0001";
  s.qqAppKey = "1001";
  s.weiboAppKey = "2002";
  s.dingTalkScheme = "ding0003";
  s.weComCorpID = "ww12345";
  s.analyticsCloudScheme = "analytics-cloud";
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const URLEntrySchemes schemes = fuzzSchemes();
  if (auto url = ns::URL::URLWithString(text)) {
    auto again = ns::URL::URLWithString(url->absoluteString());
    if (!again || !(*again == *url)) std::abort();
    for (auto generation : {URLEntrySchemes::Generation::New, URLEntrySchemes::Generation::Old})
      schemes.routeFor(*url, std::string("store-back"), generation);
    url->host();
    url->port();
    url->path();
    url->lastPathComponent();
    url->pathExtension();
    ns::URLComponents::componentsWithURL(*url).queryItems();
  }
  for (bool fromBackScheme : {false, true}) {
    if (auto query = handover::viewQuery(text, fromBackScheme)) {
      auto parsed = handover::parseViewQuery(*query, fromBackScheme);
      handover::ticketOf(parsed.params, true);
      handover::carriesSession(parsed.params);
      handover::portOf(parsed.params, "korpport");
    }
  }
  const auto road = handover::screenRoad(text);
  auto mark = text.find('?');
  handover::parseScreenQuery(mark == std::string::npos ? text : text.substr(mark + 1), road);
  ShareInUploadScreen::isReceivedFile(text, "group.com.corvane.client");
  return 0;
}

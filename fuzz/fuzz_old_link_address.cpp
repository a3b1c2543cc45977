// The old link opening's answer turned into the link's address, and the
// external link's address made from a server's link id, host record and
// configuration. The input is the answer's body; when it is an object its
// "host" and "config" members are the records the address is made from.
// Nothing may end the process, and the server's link id must stand at the
// address's end as it was sent: no placeholder in it is filled.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/store/DocRelationHelpers.h"
#include "oldgen/requests/sharing/KMCreateSharedLinkRequestConverter.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/JSON.h"

namespace {

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

const ns::Dictionary& dictionaryOr(const ns::Dictionary& d, const char* key) {
  static const ns::Dictionary none;
  const ns::Dictionary* found = d.get(key).dictionaryPtr();
  return found ? *found : none;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ns::Data body(data, data + size);
  auto store = KMData::sharedInstance();
  static const KMCreateSharedLinkRequestConverter converter;
  std::optional<ns::Dictionary> answer;
  if (auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(std::span<const std::uint8_t>(data, size),
                                                                            ns::JSONReadingMutableContainers);
      parsed && parsed->isDictionary())
    answer = parsed->dictionary();
  for (bool https : {false, true}) {
    store->setSUseHttps(https);
    store->setSIpAddress(std::string(https ? "files.example.test" : "10.0.0.%@"));
    const std::optional<ns::Value> converted = converter.completion()(body);
    if (!answer || !converted || !converted->isDictionary()) continue;
    const ns::Value& sent = answer->get("link");
    if (!sent.isString() || sent.string().empty()) continue;
    const ns::Value& made = converted->dictionary().get("link");
    if (!made.isString() || !endsWith(made.string(), "/link/" + sent.string())) std::abort();
  }
  if (answer) {
    const ns::Value& link = answer->get("link");
    const std::optional<std::string> id = link.isString() ? std::optional<std::string>(link.string()) : std::nullopt;
    for (bool https : {false, true}) {
      auto address = DocRelationHelpers::getLinkFromLink_withDicPort_withHttps(id, dictionaryOr(*answer, "host"),
                                                                               dictionaryOr(*answer, "config"), https);
      if (id && !id->empty() && (!address || !endsWith(*address, "/#/link/" + *id))) std::abort();
    }
  }
  return 0;
}

// What the sign-in screen asks before anybody signs in: the configuration in
// the forms servers give it, and image codes.
#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/foundation/Base64.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

ns::Dictionary TestCorvane::serverConfigWith(const ns::Dictionary& changes) const {
  ns::Dictionary config = serverConfig();
  for (const auto& [key, value] : changes) {
    if (value.isNull())
      config.remove(key);
    else
      config.set(key, value);
  }
  return config;
}

void TestCorvane::setServerConfigChanges(ns::Dictionary changes) {
  {
    std::lock_guard lock(configMutex_);
    configChanges_ = std::move(changes);
  }
  answerConfiguration();
}

void TestCorvane::addImageCodeResources(std::vector<ns::Data> pictures) {
  if (pictures.empty()) throw std::invalid_argument("addImageCodeResources needs a picture");
  auto issued = std::make_shared<std::atomic<std::uint64_t>>(0);
  korp_->on("/auth1", "getvcode", [issued, pictures = std::move(pictures)](const ServerRequest& in,
                                                                           ServerResponse& out) {
    if (!in.json.isDictionary() || !in.json["uuid"].isString()) return out.error(400, 400002, "invalid parameters");
    const std::uint64_t n = ++*issued;
    // Servers break long Base64 values into lines.
    std::string text = ns::base64EncodedString(pictures[(n - 1) % pictures.size()],
                                               ns::Base64Encoding64CharacterLineLength |
                                                   ns::Base64EncodingEndLineWithCarriageReturn |
                                                   ns::Base64EncodingEndLineWithLineFeed);
    out.json(ns::Value(ns::Dictionary{{"uuid", "vcode-" + std::to_string(n)}, {"vcode", text}}));
  });
}

}  // namespace corvane::test

/*
 * Turns one parameter dictionary into either form a request can carry, an encoded query or a JSON
 * body.
 */
#include "common/helpers/RequestQuery.h"

#include "platform/foundation/JSON.h"
#include "platform/foundation/URL.h"

namespace {
std::string queryPart(std::string_view text) {
  return ns::percentEncode(text, ns::URLCharacterSet::URLUnreservedCharacterSet());
}
}  // namespace

std::string requestQueryString(const std::optional<ns::Dictionary>& params, std::string_view skipKey) {
  std::string text;
  if (!params) return text;
  for (const auto& [key, value] : *params) {
    // An empty skipKey skips nothing, not even a pair whose own key is empty.
    if (!skipKey.empty() && key == skipKey) continue;
    // Tested on the text, not on the position: with a=1 and b=2, skipping a still gives "?b=2".
    text += text.empty() ? "?" : "&";
    text += queryPart(key);
    text += "=";
    text += queryPart(value.stringValue());
  }
  return text;
}

std::optional<ns::Data> requestJSONBody(const std::optional<ns::Dictionary>& params) {
  // Only an absent dictionary means no body; an empty one is still written.
  if (!params) return std::nullopt;
  return requestJSONBodyOf(ns::Value(*params));
}

std::optional<ns::Data> requestJSONBodyOf(const ns::Value& params) {
  return ns::JSONSerialization::dataWithJSONObject_options_error(
      params, ns::JSONWritingPrettyPrinted | ns::JSONWritingSortedKeys);
}

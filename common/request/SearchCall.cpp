/*
 * Builds the body of a full-text search for one page of hits; the caller prepares the key text
 * with keyOnTheWire first, since search puts page.keys in unchanged.
 */
#include "common/request/SearchCall.h"

namespace SearchCall {

namespace {

ns::Array stringArray(const std::vector<std::string>& texts) {
  ns::Array out;
  for (const std::string& t : texts) out.push_back(ns::Value(t));
  return out;
}

}  // namespace

std::string keyOnTheWire(const std::optional<std::string>& key) {
  std::string out;
  // "annual report" becomes "annual%20report". A second pass changes nothing, because no space is
  // left.
  for (char c : key.value_or("")) {
    if (c == ' ') {
      out += "%20";
    } else {
      out += c;
    }
  }
  return out;
}

FileServiceCall::Call search(const Page& page, std::uint64_t fileServicePort) {
  ns::Dictionary body{
      {"start", static_cast<long long>(page.start)},
      {"rows", kPageSize},
      {"keys", page.keys},
      {"doctype", static_cast<long long>(page.doctype)},
      {"hlpre", "<em>"},
      {"hlpost", "</em>"},
      {"style", 0},
      {"range", stringArray(page.range)},
      {"keysfields", stringArray({"basename", "content"})},
      {"ext", ns::Array{}},
  };
  // An empty list is still sent, as "tags": []; only an absent one omits the key.
  if (page.tags) body.set("tags", stringArray(*page.tags));
  return {"/search", "search", fileServicePort, std::move(body)};
}

}  // namespace SearchCall

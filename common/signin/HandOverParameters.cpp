#include "common/signin/HandOverParameters.h"

#include <vector>

#include "platform/foundation/JSON.h"

namespace handover {

namespace {

std::vector<std::string_view> pieces(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

std::optional<ns::Dictionary> jsonObject(std::string_view text) {
  auto value = ns::JSONSerialization::JSONObjectWithData_options_error(text, ns::JSONReadingMutableContainers);
  if (!value || !value->isDictionary()) return std::nullopt;
  return value->dictionary();
}

bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

std::optional<std::string> viewQuery(std::string_view text, bool fromBackScheme) {
  if (std::size_t mark = text.find('?'); mark != std::string_view::npos) return std::string(text.substr(mark + 1));
  if (!fromBackScheme) return std::nullopt;
  std::size_t slashes = text.rfind("//");
  if (slashes == std::string_view::npos) return std::nullopt;
  return std::string(text.substr(slashes + 2));
}

Parsed parseViewQuery(std::string_view query, bool fromBackScheme) {
  Parsed out;
  if (auto object = jsonObject(query)) {
    out.params = std::move(*object);
    return out;
  }
  for (std::string_view piece : pieces(query, '&')) {
    if (fromBackScheme) {
      // A token may hold "=" itself; an id never does.
      if (startsWith(piece, "uid")) {
        std::size_t eq = piece.rfind('=');
        out.params.set("uid", std::string(eq == std::string_view::npos ? piece : piece.substr(eq + 1)));
      } else if (startsWith(piece, "token")) {
        std::size_t eq = piece.find('=');
        out.params.set("token", std::string(eq == std::string_view::npos ? piece : piece.substr(eq + 1)));
      }
      continue;
    }
    std::vector<std::string_view> parts = pieces(piece, '=');
    if (parts.size() < 2) {
      ++out.badPieces;
      continue;
    }
    out.params.set(std::string(parts[0]), std::string(parts[1]));
  }
  return out;
}

Road screenRoad(std::string_view urlText) {
  const bool server = contains(urlText, "ip") && contains(urlText, "korpport") && contains(urlText, "vlspport");
  if (server && contains(urlText, "userid") && contains(urlText, "tokenid")) return Road::Token;
  return server ? Road::ServerTicket : Road::CertifiedTicket;
}

Parsed parseScreenQuery(std::string_view query, Road road) {
  Parsed out;
  for (std::string_view pair : pieces(query, '&')) {
    std::vector<std::string_view> parts = pieces(pair, '=');
    if (road == Road::CertifiedTicket) {
      if (parts.size() < 2) {
        ++out.badPieces;
        continue;
      }
      if (parts[0] == "iportal.signature") continue;
      out.params.set(std::string(parts[0]), std::string(parts[1]));
      continue;
    }
    if (parts.size() != 2) {
      ++out.badPieces;
      continue;
    }
    out.params.set(std::string(parts[0]), std::string(parts[1]));
  }
  return out;
}

void takeServerFrom(ns::Dictionary& params, const ns::Dictionary& customerSettings) {
  for (const char* key : {"ip", "korpport", "vlspport"}) {
    const ns::Value& value = customerSettings.get(key);
    if (value.isNilOrNull())
      params.remove(key);
    else
      params.set(key, value);
  }
}

bool carriesSession(const ns::Dictionary& params) {
  return !params.get("userid").isNilOrNull() && !params.get("tokenid").isNilOrNull();
}

std::optional<std::string> thirdAuthID(const ns::Dictionary& config) {
  const ns::Value& thirdAuth = config.get("thirdauth");
  if (!thirdAuth.isDictionary()) return std::nullopt;
  const ns::Value& id = thirdAuth.dictionary().get("id");
  if (id.isNilOrNull()) return std::nullopt;
  return id.stringValue();
}

ns::Dictionary ticketOf(const ns::Dictionary& params, bool unpack) {
  ns::Dictionary ticket = params;
  for (const char* key : {"ip", "korpport", "vlspport"}) ticket.remove(key);
  if (!unpack) return ticket;
  const ns::Value inner = ticket.get("ticket");
  if (inner.isString()) {
    if (auto object = jsonObject(inner.stringValue())) ticket = std::move(*object);
  } else if (inner.isDictionary()) {
    ticket = inner.dictionary();
  }
  const ns::Value nested = ticket.get("params");
  if (nested.isDictionary()) ticket = nested.dictionary();
  return ticket;
}

void takeSessionFrom(ns::Dictionary& params, const ns::Dictionary& answer) {
  for (const char* key : {"tokenid", "userid"}) {
    const ns::Value& value = answer.get(key);
    if (value.isNilOrNull())
      params.remove(key);
    else
      params.set(key, value.stringValue());
  }
}

std::int64_t portOf(const ns::Dictionary& params, const char* key) { return params.get(key).integerValue(); }

}  // namespace handover

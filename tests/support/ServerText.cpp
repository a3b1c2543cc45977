#include "tests/support/ServerText.h"

#include <cctype>
#include <stdexcept>

#include "platform/foundation/JSON.h"

namespace corvane::test::text {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    std::string_view pair = query.substr(start, end - start);
    if (!pair.empty()) {
      std::size_t eq = pair.find('=');
      if (eq == std::string_view::npos)
        out.emplace_back(percentDecode(pair), std::string());
      else
        out.emplace_back(percentDecode(pair.substr(0, eq)), percentDecode(pair.substr(eq + 1)));
    }
    start = end + 1;
  }
  return out;
}

std::string collapseSlashes(std::string_view path) {
  std::string out;
  for (char c : path)
    if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
  return out;
}

std::string toJSON(const ns::Value& value) {
  auto text = ns::JSONSerialization::stringWithJSONObject_options(value, ns::JSONWritingFragmentsAllowed);
  if (!text) throw std::invalid_argument("JSON cannot carry " + value.description());
  return *text;
}

ns::Value parseJSON(std::string_view t) {
  return ns::JSONSerialization::JSONObjectWithData_options_error(t, ns::JSONReadingFragmentsAllowed)
      .value_or(ns::Value());
}

std::string xmlEscaped(std::string_view text, bool inAttribute) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += inAttribute ? "&quot;" : "\""; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace corvane::test::text

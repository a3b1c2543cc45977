#include "tests/support/ServerText.h"

#include <cctype>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace corvane::test::text {

namespace {

using Json = nlohmann::ordered_json;

Json toJson(const ns::Value& v) {
  switch (v.type()) {
    case ns::Value::Type::Nil:
    case ns::Value::Type::Null:
      return nullptr;
    case ns::Value::Type::Boolean:
      return v.boolValue();
    case ns::Value::Type::Integer:
      return v.integerValue();
    case ns::Value::Type::Real:
      return v.doubleValue();
    case ns::Value::Type::String:
      return v.string();
    case ns::Value::Type::Array: {
      Json a = Json::array();
      for (const auto& e : v.array()) a.push_back(toJson(e));
      return a;
    }
    case ns::Value::Type::Dictionary: {
      Json o = Json::object();
      for (const auto& [k, e] : v.dictionary()) o[k] = toJson(e);
      return o;
    }
    case ns::Value::Type::Data:
    case ns::Value::Type::Date:
      break;
  }
  throw std::invalid_argument("JSON cannot carry " + v.description());
}

ns::Value fromJson(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return ns::Value::null();
    case Json::value_t::boolean:
      return ns::Value(j.get<bool>());
    case Json::value_t::number_integer:
      return ns::Value(j.get<long long>());
    case Json::value_t::number_unsigned: {
      auto u = j.get<unsigned long long>();
      if (u > static_cast<unsigned long long>(INT64_MAX)) return ns::Value(static_cast<double>(u));
      return ns::Value(static_cast<long long>(u));
    }
    case Json::value_t::number_float:
      return ns::Value(j.get<double>());
    case Json::value_t::string:
      return ns::Value(j.get<std::string>());
    case Json::value_t::array: {
      ns::Array a;
      for (const auto& e : j) a.push_back(fromJson(e));
      return ns::Value(std::move(a));
    }
    case Json::value_t::object: {
      ns::Dictionary d;
      for (const auto& [k, e] : j.items()) d.set(k, fromJson(e));
      return ns::Value(std::move(d));
    }
    default:
      return {};
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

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

std::string percentEncode(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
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

std::string toJSON(const ns::Value& value) { return toJson(value).dump(); }

ns::Value parseJSON(std::string_view t) {
  if (t.empty()) return {};
  Json j = Json::parse(t.begin(), t.end(), nullptr, false);
  if (j.is_discarded()) return {};
  return fromJson(j);
}

std::string base64(std::string_view bytes) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += table[n >> 18];
    out += table[(n >> 12) & 63];
    out += table[(n >> 6) & 63];
    out += table[n & 63];
  }
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += table[n >> 18];
    out += table[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace corvane::test::text

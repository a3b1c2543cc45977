// The address rules of a page: how an address is written for loading, when
// two ways of writing it are the same, and which files a file page may read.
#include "platform/webkit/PageDriverParts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/foundation/URL.h"

namespace wk::detail {

namespace {

std::string withoutFragment(const std::string& url) {
  const auto hash = url.find('#');
  return hash == std::string::npos ? url : url.substr(0, hash);
}

// The path without its "." and ".." segments, as a browser resolves it.
std::string withoutDotSegments(const std::string& url) {
  const auto start = url.find("://");
  if (start == std::string::npos) return url;
  const auto from = url.find('/', start + 3);
  if (from == std::string::npos) return url;
  const auto to = std::min(url.find_first_of("?#", from), url.size());
  std::vector<std::string> kept;
  std::size_t at = from + 1;
  for (;;) {
    const auto end = std::min(url.find('/', at), to);
    const std::string segment = url.substr(at, end - at);
    const bool last = end >= to;
    if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
      if (last) kept.emplace_back();
    } else if (segment == ".") {
      if (last) kept.emplace_back();
    } else {
      kept.push_back(segment);
    }
    if (last) break;
    at = end + 1;
  }
  std::string path;
  for (const auto& segment : kept) path += "/" + segment;
  return url.substr(0, from) + (path.empty() ? "/" : path) + url.substr(to);
}

}  // namespace

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The scheme as written, even of an address our parser refuses.
std::string schemeOf(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalpha(c) && (i == 0 || (!std::isdigit(c) && c != '+' && c != '-' && c != '.'))) return {};
  }
  return lower(url.substr(0, colon));
}

// The address with every byte an address may not hold as written (the
// browser leaves "|", "{", "^" and their kind in a query) percent-encoded,
// and escapes of unreserved characters written out: the form our loading
// takes, and one form for every way of writing the same address.
std::string loadableAddress(const std::string& url) {
  static const char* kHex = "0123456789ABCDEF";
  auto unreserved = [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; };
  auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  // The authority (an IPv6 host's brackets included) stays as written.
  std::size_t from = 0;
  if (const auto start = url.find("://"); start != std::string::npos) {
    from = url.find_first_of("/?#", start + 3);
    if (from == std::string::npos) return url;
  }
  std::string out = url.substr(0, from);
  for (std::size_t i = from; i < url.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (c == '%' && i + 2 < url.size() && hex(url[i + 1]) && hex(url[i + 2])) {
      const auto value = static_cast<unsigned char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
      if (unreserved(value)) {
        out += static_cast<char>(value);
      } else {
        out += '%';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(url[i + 1])));
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(url[i + 2])));
      }
      i += 2;
      continue;
    }
    const bool allowed = c > 0x20 && c < 0x7F && !std::strchr("\"<>\\^`{|}[]%", c);
    if (allowed) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}


// Chromium writes "http://host:1/" for "http://host:1", "file:///a/" for
// "file:///a", "/a|b" for "/a%7Cb", "/b" for "/a/../b": the same address.
bool sameAddress(const std::string& a, const std::string& b) {
  std::string x = withoutFragment(a), y = withoutFragment(b);
  if (x == y) return true;
  auto form = [](const std::string& s) {
    std::string t = withoutDotSegments(loadableAddress(s));
    while (!t.empty() && t.back() == '/') t.pop_back();
    return lower(t);
  };
  return form(x) == form(y);
}

// The folder a file page may read: the base's folder.
std::string readRootOf(const std::string& fileURL) {
  auto parsed = ns::URL::URLWithString(fileURL);
  if (!parsed) return {};
  auto path = parsed->fileSystemRepresentation();
  if (!path) return {};
  std::error_code ec;
  std::filesystem::path p(*path);
  if (!std::filesystem::is_directory(p, ec) && !fileURL.ends_with("/")) p = p.parent_path();
  auto canonical = std::filesystem::weakly_canonical(p, ec);
  return ec ? std::string() : canonical.string();
}

bool lies(const std::string& path, const std::string& root) {
  if (root.empty()) return false;
  std::error_code ec;
  const std::string resolved = std::filesystem::weakly_canonical(path, ec).string();
  if (ec) return false;
  return resolved == root || resolved.rfind(root.back() == '/' ? root : root + "/", 0) == 0;
}

// What a view loads by address; anything else would be the browser's own
// business, which no event of ours would end.
bool PageDriver::loadable(const std::string& url) {
  const std::string scheme = schemeOf(url);
  return url.empty() || url == "about:blank" || scheme == "http" || scheme == "https" || scheme == "file";
}

}  // namespace wk::detail

/*
 * Splits URL text into parts, checks them against the characters they may hold, and joins them
 * again. URLParts::parse and compose are the two ends; between them the parts stay
 * percent-escaped, accessors decode on the way out, and percentEncode escapes plain text coming
 * in. A URL pairs its text with its parts. URLComponents holds parts alone for editing, so they
 * can reach a state that makes no URL, and string() tests them by composing and parsing again. For
 * queries, fragments and ports, absent and empty are different things.
 */
#include "platform/foundation/URL.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>

#include "platform/foundation/Text.h"

namespace ns {

namespace {

constexpr std::string_view kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kSubDelims = "!$&'()*+,;=";

// Plain ASCII comparisons, so neither the process locale nor a negative char value affects the
// answer.
bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Needs a character that isHex accepts. Setting bit 0x20 folds upper case to lower, so 'F' and 'f'
// both give 15.
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// Every character is in the set or starts a well-formed "%XX".
bool validEscaped(std::string_view s, const URLCharacterSet& set) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      // Both digits must lie inside the text: a trailing "%4" fails here, before s[i + 2] is read.
      if (i + 2 >= s.size()) return false;
      if (!isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
      i += 2;
    } else if (!set.contains(s[i])) {
      return false;
    }
  }
  return true;
}

// What each part of a URL may hold as written (RFC 3986).
const URLCharacterSet& userInfoChars() {
  // The ":" is let in because user and password are checked as one piece and split afterwards.
  static const URLCharacterSet set = URLCharacterSet::URLUnreservedCharacterSet().adding(kSubDelims).adding(":");
  return set;
}
const URLCharacterSet& regNameChars() {
  // Has no ":" since that starts the port, and no "@", so the second one in "u@v@h" makes the host
  // invalid.
  static const URLCharacterSet set = URLCharacterSet::URLUnreservedCharacterSet().adding(kSubDelims);
  return set;
}
const URLCharacterSet& pathChars() {
  static const URLCharacterSet set =
      URLCharacterSet::URLUnreservedCharacterSet().adding(kSubDelims).adding(":@/");
  return set;
}
const URLCharacterSet& queryChars() {
  // Fragments are checked against this set too. It has no "#", so a second "#" in a text is
  // refused as part of the fragment.
  static const URLCharacterSet set = pathChars().adding("?");
  return set;
}
// Query item names and values: "&", "=" and "+" would change the query's
// meaning, so they are escaped as data.
const URLCharacterSet& queryItemChars() {
  static const URLCharacterSet set = URLCharacterSet::URLQueryAllowedCharacterSet().removing("&=+");
  return set;
}

bool validScheme(std::string_view s) {
  if (s.empty() || !isAlpha(s[0])) return false;
  for (char c : s)
    if (!(isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.')) return false;
  return true;
}

// Takes the text between the brackets, without them: either a future-version address such as
// "v1.x" or an IPv6 address with an optional zone.
bool validIpLiteral(std::string_view inner) {
  if (inner.empty()) return false;
  if (inner[0] == 'v' || inner[0] == 'V') {  // IPvFuture
    std::size_t dot = inner.find('.');
    // At least one hex digit must stand between the "v" and the dot, and at least one character
    // after the dot.
    if (dot == std::string_view::npos || dot < 2 || dot + 1 >= inner.size()) return false;
    for (std::size_t i = 1; i < dot; ++i)
      if (!isHex(inner[i])) return false;
    static const URLCharacterSet rest = regNameChars().adding(":");
    for (char c : inner.substr(dot + 1))
      if (!rest.contains(c)) return false;
    return true;
  }
  std::string_view address = inner;
  // A zone follows an escaped percent sign: "fe80::1%25en0" splits into the address "fe80::1" and
  // the zone "en0". The zone is cut off first because inet_pton is given the address alone.
  std::size_t zone = inner.find("%25");
  if (zone != std::string_view::npos) {
    address = inner.substr(0, zone);
    std::string_view zoneId = inner.substr(zone + 3);
    if (zoneId.empty() || !validEscaped(zoneId, URLCharacterSet::URLUnreservedCharacterSet())) return false;
  }
  std::string text(address);
  in6_addr out{};
  return inet_pton(AF_INET6, text.c_str(), &out) == 1;
}

bool parseAuthority(std::string_view authority, detail::URLParts& parts) {
  std::size_t at = authority.find('@');
  if (at != std::string_view::npos) {
    std::string_view info = authority.substr(0, at);
    if (!validEscaped(info, userInfoChars())) return false;
    std::size_t colon = info.find(':');
    parts.user = std::string(info.substr(0, colon));
    if (colon != std::string_view::npos) parts.password = std::string(info.substr(colon + 1));
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority, port;
  bool hasPort = false;
  // An IPv6 address holds colons itself, so the port is looked for only after the closing bracket.
  // The brackets stay in parts.host, which lets compose write it back unchanged and hostOf
  // recognise it.
  if (!authority.empty() && authority[0] == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos || !validIpLiteral(authority.substr(1, close - 1))) return false;
    host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return false;
      port = after.substr(1);
      hasPort = true;
    }
  } else {
    std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      hasPort = true;
    }
    if (!validEscaped(host, regNameChars())) return false;
  }
  if (hasPort) {
    for (char c : port)
      if (!isDigit(c)) return false;
    // "h:" is accepted with an empty port. from_chars reports a number too large for the type, and
    // the second test refuses the rest above 65535.
    if (!port.empty()) {
      unsigned long value = 0;
      auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
      if (ec != std::errc() || value > 65535) return false;
    }
    // Kept as written, so "0080" or an empty port survives compose; portOf makes the number.
    parts.port = std::string(port);
  }
  parts.host = std::string(host);
  return true;
}

// Falls back to the escaped text when the escapes are malformed or do not make UTF-8: "%41" reads
// as "A", but "%FF" stays "%FF".
std::string decodedOrRaw(const std::string& s) {
  auto decoded = percentDecode(s);
  return decoded ? *decoded : s;
}

std::optional<std::string> decodedOrRaw(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return decodedOrRaw(*s);
}

std::optional<std::string> hostOf(const detail::URLParts& parts) {
  if (!parts.hasAuthority || parts.host.empty()) return std::nullopt;
  if (parts.host.front() == '[') return parts.host.substr(1, parts.host.size() - 2);
  return decodedOrRaw(parts.host);
}

std::optional<int> portOf(const detail::URLParts& parts) {
  if (!parts.port || parts.port->empty()) return std::nullopt;
  int value = 0;
  std::from_chars(parts.port->data(), parts.port->data() + parts.port->size(), value);
  return value;
}

}  // namespace

// ---- character sets ----

URLCharacterSet::URLCharacterSet(std::string_view allowed) {
  // The cast matters where char is signed: bytes from 0x80 up would otherwise give a negative
  // index.
  for (char c : allowed) allowed_[static_cast<unsigned char>(c)] = true;
}

// Works on a copy, which is what lets the shared static sets below serve as bases for others.
URLCharacterSet URLCharacterSet::adding(std::string_view chars) const {
  URLCharacterSet copy = *this;
  for (char c : chars) copy.allowed_[static_cast<unsigned char>(c)] = true;
  return copy;
}

URLCharacterSet URLCharacterSet::removing(std::string_view chars) const {
  URLCharacterSet copy = *this;
  for (char c : chars) copy.allowed_[static_cast<unsigned char>(c)] = false;
  return copy;
}

const URLCharacterSet& URLCharacterSet::URLUnreservedCharacterSet() {
  static const URLCharacterSet set = URLCharacterSet(kAlnum).adding("-._~");
  return set;
}
const URLCharacterSet& URLCharacterSet::URLQueryAllowedCharacterSet() {
  static const URLCharacterSet set = URLUnreservedCharacterSet().adding("!$&'()*+,;=:@/?");
  return set;
}
const URLCharacterSet& URLCharacterSet::URLFragmentAllowedCharacterSet() {
  return URLQueryAllowedCharacterSet();
}
const URLCharacterSet& URLCharacterSet::URLPathAllowedCharacterSet() {
  // Leaves out ";", so a path encoded with this set carries "%3B", although pathChars accepts a
  // ";" already written in a URL.
  static const URLCharacterSet set = URLUnreservedCharacterSet().adding("!$&'()*+,=:@/");
  return set;
}
const URLCharacterSet& URLCharacterSet::URLHostAllowedCharacterSet() {
  // Brackets and ":" are included so that a host given to setHost in brackets, such as "[::1]",
  // keeps them.
  static const URLCharacterSet set = URLUnreservedCharacterSet().adding("!$&'()*+,;=:[]");
  return set;
}
const URLCharacterSet& URLCharacterSet::URLUserAllowedCharacterSet() {
  static const URLCharacterSet set = URLUnreservedCharacterSet().adding(kSubDelims);
  return set;
}

// ---- escapes ----

std::string percentEncode(std::string_view text, const URLCharacterSet& allowed) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Goes byte by byte, so a character outside ASCII becomes one escape per UTF-8 byte: "é" gives
  // "%C3%A9". "%" is in none of the sets here and is escaped as well, so text that is already
  // escaped gets escaped twice: "%20" becomes "%2520".
  for (char c : text) {
    if (allowed.contains(c)) {
      out.push_back(c);
    } else {
      auto b = static_cast<unsigned char>(c);
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    }
  }
  return out;
}

namespace {

// The escapes as bytes, whatever they make.
std::optional<std::string> percentDecodeBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    if (!isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
    // For example "%E4" gives 14 * 16 + 4 = 228, one byte that need not be a whole character.
    out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
    i += 2;
  }
  return out;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text) {
  auto out = percentDecodeBytes(text);
  // decodeText serves only as the UTF-8 check. The bytes themselves are returned, which keeps a
  // leading byte-order mark that decoding would drop.
  if (!out || !decodeText(Data(out->begin(), out->end()), Encoding::UTF8)) return std::nullopt;
  return out;
}

// ---- parsing ----

namespace detail {

std::optional<URLParts> URLParts::parse(std::string_view text) {
  if (text.empty()) return std::nullopt;
  URLParts parts;
  std::string_view rest = text;

  // Only a colon that comes before the other delimiters counts, so "//h:80" and "?a:b" have no
  // scheme.
  std::size_t first = rest.find_first_of(":/?#");
  if (first != std::string_view::npos && rest[first] == ':') {
    // A colon before any "/", "?" or "#" must end a scheme: a relative
    // reference cannot have one in its first segment.
    if (!validScheme(rest.substr(0, first))) return std::nullopt;
    parts.scheme = std::string(rest.substr(0, first));
    rest.remove_prefix(first + 1);
  }

  // The fragment goes before the query because it may hold a "?": "a#b?c" has the fragment "b?c"
  // and no query.
  std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    std::string_view fragment = rest.substr(hash + 1);
    if (!validEscaped(fragment, queryChars())) return std::nullopt;
    parts.fragment = std::string(fragment);
    rest = rest.substr(0, hash);
  }
  std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    std::string_view query = rest.substr(question + 1);
    if (!validEscaped(query, queryChars())) return std::nullopt;
    parts.query = std::string(query);
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    parts.hasAuthority = true;
    if (!parseAuthority(authority, parts)) return std::nullopt;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  if (!validEscaped(rest, pathChars())) return std::nullopt;
  parts.path = std::string(rest);
  return parts;
}

// Escapes and checks nothing: it joins the parts as they stand. A part that is present but empty
// still writes its delimiter, so an empty query gives "?" and an empty port gives ":".
std::string URLParts::compose() const {
  std::string s;
  if (scheme) s += *scheme + ":";
  if (hasAuthority) {
    s += "//";
    if (user || password) {
      s += user.value_or("");
      if (password) s += ":" + *password;
      s += "@";
    }
    s += host;
    if (port) s += ":" + *port;
  }
  s += path;
  if (query) s += "?" + *query;
  if (fragment) s += "#" + *fragment;
  return s;
}

}  // namespace detail

// ---- URL ----

std::optional<URL> URL::URLWithString(std::string_view text) {
  auto parts = detail::URLParts::parse(text);
  if (!parts) return std::nullopt;
  // The text is kept exactly as given beside the parts parsed from it.
  return URL(std::string(text), std::move(*parts));
}

URL URL::fileURLWithPath_isDirectory(std::string_view path, bool isDirectory) {
  std::string absolute(path);
  if (!absolute.starts_with("/")) {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    absolute = absolute.empty() ? cwd : cwd + "/" + absolute;
  }
  if (isDirectory && !absolute.ends_with("/")) absolute += "/";
  detail::URLParts parts;
  parts.scheme = "file";
  parts.hasAuthority = true;
  parts.path = percentEncode(absolute, URLCharacterSet::URLPathAllowedCharacterSet());
  std::string text = parts.compose();
  return URL(std::move(text), std::move(parts));
}

// A path without a final "/" is looked up in the file system, so the result depends on what exists
// at the time. With the error code given, a missing path counts as no directory instead of
// throwing.
URL URL::fileURLWithPath(std::string_view path) {
  std::error_code ec;
  bool directory = path.ends_with("/") ||
                   (!path.empty() && std::filesystem::is_directory(std::filesystem::path(path), ec));
  return fileURLWithPath_isDirectory(path, directory);
}

std::optional<std::string> URL::user() const { return decodedOrRaw(parts_.user); }
std::optional<std::string> URL::password() const { return decodedOrRaw(parts_.password); }
std::optional<std::string> URL::host() const { return hostOf(parts_); }
std::optional<int> URL::port() const { return portOf(parts_); }

// Drops one trailing slash but keeps the root: "/a/" reads as "/a" and "/" as "/".
// URLComponents::path keeps the slash.
std::string URL::path() const {
  std::string p = decodedOrRaw(parts_.path);
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// Unlike path(), this accepts bytes that are not UTF-8, since file names may hold them. An escaped
// NUL gives nothing, because a C string would end there and name another file.
std::optional<std::string> URL::fileSystemRepresentation() const {
  if (!isFileURL()) return std::nullopt;
  auto p = percentDecodeBytes(parts_.path);
  if (!p || p->find('\0') != std::string::npos) return std::nullopt;
  if (p->size() > 1 && p->back() == '/') p->pop_back();
  return p;
}

std::string URL::resourceSpecifier() const {
  return parts_.scheme ? string_.substr(parts_.scheme->size() + 1) : string_;
}

// All trailing slashes are ignored here: "/a/b//" gives "b". An empty path gives "" and the root
// gives "/".
std::string URL::lastPathComponent() const {
  std::string p = decodedOrRaw(parts_.path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty() || p == "/") return p;
  std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string URL::pathExtension() const {
  std::string last = lastPathComponent();
  std::size_t dot = last.rfind('.');
  // A dot in first place marks a hidden name, not an extension: ".profile" gives "", while
  // "a.tar.gz" gives "gz".
  if (dot == std::string::npos || dot == 0) return "";
  return last.substr(dot + 1);
}

URL URL::URLByAppendingPathComponent(std::string_view component) const {
  detail::URLParts parts = parts_;
  URLCharacterSet allowed = URLCharacterSet::URLPathAllowedCharacterSet();
  // A relative reference's first segment may not hold a ":".
  if (!parts.scheme && !parts.hasAuthority && parts.path.empty()) allowed = allowed.removing(":");
  if (!parts.path.empty() && !parts.path.ends_with("/")) {
    parts.path += "/";
  } else if (parts.path.empty() && parts.hasAuthority) {
    // After an authority the path must start with "/", or the component would run into the host.
    parts.path = "/";
  }
  parts.path += percentEncode(component, allowed);
  std::string text = parts.compose();
  return URL(std::move(text), std::move(parts));
}

// parse keeps the scheme's case as written, so "FILE:" has to be folded before comparing.
bool URL::isFileURL() const { return parts_.scheme && lowercaseString(*parts_.scheme) == "file"; }

// ---- URLComponents ----

std::optional<URLComponents> URLComponents::componentsWithString(std::string_view text) {
  auto parts = detail::URLParts::parse(text);
  if (!parts) return std::nullopt;
  URLComponents c;
  c.parts_ = std::move(*parts);
  return c;
}

URLComponents URLComponents::componentsWithURL(const ns::URL& url) {
  URLComponents c;
  c.parts_ = url.parts_;
  return c;
}

std::optional<std::string> URLComponents::user() const { return decodedOrRaw(parts_.user); }
std::optional<std::string> URLComponents::password() const { return decodedOrRaw(parts_.password); }
std::optional<std::string> URLComponents::host() const { return hostOf(parts_); }
std::optional<int> URLComponents::port() const { return portOf(parts_); }
std::string URLComponents::path() const { return decodedOrRaw(parts_.path); }
std::optional<std::string> URLComponents::query() const { return decodedOrRaw(parts_.query); }
std::optional<std::string> URLComponents::fragment() const { return decodedOrRaw(parts_.fragment); }

// Clearing the host drops the authority only when no user, password or port still needs it. A host
// with a ":" and no opening bracket is taken for an IPv6 address and bracketed without escaping;
// its form is checked when string() parses the result.
void URLComponents::setHost(std::optional<std::string> host) {
  if (!host) {
    parts_.host.clear();
    parts_.hasAuthority = parts_.user || parts_.password || parts_.port;
    return;
  }
  if (host->find(':') != std::string::npos && !host->starts_with("[")) {
    parts_.host = "[" + *host + "]";
  } else {
    parts_.host = percentEncode(*host, URLCharacterSet::URLHostAllowedCharacterSet());
  }
  parts_.hasAuthority = true;
}

void URLComponents::setPort(std::optional<int> port) {
  if (port) {
    // No range check here: 70000 is stored, and string() then gives nothing because parse refuses
    // it.
    parts_.port = std::to_string(*port);
    parts_.hasAuthority = true;
  } else {
    parts_.port.reset();
  }
}

void URLComponents::setPath(std::string_view path) {
  parts_.path = percentEncode(path, URLCharacterSet::URLPathAllowedCharacterSet());
}

void URLComponents::setQuery(std::optional<std::string> query) {
  if (query) {
    parts_.query = percentEncode(*query, URLCharacterSet::URLQueryAllowedCharacterSet());
  } else {
    parts_.query.reset();
  }
}

void URLComponents::setFragment(std::optional<std::string> fragment) {
  if (fragment) {
    parts_.fragment = percentEncode(*fragment, URLCharacterSet::URLFragmentAllowedCharacterSet());
  } else {
    parts_.fragment.reset();
  }
}

// Nothing means no query at all; an empty query gives an empty list. "a=1&b&c=" gives a with "1",
// b with no value, and c with an empty value.
std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
  if (!parts_.query) return std::nullopt;
  std::vector<URLQueryItem> items;
  if (parts_.query->empty()) return items;
  // Splitting comes before decoding, so an escaped "%26" inside a value stays data. Only the first
  // "=" divides: "a=b=c" has the value "b=c".
  for (const std::string& pair : componentsSeparatedByString(*parts_.query, "&")) {
    std::size_t eq = pair.find('=');
    URLQueryItem item;
    item.name = decodedOrRaw(pair.substr(0, eq));
    if (eq != std::string::npos) item.value = decodedOrRaw(pair.substr(eq + 1));
    items.push_back(std::move(item));
  }
  return items;
}

// The counterpart of queryItems: an item without a value gets no "=", and an empty list leaves an
// empty query, which composes as a bare "?".
void URLComponents::setQueryItems(std::optional<std::vector<URLQueryItem>> items) {
  if (!items) {
    parts_.query.reset();
    return;
  }
  std::string query;
  bool first = true;
  for (const auto& item : *items) {
    if (!first) query += "&";
    first = false;
    query += percentEncode(item.name, queryItemChars());
    if (item.value) query += "=" + percentEncode(*item.value, queryItemChars());
  }
  parts_.query = std::move(query);
}

std::optional<std::string> URLComponents::string() const {
  // The host "h" with the path "a" would compose as "//ha" and read back as another host.
  if (parts_.hasAuthority && !parts_.path.empty() && !parts_.path.starts_with("/")) return std::nullopt;
  // Without an authority, a path such as "//x" would read back with "x" as its host.
  if (!parts_.hasAuthority && parts_.path.starts_with("//")) return std::nullopt;
  std::string text = parts_.compose();
  // Empty components have the empty string as their text. parse refuses that, so it is answered
  // first.
  if (text.empty()) return text;
  if (!detail::URLParts::parse(text)) return std::nullopt;
  return text;
}

// Empty components give nothing here although string() gives "", since URLWithString does not
// accept an empty text.
std::optional<ns::URL> URLComponents::URL() const {
  auto text = string();
  if (!text) return std::nullopt;
  return ns::URL::URLWithString(*text);
}

}  // namespace ns

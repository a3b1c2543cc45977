// URLs as the platform parses them: strictly. A text that is not a URL (a
// space, a non-ASCII character or a bad escape anywhere, a misplaced "[" or
// "#") gives no URL at all rather than a guess.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

// The ASCII characters that percent-encoding leaves as they are.
class URLCharacterSet {
 public:
  explicit URLCharacterSet(std::string_view allowed = {});

  // ALPHA DIGIT "-" "." "_" "~" (RFC 3986 unreserved): what query keys and
  // values are encoded with, so that no value can add a key.
  static const URLCharacterSet& URLUnreservedCharacterSet();
  static const URLCharacterSet& URLQueryAllowedCharacterSet();
  static const URLCharacterSet& URLPathAllowedCharacterSet();
  static const URLCharacterSet& URLHostAllowedCharacterSet();
  static const URLCharacterSet& URLFragmentAllowedCharacterSet();
  static const URLCharacterSet& URLUserAllowedCharacterSet();

  bool contains(char c) const { return allowed_[static_cast<unsigned char>(c)]; }
  URLCharacterSet adding(std::string_view chars) const;
  URLCharacterSet removing(std::string_view chars) const;

 private:
  std::array<bool, 256> allowed_{};
};

// Every byte of the UTF-8 text outside the set becomes "%XX" (upper case).
std::string percentEncode(std::string_view text, const URLCharacterSet& allowed);
// Nothing when an escape is malformed or the bytes are not UTF-8. "+" stays.
std::optional<std::string> percentDecode(std::string_view text);

namespace detail {
// A URL reference split as RFC 3986 does, each part as written (escaped).
struct URLParts {
  std::optional<std::string> scheme;
  bool hasAuthority = false;
  std::optional<std::string> user;
  std::optional<std::string> password;
  std::string host;                 // IP literals keep their brackets
  std::optional<std::string> port;  // the digits, possibly none
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  static std::optional<URLParts> parse(std::string_view text);
  std::string compose() const;
};
}  // namespace detail

class URL {
 public:
  // Nothing for an empty or invalid text. A reference without a scheme
  // ("docs/a.txt", "/x?y") is a valid, relative URL.
  static std::optional<URL> URLWithString(std::string_view text);
  // A file URL for a local path; a relative path is taken from the current
  // folder. A path ending in "/" or naming an existing folder gets a
  // trailing "/".
  static URL fileURLWithPath(std::string_view path);
  static URL fileURLWithPath_isDirectory(std::string_view path, bool isDirectory);

  const std::string& absoluteString() const { return string_; }
  std::optional<std::string> scheme() const { return parts_.scheme; }
  // Decoded.
  std::optional<std::string> user() const;
  std::optional<std::string> password() const;
  // Decoded, an IP literal without its brackets; nothing when empty.
  std::optional<std::string> host() const;
  std::optional<int> port() const;
  // Decoded, without a trailing "/" (the root stays "/"); the escaped text
  // when the escapes do not decode to UTF-8.
  std::string path() const;
  // A file URL's path as the file system's bytes: escapes decoded whether or
  // not they make UTF-8, no trailing "/". Nothing for another URL, a
  // malformed escape or a NUL, which no file name holds.
  std::optional<std::string> fileSystemRepresentation() const;
  // As written (escaped).
  std::optional<std::string> query() const { return parts_.query; }
  std::optional<std::string> fragment() const { return parts_.fragment; }
  // Everything after "scheme:"; the whole text of a relative URL.
  std::string resourceSpecifier() const;

  // "/" for the root, "" for an empty path.
  std::string lastPathComponent() const;
  // After the last "." of the last component; "" when none (or only a
  // leading one, as in ".profile").
  std::string pathExtension() const;
  // The component is escaped as a path; query and fragment are kept.
  URL URLByAppendingPathComponent(std::string_view component) const;

  bool isFileURL() const;

  friend bool operator==(const URL& a, const URL& b) { return a.string_ == b.string_; }

 private:
  friend class URLComponents;
  URL(std::string text, detail::URLParts parts) : string_(std::move(text)), parts_(std::move(parts)) {}

  std::string string_;
  detail::URLParts parts_;
};

struct URLQueryItem {
  std::string name;
  std::optional<std::string> value;  // nothing: the item had no "="
  friend bool operator==(const URLQueryItem&, const URLQueryItem&) = default;
};

// A URL built or taken apart part by part. Getters decode; setters escape
// what the part does not allow; the percentEncoded forms are as written.
class URLComponents {
 public:
  URLComponents() = default;
  static std::optional<URLComponents> componentsWithString(std::string_view text);
  static URLComponents componentsWithURL(const ns::URL& url);

  std::optional<std::string> scheme() const { return parts_.scheme; }
  void setScheme(std::optional<std::string> scheme) { parts_.scheme = std::move(scheme); }
  std::optional<std::string> user() const;
  std::optional<std::string> password() const;
  std::optional<std::string> host() const;
  void setHost(std::optional<std::string> host);
  std::optional<int> port() const;
  void setPort(std::optional<int> port);
  std::string path() const;
  void setPath(std::string_view path);
  std::string percentEncodedPath() const { return parts_.path; }
  void setPercentEncodedPath(std::string path) { parts_.path = std::move(path); }
  std::optional<std::string> query() const;
  void setQuery(std::optional<std::string> query);
  std::optional<std::string> percentEncodedQuery() const { return parts_.query; }
  void setPercentEncodedQuery(std::optional<std::string> query) { parts_.query = std::move(query); }
  std::optional<std::string> fragment() const;
  void setFragment(std::optional<std::string> fragment);

  // Split at "&" and at each item's first "="; names and values are
  // percent-decoded ("+" stays "+"). Nothing when there is no query.
  std::optional<std::vector<URLQueryItem>> queryItems() const;
  // Names and values are escaped so that "&", "=", "+" and "#" inside them
  // stay data; nothing removes the query.
  void setQueryItems(std::optional<std::vector<URLQueryItem>> items);

  // Nothing when the parts do not make a valid URL (for example a path not
  // starting with "/" after a host).
  std::optional<std::string> string() const;
  std::optional<ns::URL> URL() const;

 private:
  detail::URLParts parts_;
};

}  // namespace ns

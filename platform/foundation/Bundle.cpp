/*
 * Finds files in a resource folder and looks up translated strings there. A lookup first settles
 * the localization, by matching the device's languages against the .lproj folders, then tries
 * candidate paths in order, each passed through inside(), which keeps it below the folder. Strings
 * files are decoded to UTF-8, parsed, and kept in a cache that all bundles share. Three kinds of
 * lock are in play: one for the main bundle, one for the table cache, and one in each bundle for
 * its lazily read Info.plist and localization list.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Utf8.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace ns {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLproj = ".lproj";

// Guards both the path override and the main instance below. Like them it is a function-local
// static, made on first use, so it also works when called during the start-up of other static
// objects.
std::mutex& mainMutex() {
  static std::mutex m;
  return m;
}
std::string& mainPathOverride() {
  static std::string p;
  return p;
}
std::shared_ptr<Bundle>& mainInstance() {
  static std::shared_ptr<Bundle> b;
  return b;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool existsAt(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A non-empty environment variable wins unchecked. Otherwise the folder is sought beside the
// executable and up to two levels above it, or from the working directory if the link cannot be
// read. When none exists the first place is still returned, so the caller gets a path that may
// name nothing.
std::string defaultMainPath() {
  if (const char* env = std::getenv("CORVANE_RESOURCES"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  fs::path dir = ec ? fs::current_path(ec) : exe.parent_path();
  for (const char* rel : {"resources", "../resources", "../../resources"}) {
    fs::path candidate = (dir / rel).lexically_normal();
    if (isDirectory(candidate.string())) return candidate.string();
  }
  return (dir / "resources").string();
}

// ---- language tags ----

std::string lowerTag(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> subtags(std::string_view tag) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : tag) {
    if (c == '-' || c == '_') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Pushed even when empty, so the result has at least one part and callers may read element 0 of
  // an empty tag.
  parts.push_back(cur);
  return parts;
}

// Makes tags comparable whatever their case and separator: "zh_Hant-HK" becomes "zh-hant-hk".
std::string normalized(std::string_view tag) {
  std::string out;
  for (const auto& p : subtags(tag)) out += (out.empty() ? "" : "-") + lowerTag(p);
  return out;
}

// Language and script only: Chinese regions imply their script, other
// regions are dropped ("zh-HK" -> "zh-hant", "en-US" -> "en").
std::string languageAndScript(std::string_view tag) {
  auto parts = subtags(tag);
  std::string language = lowerTag(parts[0]);
  std::string script;
  std::string region;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].size() == 4 && script.empty()) script = lowerTag(parts[i]);
    else if (region.empty()) region = lowerTag(parts[i]);
  }
  // Plain "zh" and regions other than these three count as simplified, so "zh" and "zh-CN" both
  // give "zh-hans".
  if (language == "zh" && script.empty())
    script = (region == "tw" || region == "hk" || region == "mo") ? "hant" : "hans";
  return script.empty() ? language : language + "-" + script;
}

std::string languageOnly(std::string_view tag) { return lowerTag(subtags(tag)[0]); }

// ---- strings files ----

void appendCodePoint(std::string& out, std::uint32_t cp) {
  // Surrogates and values past the Unicode range have no UTF-8 form; they become the replacement
  // character U+FFFD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  appendUtf8(out, cp);
}

std::string utf16ToUtf8(std::span<const std::uint8_t> bytes, bool bigEndian) {
  std::string out;
  // An odd last byte is dropped.
  std::size_t n = bytes.size() / 2;
  auto unit = [&](std::size_t i) -> std::uint32_t {
    return bigEndian ? (bytes[2 * i] << 8) | bytes[2 * i + 1] : (bytes[2 * i + 1] << 8) | bytes[2 * i];
  };
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t u = unit(i);
    // A high unit followed by a low one makes one code point: D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600. A unit without its partner goes through appendCodePoint and comes out
    // as U+FFFD.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      appendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else {
      appendCodePoint(out, u);
    }
  }
  return out;
}

// Parses entries of the form key = value; with comments between tokens. i_ moves forward through
// the text, and the first error recorded is the one reported. One object serves one parse, since
// neither the position nor the error is reset.
class StringsParser {
 public:
  explicit StringsParser(std::string text) : s_(std::move(text)) {}

  std::optional<StringsTable> parse(std::string* why) {
    StringsTable table;
    for (;;) {
      if (!skipSpace()) return failed(why);
      if (i_ >= s_.size()) return table;
      std::string key, value;
      if (!token(key) || !skipSpace()) return failed(why);
      // A key with no value stands for itself: "OK"; is the same as "OK" = "OK";.
      if (peek() == ';') {
        value = key;
      } else {
        if (peek() != '=') return failed(why, "expected '=' or ';'");
        ++i_;
        if (!skipSpace() || !token(value) || !skipSpace()) return failed(why);
        if (peek() != ';') return failed(why, "expected ';'");
      }
      ++i_;
      // A key given twice keeps its last value.
      table[std::move(key)] = std::move(value);
    }
  }

 private:
  // The end of the text reads as '\0', which matches no expected punctuation, so a truncated entry
  // fails instead of reading past the end.
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }

  std::nullopt_t failed(std::string* why, const char* what = nullptr) {
    if (what && error_.empty()) error_ = what;
    if (why) {
      // The line is counted from the newlines before i_. An unterminated comment is reported where
      // it starts, because i_ has not moved; an unterminated string at the end of the text.
      std::size_t line = 1 + static_cast<std::size_t>(std::count(s_.begin(), s_.begin() + std::min(i_, s_.size()), '\n'));
      *why = (error_.empty() ? std::string("unexpected end") : error_) + " at line " + std::to_string(line);
    }
    return std::nullopt;
  }

  bool fail(const char* what) {
    if (error_.empty()) error_ = what;
    return false;
  }

  bool skipSpace() {
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i_;
      } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '*') {
        auto end = s_.find("*/", i_ + 2);
        if (end == std::string::npos) return fail("unterminated comment");
        i_ = end + 2;
      } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '/') {
        // A line comment may end with the text, unlike a block comment, which must be closed.
        auto end = s_.find('\n', i_);
        i_ = end == std::string::npos ? s_.size() : end + 1;
      } else {
        break;
      }
    }
    return true;
  }

  static bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '+' || c == '/' ||
           c == ':' || c == '.' || c == '-';
  }

  bool token(std::string& out) {
    if (i_ >= s_.size()) return fail("unexpected end");
    if (s_[i_] == '"') return quoted(out);
    std::size_t start = i_;
    while (i_ < s_.size() && isWordChar(s_[i_])) ++i_;
    if (i_ == start) return fail("expected a string");
    out = s_.substr(start, i_ - start);
    return true;
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool quoted(std::string& out) {
    ++i_;  // opening quote
    // A high surrogate from a \U escape, held until the next character shows whether its low half
    // follows; 0 means none is held. Every path that adds something else calls flushHigh first, so
    // a lone half turns into U+FFFD in its right place.
    std::uint32_t pendingHigh = 0;
    auto flushHigh = [&] {
      if (pendingHigh) appendCodePoint(out, 0xFFFD);
      pendingHigh = 0;
    };
    while (i_ < s_.size()) {
      char c = s_[i_++];
      if (c == '"') {
        flushHigh();
        return true;
      }
      if (c != '\\') {
        flushHigh();
        out += c;
        continue;
      }
      if (i_ >= s_.size()) break;
      char e = s_[i_++];
      if (e == 'U' || e == 'u') {
        std::uint32_t unit = 0;
        int digits = 0;
        // Takes one to four hex digits and stops at the first other character, so \U41 followed by
        // a space is 'A'.
        for (; digits < 4 && i_ < s_.size() && hexDigit(s_[i_]) >= 0; ++digits) unit = unit * 16 + hexDigit(s_[i_++]);
        if (digits == 0) return fail("bad \\U escape");
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          flushHigh();
          pendingHigh = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF && pendingHigh) {
          appendCodePoint(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
          pendingHigh = 0;
        } else {
          flushHigh();
          appendCodePoint(out, unit);
        }
        continue;
      }
      flushHigh();
      if (e >= '0' && e <= '7') {
        std::uint32_t v = static_cast<std::uint32_t>(e - '0');
        // Up to three octal digits in all, giving a code point and not a raw byte: \101 is 65,
        // 'A', and \351 is U+00E9, two bytes in UTF-8.
        for (int k = 0; k < 2 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7'; ++k) v = v * 8 + (s_[i_++] - '0');
        appendCodePoint(out, v);
        continue;
      }
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        default: out += e;  // \" \\ and any other character stand for themselves
      }
    }
    return fail("unterminated string");
  }

  std::string s_;
  std::size_t i_ = 0;
  std::string error_;
};

std::mutex& tableMutex() {
  static std::mutex m;
  return m;
}
// Keyed by full path and guarded by tableMutex. Entries are not dropped or reread here, so a
// strings file changed after its first use keeps its old contents for the life of the process.
std::unordered_map<std::string, std::shared_ptr<const StringsTable>>& tableCache() {
  static std::unordered_map<std::string, std::shared_ptr<const StringsTable>> cache;
  return cache;
}

}  // namespace

// Created on first use under the lock, so threads that race here get the same bundle.
std::shared_ptr<Bundle> Bundle::mainBundle() {
  std::lock_guard<std::mutex> lock(mainMutex());
  auto& instance = mainInstance();
  if (!instance) {
    std::string path = mainPathOverride().empty() ? defaultMainPath() : mainPathOverride();
    instance = std::make_shared<Bundle>(path);
  }
  return instance;
}

// Takes effect at the next mainBundle() call; whoever holds the former bundle keeps it. An empty
// path brings back the default search.
void Bundle::setMainBundlePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(mainMutex());
  mainPathOverride() = path;
  mainInstance().reset();
}

std::shared_ptr<Bundle> Bundle::bundleWithPath(const std::string& path) {
  if (path.empty() || !isDirectory(path)) return nullptr;
  return std::make_shared<Bundle>(path);
}

// Trailing slashes are cut, except for the root itself, because paths are built as path_ + "/" +
// name. If the absolute path cannot be found, the relative one stays.
Bundle::Bundle(std::string path) : path_(std::move(path)) {
  // A relative path names the folder it names now: whatever compares paths
  // inside the package with it compares absolute ones.
  if (!path_.empty() && path_.front() != '/') {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path_, ec);
    if (!ec) path_ = absolute.lexically_normal().string();
  }
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

std::optional<std::string> Bundle::inside(const std::string& relative) const {
  // A NUL would end the path early in the C calls that receive it, so that the file opened would
  // not be the one named.
  if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos) return std::nullopt;
  // Compared part by part: "a..b/c" is accepted, "a/../b" is not, even though it would end up
  // inside the folder.
  for (const auto& part : fs::path(relative))
    if (part == "..") return std::nullopt;
  return path_ + "/" + relative;
}

std::optional<std::string> Bundle::findResource(const std::string& relative) const {
  auto full = inside(relative);
  if (full && existsAt(*full)) return full;
  return std::nullopt;
}

std::optional<std::string> Bundle::pathForResource_ofType(std::string_view name, std::string_view type) const {
  return pathForResource_ofType_inDirectory(name, type, {});
}

// Tries the preferred localization, then Base, then the unlocalized file. For "icon", ".png" and
// "img/" with "en" preferred: img/en.lproj/icon.png, img/Base.lproj/icon.png, img/icon.png. A
// directory that starts with '/' finds nothing, as inside() refuses it.
std::optional<std::string> Bundle::pathForResource_ofType_inDirectory(std::string_view name, std::string_view type,
                                                                      std::string_view directory) const {
  if (name.empty()) return std::nullopt;
  if (!type.empty() && type.front() == '.') type.remove_prefix(1);
  std::string file(name);
  if (!type.empty()) file += "." + std::string(type);
  std::string dir(directory);
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  std::string prefix = dir.empty() ? "" : dir + "/";
  std::vector<std::string> candidates;
  auto preferred = preferredLocalizations();
  if (!preferred.empty() && preferred[0] != "Base") candidates.push_back(prefix + preferred[0] + ".lproj/" + file);
  candidates.push_back(prefix + "Base.lproj/" + file);
  candidates.push_back(prefix + file);
  for (const auto& c : candidates)
    if (auto found = findResource(c)) return found;
  return std::nullopt;
}

const Dictionary& Bundle::infoDictionary() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Read once; a missing or unreadable file is remembered as an empty dictionary. The reference
  // returned outlives the lock because info_ is not replaced after this, but it lasts no longer
  // than the bundle, so callers must keep the bundle alive.
  if (!info_) info_ = dictionaryWithContentsOfFile(path_ + "/Info.plist").value_or(Dictionary{});
  return *info_;
}

Value Bundle::objectForInfoDictionaryKey(std::string_view key) const { return infoDictionary().get(key); }

std::string Bundle::bundleIdentifier() const {
  const Value& id = infoDictionary().get("CFBundleIdentifier");
  return id.isString() ? id.string() : std::string();
}

std::string Bundle::developmentLocalization() const {
  const Value& region = infoDictionary().get("CFBundleDevelopmentRegion");
  return region.isString() && !region.string().empty() ? region.string() : "en";
}

// Must not be called with mutex_ held, since std::mutex is not recursive; the same goes for
// infoDictionary() and what calls it.
std::vector<std::string> Bundle::localizations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!localizations_) {
    std::vector<std::string> found;
    std::error_code ec;
    fs::directory_iterator it(path_, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      // The size test leaves out a folder named just ".lproj", which would give an empty language.
      if (name.size() > kLproj.size() && name.ends_with(kLproj) && isDirectory(it->path().string()))
        found.push_back(name.substr(0, name.size() - kLproj.size()));
    }
    // Directory order is unspecified; sorting makes the choice between equally good offers the
    // same on each run.
    std::sort(found.begin(), found.end());
    localizations_ = std::move(found);
  }
  return *localizations_;
}

// The order of preferences outweighs the quality of the match: any match for the first one beats
// an exact match for the second. With "en" and "pt-BR" offered and "pt-PT", "en" preferred,
// "pt-BR" wins at rank 2. The result holds one tag, spelled as offered because it serves as a
// folder name, or nothing.
std::vector<std::string> Bundle::preferredLocalizationsFromArray_forPreferences(
    const std::vector<std::string>& offered, const std::vector<std::string>& preferences) {
  for (const auto& pref : preferences) {
    if (pref.empty()) continue;
    std::string exact = normalized(pref);
    std::string general = languageAndScript(pref);
    std::string language = languageOnly(pref);
    // Best first: the same tag; an offer named exactly by the preference's
    // language and script; another offer of that language and script; for
    // languages without script variants, any offer of the language.
    const std::string* best = nullptr;
    int bestRank = 4;
    for (const auto& offer : offered) {
      if (offer.empty() || offer == "Base") continue;
      int rank = 4;
      if (normalized(offer) == exact) rank = 0;
      else if (normalized(offer) == general) rank = 1;
      else if (languageAndScript(offer) == general) rank = 2;
      else if (language != "zh" && languageOnly(offer) == language) rank = 3;
      // Strictly less, so the earlier of two equal offers stays.
      if (rank < bestRank) {
        bestRank = rank;
        best = &offer;
      }
    }
    if (best) return {*best};
  }
  return {};
}

// Without a match for the device's languages, falls back to the development language if it is
// offered, then to Base, then to the development language even with no folder for it. The result
// is therefore never empty.
std::vector<std::string> Bundle::preferredLocalizations() const {
  std::vector<std::string> offered = localizations();
  auto chosen = preferredLocalizationsFromArray_forPreferences(offered, DeviceSettings::current().languages);
  if (!chosen.empty()) return chosen;
  std::string development = developmentLocalization();
  for (const auto& offer : offered)
    if (offer != "Base" && normalized(offer) == normalized(development)) return {offer};
  if (std::find(offered.begin(), offered.end(), "Base") != offered.end()) return {"Base"};
  return {development};
}

// Null means there is no such file, which is not cached, so one that appears later is found. A
// file that cannot be read or parsed is logged and cached as an empty table, so later lookups
// neither parse nor log it again.
std::shared_ptr<const StringsTable> Bundle::tableAtPath(const std::string& path) const {
  {
    std::lock_guard<std::mutex> lock(tableMutex());
    auto it = tableCache().find(path);
    if (it != tableCache().end()) return it->second;
  }
  if (!existsAt(path)) return nullptr;
  auto data = File::read(path);
  std::string why = "unreadable file";
  std::optional<StringsTable> parsed;
  if (data) parsed = parseStringsFileData(*data, &why);
  if (!parsed) {
    Log("Strings table " + path + " ignored: " + why);
    parsed.emplace();
  }
  auto table = std::make_shared<const StringsTable>(std::move(*parsed));
  std::lock_guard<std::mutex> lock(tableMutex());
  // The file was read without the lock, so another thread may have stored the same table
  // meanwhile; emplace then keeps the first, and both callers share it.
  return tableCache().emplace(path, std::move(table)).first->second;
}

// A key absent from the localized table is still sought in the unlocalized one. Base.lproj is
// searched only when it is the preferred localization, unlike in the resource lookup above. When
// nothing is found, the result is the given value, or the key if that is empty.
std::string Bundle::localizedStringForKey_value_table(std::string_view key, std::string_view value,
                                                      std::string_view table) const {
  std::string file = std::string(table.empty() ? std::string_view("Localizable") : table) + ".strings";
  std::vector<std::string> candidates;
  auto preferred = preferredLocalizations();
  if (!preferred.empty()) candidates.push_back(preferred[0] + ".lproj/" + file);
  candidates.push_back(file);
  for (const auto& c : candidates) {
    auto full = inside(c);
    if (!full) continue;
    if (auto t = tableAtPath(*full)) {
      auto it = t->find(key);
      if (it != t->end()) return it->second;
    }
  }
  return std::string(value.empty() ? key : value);
}

// The byte order mark decides the encoding and is removed, as the parser would take it for a bad
// token. Without a UTF-16 mark the bytes pass as UTF-8 unchecked. Empty input gives an empty
// table, not a failure.
std::optional<StringsTable> Bundle::parseStringsFileData(std::span<const std::uint8_t> bytes, std::string* why) {
  std::string text;
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    text = utf16ToUtf8(bytes.subspan(2), false);
  } else if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    text = utf16ToUtf8(bytes.subspan(2), true);
  } else {
    std::size_t skip = (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ? 3 : 0;
    text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
  }
  return StringsParser(std::move(text)).parse(why);
}

}  // namespace ns

/*
 * Turns document ids and file names into relative cache paths and resolves those paths against a
 * root folder. relativeCachePath splits the id with idSegments, makes each segment one component
 * and adds the cache type and the stored name; pathUnderRoot and existingOrMainPath clean a stored
 * path again before joining it. Cleaning a clean path changes nothing, so a path made here keeps
 * leading to the same file. The functions share no state, and only the existence checks, the size
 * count and the removal touch the disk.
 */
#include "common/store/CachePaths.h"

#include <filesystem>
#include <system_error>

#include "common/store/ObjectIdPath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Text.h"
#include "platform/security/Digest.h"

namespace CachePaths {

namespace {

constexpr std::size_t kLongName = 200;
constexpr std::size_t kHeadUnits = 145;
constexpr std::size_t kTailUnits = 55;

// Long names keep their head and tail, counted in UTF-16 units and cut at whole characters.
std::string shortenedName(std::string_view name) {
  std::size_t length = ns::utf16Length(name);
  if (length <= kLongName) return std::string(name);
  // A plain 300-unit name keeps units 0 to 144 and 245 to 299. When unit 144 or 245 falls inside a
  // character, that character is kept whole, so the result can run slightly over 200 units; the
  // byte limit is applied later by storedFileName.
  ns::Range head = ns::rangeOfComposedCharacterSequenceAtIndex(name, kHeadUnits - 1);
  ns::Range tail = ns::rangeOfComposedCharacterSequenceAtIndex(name, length - kTailUnits);
  return ns::substringToIndex(name, head.location + head.length) + ns::substringFromIndex(name, tail.location);
}

// The longest run of whole characters from the start within maxBytes; when
// one character alone is too long, whole code points.
std::string prefixWithinBytes(std::string_view text, std::size_t maxBytes) {
  std::string out;
  for (const std::string& cluster : ns::graphemes(text)) {
    if (out.size() + cluster.size() > maxBytes) break;
    out += cluster;
  }
  if (!out.empty() || text.empty()) return out;
  std::size_t end = 0;
  // Looks up to and including maxBytes: a code point starting exactly there means the ones before
  // it fit. With maxBytes 4 and three-byte code points, starts lie at 0 and 3, so end becomes 3.
  for (std::size_t i = 0; i < text.size() && i <= maxBytes; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) end = i;
  }
  if (text.size() <= maxBytes) end = text.size();
  return std::string(text.substr(0, end));
}

// What marks a changed id: "~" and 16 lower-case hex digits at the end.
constexpr std::size_t kDigestDigits = 16;
constexpr std::size_t kDigestMark = kDigestDigits + 1;

// An unchanged id that already ends in such a mark could equal another id's changed form, so
// idComponent changes it as well.
bool endsLikeChangedId(std::string_view id) {
  if (id.size() < kDigestMark || id[id.size() - kDigestMark] != '~') return false;
  for (char c : id.substr(id.size() - kDigestDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The document id's object ids, in order; see relativeCachePath.
std::vector<std::string_view> idSegments(std::string_view docID, std::string& storage) {
  if (docID.empty()) return {std::string_view()};
  // The returned views point into storage, so the caller's string must outlive them and stay
  // untouched.
  storage = ObjectIdPath::gnsWithNoPrefix(docID).substr(1);
  std::string_view rest = storage;
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  std::vector<std::string_view> out;
  if (rest.empty()) return out;
  for (;;) {
    auto slash = rest.find('/');
    // An empty segment between two slashes is kept, unlike in parts, because it belongs to the id
    // and must give a different path.
    out.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return out;
}

// "gns://" and the object ids without a trailing "/": the form the server
// gives, which idSegments reads back one to one. Other spellings of an id
// (no prefix, "gns:/", more slashes, a trailing "/") lose that on the way.
bool isUsualDocId(std::string_view docID) {
  if (!docID.starts_with("gns://")) return false;
  docID.remove_prefix(6);
  return !docID.starts_with('/') && !docID.ends_with('/');
}

// The last component of an id in another spelling: it carries the digest of
// the whole id, which no object id's own digest can equal since an object id
// holds no "/".
std::string unusualIdComponent(std::string_view lastSegment, std::string_view docID) {
  // The "docid/" prefix puts a slash into the hashed text, which keeps it apart from the segment
  // digests of idComponent.
  const std::string digest = sec::sha256Hex("docid/" + std::string(docID)).substr(0, kDigestDigits);
  return prefixWithinBytes(pathComponent(lastSegment), kMaxNameBytes - kDigestMark) + "~" + digest;
}

std::vector<std::string_view> parts(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    auto slash = text.find('/');
    std::string_view part = text.substr(0, slash);
    if (!part.empty()) out.push_back(part);
    if (slash == std::string_view::npos) break;
    text.remove_prefix(slash + 1);
  }
  return out;
}

}  // namespace

std::string pathComponent(std::string_view text) {
  // An empty component would vanish when the path is joined, and "." or ".." would be read as a
  // step in the tree, so none of them may come out of here.
  if (text.empty()) return "_";
  if (text == "." || text == "..") return std::string(text.size(), '_');
  std::string out(text);
  for (char& c : out) {
    // Compared as unsigned, the bytes of multi-byte UTF-8 characters are 0x80 or more and stay
    // untouched. Each replacement is one byte for one, so the size never changes except for empty
    // text.
    auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) c = '_';
  }
  return out;
}

std::string idComponent(std::string_view id, std::size_t maxBytes) {
  // All three tests must hold for an id to stay as it is. Otherwise, at 255 bytes, the visible
  // part gets at most 238 and the mark takes 17; maxBytes must therefore be at least 17, or the
  // unsigned subtraction wraps.
  if (id.size() <= maxBytes && pathComponent(id) == id && !endsLikeChangedId(id)) return std::string(id);
  const std::string digest = sec::sha256Hex(id).substr(0, kDigestDigits);
  return prefixWithinBytes(pathComponent(id), maxBytes - kDigestMark) + "~" + digest;
}

std::string idFileName(std::string_view id, std::string_view extension) {
  // For ".txt" the id gets 251 bytes. The extension is appended as given and must leave the id
  // room for its 17-byte mark.
  return idComponent(id, kMaxNameBytes - extension.size()) + std::string(extension);
}

std::string cutToBytesKeepingExtension(std::string_view name, std::size_t maxBytes) {
  if (name.size() <= maxBytes) return std::string(name);
  auto dot = name.rfind('.');
  // A dot at position 0 starts the name rather than an extension, so such a name is simply cut
  // from its end.
  if (dot != std::string_view::npos && dot > 0) {
    std::string_view extension = name.substr(dot);  // with its "."
    if (extension.size() < maxBytes) {
      std::string stem = prefixWithinBytes(name.substr(0, dot), maxBytes - extension.size());
      // The stem is empty when not even its first code point fits beside the extension; the whole
      // name is then cut instead.
      if (!stem.empty()) return stem + std::string(extension);
    }
  }
  return prefixWithinBytes(name, maxBytes);
}

std::string storedFileName(std::string_view fileName) {
  // Units are limited first, bytes second: 195 three-byte characters plus ".docx" are 200 units
  // and pass uncut, but take 590 bytes. The cut then leaves 83 characters and the extension, 254
  // bytes.
  std::string name = shortenedName(pathComponent(fileName));
  return pathComponent(cutToBytesKeepingExtension(name));
}

std::string relativeCachePath(std::string_view fileName, std::string_view docID, std::string_view cacheType) {
  std::string out;
  std::string storage;
  std::vector<std::string_view> ids = idSegments(docID, storage);
  const bool usual = docID.empty() || isUsualDocId(docID);
  // An unusual id without segments still needs one component to carry its digest, or it would
  // share a folder with other such ids.
  if (!usual && ids.empty()) ids.emplace_back();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    out += usual || i + 1 < ids.size() ? idComponent(ids[i]) : unusualIdComponent(ids[i], docID);
    out += '/';
  }
  out += pathComponent(cacheType);
  out += '/';
  out += storedFileName(fileName);
  return out;
}

std::string confinedRelativePath(std::string_view relativePath) {
  std::string out;
  for (std::string_view part : parts(relativePath)) {
    if (!out.empty()) out += '/';
    // A ".." part becomes "__", so "a/../b" resolves to "a/__/b" below the root.
    out += pathComponent(part);
  }
  return out;
}

std::string pathUnderRoot(const std::string& root, std::string_view relativePath) {
  std::string relative = confinedRelativePath(relativePath);
  if (relative.empty()) return root;
  if (!root.empty() && root.back() == '/') return root + relative;
  return root + "/" + relative;
}

std::string legacyFolderName(const std::optional<std::string>& first, const std::optional<std::string>& second) {
  return pathComponent(first.value_or("(null)") + "@" + second.value_or("(null)"));
}

std::string existingOrMainPath(const std::string& mainRoot, const std::vector<std::string>& legacyRoots,
                               std::string_view relativePath) {
  auto fm = ns::FileManager::defaultManager();
  std::string main = pathUnderRoot(mainRoot, relativePath);
  // The main root wins even when a legacy copy exists too. The returned path does not prove that a
  // file is there.
  if (fm->fileExistsAtPath(main)) return main;
  for (const std::string& root : legacyRoots) {
    std::string legacy = pathUnderRoot(root, relativePath);
    if (fm->fileExistsAtPath(legacy)) return legacy;
  }
  return main;
}

bool isPathInside(std::string_view path, std::string_view root) {
  namespace fs = std::filesystem;
  if (path.empty() || root.empty()) return false;
  fs::path p = fs::path(path).lexically_normal();
  fs::path r = fs::path(root).lexically_normal();
  if (!p.is_absolute() || !r.is_absolute()) return false;
  // Comparing components instead of a text prefix keeps "/root2" out of "/root": the relative path
  // is "../root2". Links are not resolved, and a relative path or root is refused.
  fs::path rel = p.lexically_relative(r);
  if (rel.empty() || rel == ".") return false;
  return *rel.begin() != "..";
}

std::uint64_t fileSizeForDir(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::uint64_t total = 0;
  fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
  if (ec) return 0;
  // A failed step ends the walk, and the sum so far is returned.
  for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    // Kept apart from ec so that an unreadable file is skipped without ending the walk.
    // is_regular_file follows links, hence the separate symlink test.
    std::error_code fileError;
    if (it->is_regular_file(fileError) && !it->is_symlink(fileError)) {
      auto size = it->file_size(fileError);
      if (!fileError) total += size;
    }
  }
  return total;
}

bool removeFileInside(const std::string& path, const std::string& root) {
  // Checked before the disk is touched; the root itself does not count as inside, so it cannot be
  // removed here.
  if (!isPathInside(path, root)) return false;
  auto fm = ns::FileManager::defaultManager();
  if (!fm->fileExistsAtPath(path)) return false;
  return fm->removeItemAtPath_error(path);
}

}  // namespace CachePaths

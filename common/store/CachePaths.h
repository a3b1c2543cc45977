// Where the files kept for the signed-in user live, for both generations.
//
// A relative cache path is the entry's object ids, the cache type and the
// stored file name: "A/B/downloadCache/report.docx" for gns://A/B. Every
// document-id segment and every file name that came from outside becomes
// exactly one path component, so a resolved path always lies under the root
// it is resolved against.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CachePaths {

inline constexpr std::string_view kDownloadCache = "downloadCache";
inline constexpr std::string_view kThumbnailCache = "thumbnailCache";
inline constexpr std::string_view kThumbnailIconCache = "thumbnailIconCache";

// The longest local file name, in UTF-8 bytes.
inline constexpr std::size_t kMaxNameBytes = 255;

// The text as one path component: "/", "\\", NUL and other control
// characters become "_", a text that is only "." or ".." becomes "_" or
// "__", the empty text "_". Other texts stay as they are.
std::string pathComponent(std::string_view text);
// A document or user id (or one segment of it) from outside as one path
// component of at most maxBytes bytes, different for different ids. An id
// that is already a safe component of that size stays exactly as it is, so
// the copies kept under it are found again; any other (empty, "." or "..",
// holding "/", "\\" or control characters, too long, or ending like a
// changed one) becomes its visible part made safe and cut, then "~" and 16
// hex digits of its digest.
std::string idComponent(std::string_view id, std::size_t maxBytes = kMaxNameBytes);
// idComponent of the id followed by the extension (".txt"), within 255 bytes.
std::string idFileName(std::string_view id, std::string_view extension);
// A name of more than 200 UTF-16 units keeps its first 145 units and its
// last 55 (both widened to whole characters), so its extension survives;
// then it is made one component and cut to 255 bytes keeping the extension.
std::string storedFileName(std::string_view fileName);
// A name cut to at most maxBytes UTF-8 bytes at whole characters, keeping
// its extension when the extension leaves room for some of the stem.
std::string cutToBytesKeepingExtension(std::string_view name, std::size_t maxBytes = kMaxNameBytes);
// The object ids of the document id (each made one component with
// idComponent; an empty id between two "/" counts; an empty document id is
// one empty id), the cache type and the stored name, joined by "/". A
// document id spelt otherwise than "gns://" and its ids without a trailing
// "/" has its last id marked with the digest of the whole id, so no two
// document ids share a file.
std::string relativeCachePath(std::string_view fileName, std::string_view docID, std::string_view cacheType);
// A stored relative path with each "/"-separated part made one component
// (empty parts dropped): it cannot climb out of whatever it is joined to.
std::string confinedRelativePath(std::string_view relativePath);
// The root joined with the confined relative path (the root itself for an
// empty one).
std::string pathUnderRoot(const std::string& root, std::string_view relativePath);
// "%@@%@" of the two texts (nothing reads "(null)"), as one component: the
// folder name of a cache kept by earlier versions.
std::string legacyFolderName(const std::optional<std::string>& first, const std::optional<std::string>& second);
// For reading: the path under the main root when a file is there, else
// under the first legacy root that has one, else the main root's path.
std::string existingOrMainPath(const std::string& mainRoot, const std::vector<std::string>& legacyRoots,
                               std::string_view relativePath);
// The path (taken lexically, "." and ".." resolved) lies strictly below the
// root.
bool isPathInside(std::string_view path, std::string_view root);
// Bytes of every file below the folder, sub-folders included (links are
// not followed); 0 for an empty, missing or unreadable folder.
std::uint64_t fileSizeForDir(const std::string& path);
// Removes the file at the path when the path lies below the root and a file
// is there. False when nothing was removed.
bool removeFileInside(const std::string& path, const std::string& root);

}  // namespace CachePaths

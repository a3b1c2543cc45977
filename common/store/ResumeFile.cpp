/*
 * Stores a paused download's resume bytes in a property list whose path is derived from the cache
 * file's path. Writing, reading and clearing go through pathForCacheFile, so they agree on the
 * name as long as the caller passes the same cache path. Both read and the folder scan decode
 * through load, which rejects a malformed file as a whole. Reading for a known download then
 * compares the header and drops a file that fails, while header and allUnder leave the files on
 * disk untouched.
 */
#include "common/store/ResumeFile.h"

#include <cstdint>
#include <filesystem>

#include "common/store/CachePaths.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace {

constexpr const char* kSuffix = ".resume";
// Written into the file and compared on load; a file with another number is treated as unreadable,
// so raise it when the layout changes.
constexpr std::int64_t kFormat = 1;

bool matches(const ResumeFileHeader& stored, const ResumeFileHeader& expected) {
  // An empty expected field never matches, not even an equally empty stored one: without a known
  // document, revision and host, nothing proves that the partial data belongs to this download.
  if (expected.docID.empty() || expected.revision.empty() || expected.storageHost.empty()) return false;
  return stored.docID == expected.docID && stored.revision == expected.revision &&
         stored.storageHost == expected.storageHost;
}

struct Contents {
  ResumeFileHeader header;
  ns::Data data;
};

// Decodes a resume file, or gives nothing if a part is missing or has the wrong type. Empty resume
// data still loads; callers that need bytes check for that themselves.
std::optional<Contents> load(const std::string& path) {
  ns::ErrorPtr error;
  auto bytes = ns::File::readOwnFile(path, ns::File::kRecordLimit, &error);
  if (!bytes) {
    // A missing file is the normal case for a download that was not paused, so it is not logged.
    if (!ns::File::isMissingFileError(error)) ns::Log("resume file: " + error->localizedDescription());
    return std::nullopt;
  }
  auto root = ns::PropertyList::propertyListWithData(*bytes);
  if (!root || !root->isDictionary()) return std::nullopt;
  const ns::Value& dict = *root;
  if (!dict["format"].isInteger() || dict["format"].integerValue() != kFormat) return std::nullopt;
  // Counterpart of textOrBytesValue in write: each header field may come back as text or as bytes,
  // and both forms are accepted.
  auto docID = ns::textOfTextOrBytes(dict["docID"]);
  auto revision = ns::textOfTextOrBytes(dict["revision"]);
  auto storageHost = ns::textOfTextOrBytes(dict["storageHost"]);
  if (!docID || !revision || !storageHost || !dict["resumeData"].isData()) return std::nullopt;
  return Contents{{std::move(*docID), std::move(*revision), std::move(*storageHost)}, dict["resumeData"].data()};
}

}  // namespace

// For "/a/b/report.pdf" the result is "/a/b/report.pdf.resume". A path without a slash gives a
// bare file name, with no folder in front.
std::string ResumeFile::pathForCacheFile(const std::string& cacheFilePath) {
  const auto slash = cacheFilePath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : cacheFilePath.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? cacheFilePath : cacheFilePath.substr(slash + 1);
  // The suffix takes 7 bytes, so within the 255-byte limit 248 remain for the cache file's name.
  // Cutting the name before adding the suffix keeps ".resume" whole, and allUnder finds files by
  // that ending.
  const std::size_t room = CachePaths::kMaxNameBytes - std::char_traits<char>::length(kSuffix);
  return folder + CachePaths::cutToBytesKeepingExtension(name, room) + kSuffix;
}

bool ResumeFile::write(const std::string& cacheFilePath, const ResumeFileHeader& header, const ns::Data& resumeData) {
  // Empty data cannot resume anything, and read would discard such a file anyway.
  if (resumeData.empty()) return clear(cacheFilePath);
  ns::Dictionary dict;
  dict.set("format", ns::Value(static_cast<long long>(kFormat)));
  dict.set("docID", ns::textOrBytesValue(header.docID));
  dict.set("revision", ns::textOrBytesValue(header.revision));
  dict.set("storageHost", ns::textOrBytesValue(header.storageHost));
  dict.set("resumeData", ns::Value(resumeData));
  auto bytes = ns::PropertyList::dataWithPropertyList_format(ns::Value(std::move(dict)), ns::PropertyListFormat::Binary);
  if (!bytes) return false;
  const std::string path = pathForCacheFile(cacheFilePath);
  // The resume data holds the download's address: for this user only.
  if (!ns::File::writeAtomically(path, ns::File::Bytes(bytes->data(), bytes->size()), nullptr,
                                 ns::File::Access::OwnerOnly)) {
    ns::Log("resume file: could not be written");
    return false;
  }
  return true;
}

// A successful read leaves the file in place; the caller clears it once the state is used up.
std::optional<ns::Data> ResumeFile::read(const std::string& cacheFilePath, const ResumeFileHeader& expected) {
  const std::string path = pathForCacheFile(cacheFilePath);
  // Checked first so that the usual case of no resume file ends here, without a load or an attempt
  // to clear.
  if (!ns::FileManager::defaultManager()->fileExistsAtPath(path)) return std::nullopt;
  auto contents = load(path);
  if (!contents || !matches(contents->header, expected) || contents->data.empty()) {
    clear(cacheFilePath);
    return std::nullopt;
  }
  return std::move(contents->data);
}

bool ResumeFile::clear(const std::string& cacheFilePath) {
  const std::string path = pathForCacheFile(cacheFilePath);
  auto fm = ns::FileManager::defaultManager();
  if (!fm->fileExistsAtPath(path)) return true;
  return fm->removeItemAtPath_error(path);
}

std::vector<ns::Data> ResumeFile::allUnder(const std::string& folder) {
  std::vector<ns::Data> out;
  std::error_code ec;
  const auto options = std::filesystem::directory_options::skip_permission_denied;
  // The error-code forms keep a missing or unreadable folder from throwing: the walk ends and what
  // was gathered so far is returned.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, options, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // The extension is the part from the last dot, so "report.pdf.resume" passes and "report.pdf"
    // does not. Folders with that ending are skipped here but still walked into.
    if (it->path().extension() != kSuffix || !it->is_regular_file(ec)) continue;
    if (auto contents = load(it->path().string()); contents && !contents->data.empty())
      out.push_back(std::move(contents->data));
  }
  return out;
}

// No comparison is made and a bad file is not removed, so this can be asked without affecting a
// later read.
std::optional<ResumeFileHeader> ResumeFile::header(const std::string& cacheFilePath) {
  auto contents = load(pathForCacheFile(cacheFilePath));
  if (!contents) return std::nullopt;
  return contents->header;
}

/*
 * Does the arithmetic and file work behind a multipart upload: it splits a file size into parts
 * numbered from 1, copies or locates the bytes of one part, and reads from a record's kept fields
 * whether an earlier upload can go on. A part's range comes from partLength and partOffset, then
 * the source's version is checked, then the bytes are taken, and a short copy counts as failure.
 * The caller passes the same version slot for part after part, so the first read fills it and
 * later reads are compared with it. No state is held here between calls: it lives in that slot,
 * the record and the staging file.
 */
#include "common/transfer/UploadParts.h"

#include <charconv>

#include "common/model/FolderStructEntities.h"
#include "common/store/CachePaths.h"
#include "common/transfer/DownloadSteps.h"
#include "common/transfer/UploadSteps.h"
#include "platform/coredata/ManagedObject.h"
#include "platform/foundation/File.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/URL.h"
#include "platform/photos/AssetsLibrary.h"

namespace UploadParts {

namespace {

// The whole text must be one number: "12a", an empty text, a leading space or plus sign and a
// value too large for 64 bits all give nothing, so callers can tell a bad text from a real 0.
std::optional<std::int64_t> decimalOf(std::string_view text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

namespace {
constexpr std::string_view kPartTaskMark = "upload-part";
}  // namespace

// The order of the four items is what partTaskNameOf checks, so both must change together, and
// tasks left by an earlier run still carry the old form. A failed serialization gives an empty
// text, which reads back as no name.
std::string partTaskDescription(const PartTaskName& name) {
  const ns::Value text(ns::Array{ns::Value(std::string(kPartTaskMark)), ns::Value(name.docID), ns::Value(name.uploadid),
                                 ns::Value(static_cast<long long>(name.index))});
  auto data = ns::JSONSerialization::dataWithJSONObject_options_error(text, 0);
  return data ? std::string(data->begin(), data->end()) : std::string();
}

std::optional<PartTaskName> partTaskNameOf(std::string_view description) {
  // Spares the JSON parser any description that cannot be an array.
  if (description.empty() || description.front() != '[') return std::nullopt;
  auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(description);
  if (!parsed || !parsed->isArray()) return std::nullopt;
  const ns::Array& items = parsed->array();
  // An index below 1 is refused here, so the cast to unsigned below cannot turn a negative number
  // into a huge part number.
  if (items.size() != 4 || !items[0].isString() || items[0].string() != kPartTaskMark || !items[1].isString() ||
      !items[2].isString() || !items[3].isInteger() || items[3].integerValue() < 1)
    return std::nullopt;
  return PartTaskName{items[1].string(), items[2].string(), static_cast<std::uint64_t>(items[3].integerValue())};
}

// Doubles once for each failure after the first: 1 gives 2, 2 gives 4, 3 gives 8. Zero or less
// gives the first delay too.
double joinRetryDelay(int failures) {
  double delay = kFirstJoinRetryDelay;
  for (int n = 1; n < failures; ++n) delay *= 2;
  return delay;
}

std::int64_t partSizeFor(const ns::Value& serverSize) {
  // A missing size or one of another kind counts as 0 and so ends as the minimum.
  std::int64_t size = serverSize.isNumber() || serverSize.isString() ? serverSize.integerValue() : 0;
  return size > kMinimumPartSize ? size : kMinimumPartSize;
}

// The comparison is strict: exactly the reserve is not enough.
bool hasRoomToStart(std::int64_t freeBytes) { return freeBytes > kFreeSpaceReserve; }

bool isExactMultiple(std::string_view partSize, std::string_view fileSize) {
  auto a = decimalOf(partSize);
  auto b = decimalOf(fileSize);
  if (!a || !b || *a <= 0) return false;
  // The fraction the division leaves decides: 10 over 4 is 2.5 against a whole 2, so 0.5 remains
  // and it is no multiple; 8 over 4 leaves 0.
  double quotient = static_cast<double>(*b) / static_cast<double>(*a);
  return quotient - static_cast<double>(*b / *a) <= 0;
}

// With parts of 4194304, a file of 10485760 has 2 whole parts and a rest, so 3; one of 8388608 has
// exactly 2. Sizes that make no sense give 0, the same answer as an empty file.
std::uint64_t partCount(std::int64_t fileSize, std::int64_t partSize) {
  if (partSize <= 0 || fileSize < 0) return 0;
  std::uint64_t whole = static_cast<std::uint64_t>(fileSize / partSize);
  return isExactMultiple(std::to_string(partSize), std::to_string(fileSize)) ? whole : whole + 1;
}

std::uint64_t partCountWithClosingPart(std::int64_t fileSize, std::int64_t partSize) {
  if (partSize <= 0 || fileSize < 0) return 0;
  // With parts of 4194304, a file of 8388608 gives 3 here, where partCount gives 2.
  return static_cast<std::uint64_t>(fileSize / partSize) + 1;
}

std::int64_t partOffset(std::uint64_t index, std::int64_t partSize) {
  // The index is unsigned, so 0 must be caught before 1 is taken from it.
  return index == 0 ? 0 : partSize * static_cast<std::int64_t>(index - 1);
}

std::int64_t partLength(std::uint64_t index, std::uint64_t count, std::int64_t fileSize, std::int64_t partSize) {
  // For 10485760 bytes in 3 parts of 4194304, part 3 begins at 8388608 and is 2097152 long. The
  // result is negative when the file ends before its last part begins; the cutting functions
  // refuse that. An index beyond a nonzero count is not caught here and gets a full part.
  if (index == count || count == 0) return fileSize - partOffset(index, partSize);
  return partSize;
}

bool readsSameVersion(const std::string& path, std::optional<ns::FileVersion>* version, ns::ErrorPtr* error) {
  if (!version) return true;
  auto now = ns::File::ownFileVersion(path);
  // A source that is gone is told by the read itself.
  if (!now) return true;
  // The slot is filled by the first read that finds the file; a source that was gone leaves it
  // empty for a later one.
  if (!*version) {
    *version = std::move(now);
    return true;
  }
  if (*now == **version) return true;
  if (error) *error = ns::File::errorForErrno(ESTALE, path, false);
  return false;
}

bool isStillVersion(const std::optional<ns::FileVersion>& version) {
  // A source that is gone yields no version, which differs from the held one, so it answers no
  // here, although readsSameVersion lets that case pass.
  return !version || ns::File::ownFileVersion(version->path) == version;
}

// This text is stored and later compared whole, so a change to its fields, their order or the
// separator makes versions kept by existing records read as Changed.
std::string versionText(const ns::FileVersion& version) {
  return std::to_string(version.device) + ":" + std::to_string(version.inode) + ":" + std::to_string(version.size) +
         ":" + std::to_string(version.modifiedNanos) + ":" + std::to_string(version.changedNanos);
}

KeptVersion keptVersionOf(const std::optional<std::string>& kept, const std::optional<ns::FileVersion>& now) {
  // An empty text is treated like none at all.
  if (!kept || kept->empty()) return KeptVersion::Unproven;
  return now && versionText(*now) == *kept ? KeptVersion::Same : KeptVersion::Changed;
}

VersionResume resumeByVersion(const std::optional<std::string>& kept, const std::optional<ns::FileVersion>& now,
                              std::uint64_t nextIndex) {
  // At part 1 with no version kept there are no recorded parts to protect, so there is nothing to
  // prove.
  if (nextIndex <= 1 && !kept) return VersionResume::GoOn;
  switch (keptVersionOf(kept, now)) {
    case KeptVersion::Same: return VersionResume::GoOn;
    // Resuming at part 4 means three parts of the old version are recorded, so it fails; at part 1
    // none are, and a fresh start loses nothing.
    case KeptVersion::Changed: return nextIndex > 1 ? VersionResume::Fail : VersionResume::StartAgain;
    case KeptVersion::Unproven: break;
  }
  return VersionResume::StartAgain;
}

std::optional<ns::Data> readOfOneVersion(const std::string& path, std::uint64_t limit, ns::ErrorPtr* error) {
  const auto before = ns::File::ownFileVersion(path);
  auto content = ns::File::readOwnFile(path, limit, error);
  // The version is taken on both sides of the read, so a file changed or removed in between is
  // caught. A failed read skips this and keeps its own error.
  if (content && ns::File::ownFileVersion(path) != before) {
    if (error) *error = ns::File::errorForErrno(ESTALE, path, false);
    return std::nullopt;
  }
  return content;
}

bool cutPart(const std::string& sourcePath, std::uint64_t index, std::uint64_t count, std::int64_t fileSize,
             std::int64_t partSize, const std::string& stagingPath, StagingWrite write, ns::ErrorPtr* error,
             std::optional<ns::FileVersion>* version) {
  std::int64_t length = partLength(index, count, fileSize, partSize);
  // Refused without touching the error, so a caller that finds none set cannot blame the staging
  // file.
  if (index == 0 || length < 0) return false;
  if (!readsSameVersion(sourcePath, version, error)) return false;
  // A source grown past the length the upload was planned for is no longer
  // the document: none of it is sent as the document's (one that shrank
  // cannot give its parts whole, and fails at the first it lacks).
  if (const auto size = ns::File::ownFileSize(sourcePath); size && *size > static_cast<std::uint64_t>(fileSize)) {
    if (error) *error = ns::File::errorForErrno(ESTALE, sourcePath, false);
    return false;
  }
  const auto offset = static_cast<std::uint64_t>(partOffset(index, partSize));
  const auto wanted = static_cast<std::uint64_t>(length);
  // Scratch: a part lost with the machine is cut again when the upload resumes.
  auto copied = write == StagingWrite::InPlace
                    ? ns::File::copyOwnRangeInPlace(sourcePath, offset, wanted, stagingPath, error)
                    : ns::File::copyOwnRangeAtomically(sourcePath, offset, wanted, stagingPath, error,
                                                       ns::File::Durability::Scratch);
  // A source that ended early gives fewer bytes than wanted, and the staging file then holds an
  // incomplete part that must not be sent.
  return copied && *copied == wanted;
}

// Copies nothing: it only works out the range, so the source has to stay unchanged until the
// transfer has read it.
std::optional<ns::FileRange> partInSource(const std::string& sourcePath, std::uint64_t index, std::uint64_t count,
                                          std::int64_t fileSize, std::int64_t partSize, ns::ErrorPtr* error,
                                          std::optional<ns::FileVersion>* version) {
  const std::int64_t length = partLength(index, count, fileSize, partSize);
  if (index == 0 || length < 0) return std::nullopt;
  if (!readsSameVersion(sourcePath, version, error)) return std::nullopt;
  const auto size = ns::File::ownFileSize(sourcePath);
  if (size && *size > static_cast<std::uint64_t>(fileSize)) {
    if (error) *error = ns::File::errorForErrno(ESTALE, sourcePath, false);
    return std::nullopt;
  }
  const ns::FileRange range{static_cast<std::uint64_t>(partOffset(index, partSize)), static_cast<std::uint64_t>(length)};
  // No copy follows that would come up short, so the end of the range is checked here. With parts
  // of 4194304 planned over 10485760 bytes and a source of 9000000, part 2 ends at 8388608 and
  // fits, part 3 does not. The error is left as it was.
  if (!size || *size < range.offset + range.length) return std::nullopt;
  return range;
}

std::optional<ns::Data> bytesOfRepresentation(const ph::AssetRepresentation& representation, std::int64_t offset,
                                              std::int64_t length) {
  if (offset < 0 || length < 0) return std::nullopt;
  ns::Data bytes(static_cast<std::size_t>(length));
  std::size_t filled = 0;
  // One call may give fewer bytes than asked for, so each pass goes on where the last one stopped.
  // A length of 0 returns empty data without any read.
  while (filled < bytes.size()) {
    ns::ErrorPtr error;
    const std::size_t n = representation.getBytes_fromOffset_length_error(
        bytes.data() + filled, offset + static_cast<std::int64_t>(filled), bytes.size() - filled, &error);
    // Zero bytes means the end or a failure; both give nothing, and stopping here keeps the loop
    // from running forever.
    if (n == 0) return std::nullopt;
    filled += n;
  }
  return bytes;
}

bool cutPartOfRepresentation(const ph::AssetRepresentation& representation, std::uint64_t index, std::uint64_t count,
                             std::int64_t fileSize, std::int64_t partSize, const std::string& stagingPath,
                             ns::ErrorPtr* error, std::optional<ns::FileVersion>* version) {
  const std::int64_t length = partLength(index, count, fileSize, partSize);
  if (index == 0 || length < 0) return false;
  // An asset with no file on the device has no version to compare, so its part is cut without this
  // check.
  if (const auto file = representation.fileOnDevice(); file && !readsSameVersion(*file, version, error)) return false;
  // Over the part before it, as a file's part is: cut again when the
  // upload resumes.
  const auto wanted = static_cast<std::uint64_t>(length);
  const auto copied = representation.copyBytesToFile(partOffset(index, partSize), wanted, stagingPath, error);
  return copied && *copied == wanted;
}

std::optional<std::string_view> stagingWriteFailureText(const ns::ErrorPtr& error) {
  // Codes have meaning only within their domain: the same number from another domain must not be
  // taken for a write failure.
  if (!error || error->domain() != ns::NSCocoaErrorDomain) return std::nullopt;
  switch (error->code()) {
    case ns::NSFileWriteOutOfSpaceError:
      return kNoSpaceText;
    case ns::NSFileWriteUnknownError:
    case ns::NSFileWriteNoPermissionError:
    case ns::NSFileWriteInvalidFileNameError:
    case ns::NSFileWriteFileExistsError:
    case ns::NSFileWriteVolumeReadOnlyError:
      return kStagingWriteFailedText;
    default:
      return std::nullopt;
  }
}

bool isLocalFile(std::string_view fileUrl, const std::string& userCacheRoot) {
  // The two words are matched anywhere in the text, with case, and these forms count as local
  // without a look at whether the file exists.
  if (fileUrl.find("Application") != std::string_view::npos || fileUrl.find("ShareEx") != std::string_view::npos ||
      fileUrl.starts_with("file:///")) {
    return true;
  }
  if (fileUrl.empty() || userCacheRoot.empty()) return false;
  // Asks whether a size can be read, not what it is, so an empty file still counts.
  return ns::File::ownFileSize(CachePaths::pathUnderRoot(userCacheRoot, fileUrl)).has_value();
}

std::optional<std::string> pathOfFileURL(std::string_view fileUrl) {
  // Three slashes mean a URL without a host; one that names a host is not taken.
  if (!fileUrl.starts_with("file:///")) return std::nullopt;
  auto url = ns::URL::URLWithString(fileUrl);
  if (!url) return std::nullopt;
  return url->path();
}

std::string stagingFileName(const std::optional<std::string>& parentDocID, const std::optional<std::string>& docName) {
  std::string folder = parentDocID.value_or("");
  // An id without a slash is used whole. With the id "a/b/C" and the name "x.jpg" the result is
  // built from "C.jpg".
  if (auto slash = folder.rfind('/'); slash != std::string::npos) folder = folder.substr(slash + 1);
  std::string name = folder + "." + DownloadSteps::pathExtension(docName.value_or(""));
  return CachePaths::cutToBytesKeepingExtension(CachePaths::pathComponent(name));
}

std::string stagingFileNameOfRecord(std::string_view recordKey, const std::optional<std::string>& parentDocID,
                                    const std::optional<std::string>& docName) {
  // The key comes first: a name cut to length loses the end of its stem.
  const std::string name = std::string(recordKey) + "-" + stagingFileName(parentDocID, docName);
  // The key makes the name longer again, so it is cut to length a second time.
  return CachePaths::cutToBytesKeepingExtension(CachePaths::pathComponent(name));
}

std::string recordKeyOf(const cd::ManagedObject& record) {
  const cd::ManagedObjectID id = record.objectID();
  // The "new" keeps temporary number 3 apart from stored key 3. A record's key changes once it is
  // saved, and with it the staging file name built from it.
  if (id.isTemporaryID()) return id.entityName() + "-new" + std::to_string(id.temporaryNumber());
  return id.entityName() + "-" + std::to_string(id.primaryKey());
}

std::optional<std::int64_t> recordedLength(const ns::Dictionary& table, std::uint64_t index) {
  const ns::Value* part = table.find(std::to_string(index));
  if (!part || !part->isArray() || part->array().size() < 2 || !part->array()[1].isNumber()) return std::nullopt;
  return part->array()[1].integerValue();
}

// A parts table that cannot be read becomes an empty one, which does not by itself prevent
// resuming.
std::optional<ResumePoint> resumePoint(const DocUpload& record, std::int64_t partSize, std::uint64_t count) {
  return resumePointOf(record.uploadid(), record.currentPartIndex(),
                       UploadSteps::tableFromText(record.partsMessageDic().value_or("")).value_or(ns::Dictionary{}),
                       record.uploadedSize().value_or(0), record.dataSize().value_or(0), partSize, count);
}

std::optional<ResumePoint> resumePointOf(const std::optional<std::string>& uploadid,
                                         const std::optional<std::string>& currentPartIndex, ns::Dictionary table,
                                         std::int64_t uploadedSize, std::int64_t fileSize, std::int64_t partSize,
                                         std::uint64_t count) {
  if (uploadid.value_or("").empty()) return std::nullopt;
  ResumePoint point;
  point.table = std::move(table);
  auto firstLength = recordedLength(point.table, 1);
  // A recorded part 1 of 4194304 bytes against a plan of 8388608 gives nothing. A table without
  // part 1 passes, as there is no length to compare.
  if (firstLength && *firstLength != partLength(1, count, fileSize, partSize)) return std::nullopt;
  // A missing or unreadable number counts as no part recorded, so the upload goes on at part 1.
  std::int64_t recorded = decimalOf(currentPartIndex.value_or("")).value_or(0);
  if (recorded < 0) recorded = 0;
  point.nextIndex = static_cast<std::uint64_t>(recorded) + 1;
  // The sent length is rebuilt from the recorded parts, not taken from the counted bytes, which
  // may include some of an unfinished part. With 2 parts of 4194304 recorded and 9000000 counted
  // for a file of 10485760, it is 8388608 and the progress 0.8.
  if (uploadedSize >= partSize) {
    point.uploadedLength = partSize * recorded;
    if (fileSize > 0) point.progress = static_cast<float>(point.uploadedLength) / static_cast<float>(fileSize);
  }
  return point;
}

// The four fields belong to one upload and are cleared together: a version or part number left
// behind would be applied to the next one. Saving the record is up to the caller.
void forgetMultipartUpload(DocUpload& record) {
  record.setUploadid(std::nullopt);
  record.setCurrentPartIndex(std::nullopt);
  record.setPartsMessageDic(std::nullopt);
  record.setSourceVersion(std::nullopt);
}

}  // namespace UploadParts

// The parts of one upload, for every uploader of either generation: the
// part size the file service allows, how many parts a file has and how long
// each is, where a local source lies, cutting one part into the staging file
// a chunk at a time, the parts table kept in the record, and whether a
// record's earlier multipart upload may go on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/FileRange.h"
#include "platform/foundation/FileVersion.h"
#include "platform/foundation/Value.h"

class DocUpload;
namespace cd {
class ManagedObject;
}
namespace ph {
class AssetRepresentation;
}

namespace UploadParts {

// Parts are never smaller than this, whatever the file service allows.
inline constexpr std::int64_t kMinimumPartSize = 4194304;
// An upload starts only with more free bytes than this.
inline constexpr std::int64_t kFreeSpaceReserve = 219715200;
inline constexpr std::string_view kNoSpaceText = "本地存储空间不足，请清理后重新上传";
inline constexpr std::string_view kSourceMissingText = "上传失败，该文件已不存在";
// The upload's own failure text: a staging or export file that could not
// be written for another reason than room (a read-only home), an answer of
// the server that the upload cannot go on with.
inline constexpr std::string_view kUploadFailedText = "上传失败";
inline constexpr std::string_view kStagingWriteFailedText = kUploadFailedText;
inline constexpr std::string_view kFailureFace = "哭脸";

// An upload's join that the storage did not make is tried this many times
// in all, the first wait this long and each next one twice the one before;
// then the upload gives it up.
inline constexpr int kJoinAttempts = 3;
inline constexpr double kFirstJoinRetryDelay = 2;
// The wait after the join failed `failures` times (from 1).
double joinRetryDelay(int failures);

// The part size for the file service's "size": that value when it is
// larger than the minimum, else the minimum.
std::int64_t partSizeFor(const ns::Value& serverSize);
bool hasRoomToStart(std::int64_t freeBytes);

// Whether the file size is a whole multiple of the part size (both decimal
// texts, as the record keeps them).
bool isExactMultiple(std::string_view partSize, std::string_view fileSize);
// Parts of a file: the whole parts, and one more for a rest. An empty file
// has none, yet its upload still sends part 1 with no bytes.
std::uint64_t partCount(std::int64_t fileSize, std::int64_t partSize);
// The album backup's count: the whole parts and always one more, so a file
// that is an exact multiple of the part size ends in a part of 0 bytes
// (partLength gives it 0).
std::uint64_t partCountWithClosingPart(std::int64_t fileSize, std::int64_t partSize);
// Where part index (from 1) begins, and how long it is: the last part (or
// part 1 of an empty file) takes the rest of the file.
std::int64_t partOffset(std::uint64_t index, std::int64_t partSize);
std::int64_t partLength(std::uint64_t index, std::uint64_t count, std::int64_t fileSize, std::int64_t partSize);

// How a part goes into its staging file: replacing the file as one step, or
// over the file's earlier part where it lies, which takes no new file and
// no new pages but may be done only while no task reads or may send the
// staging file again.
enum class StagingWrite { Replaced, InPlace };
// ---- one version of the source
// An upload's parts are of one version of its source: from the first part
// read after its plan to the end of its last part, the file read keeps its
// path, its place on the volume, its length and its modification and
// change times. Parts of two versions would make the server keep a
// document that never existed.
// Whether the source at `path` is still the version `version` holds,
// taking it there when it holds none (the plan's first read); false with
// `error` telling a source that changed (ESTALE) when it is not. Null:
// nothing watched.
bool readsSameVersion(const std::string& path, std::optional<ns::FileVersion>* version, ns::ErrorPtr* error);
// Whether the source read last is still that version now: once a part
// read from it has ended, or before a part found in it is handed to its
// transfer (yes when none was taken).
bool isStillVersion(const std::optional<ns::FileVersion>& version);

// The version as its record keeps it: where the file lies on its volume,
// its length and its modification and change times, not its path (which
// the next launch may find elsewhere).
std::string versionText(const ns::FileVersion& version);
// What a record's kept version says of the source now, before parts it
// recorded are joined with new ones: Unproven when it keeps none (a record
// of an older store, or one whose first part was never read), Changed when
// the source is gone or another version.
enum class KeptVersion { Unproven, Same, Changed };
KeptVersion keptVersionOf(const std::optional<std::string>& kept, const std::optional<ns::FileVersion>& now);
// How an upload resumed at part `nextIndex` goes on by that: on, from the
// same version; again at part 1 when nothing proves it (or no part was
// recorded of the version that changed); failed as a source no longer there
// when its recorded parts are of another version.
enum class VersionResume { GoOn, StartAgain, Fail };
VersionResume resumeByVersion(const std::optional<std::string>& kept, const std::optional<ns::FileVersion>& now,
                              std::uint64_t nextIndex);
// The file read whole into memory as readOwnFile reads it: nothing, with
// `error` telling a source that changed (ESTALE), when it was another
// version at the end of the read than at its start (its bytes may be of
// both).
std::optional<ns::Data> readOfOneVersion(const std::string& path, std::uint64_t limit, ns::ErrorPtr* error);

// Copies part index out of the source into the staging file a chunk at a
// time. False when the source cannot be read or holds fewer bytes than the
// part needs, is not the version `version` holds, or the staging file cannot
// be written (`error` then tells which file failed how): a part is never
// sent without all of its bytes.
bool cutPart(const std::string& sourcePath, std::uint64_t index, std::uint64_t count, std::int64_t fileSize,
             std::int64_t partSize, const std::string& stagingPath, StagingWrite write = StagingWrite::Replaced,
             ns::ErrorPtr* error = nullptr, std::optional<ns::FileVersion>* version = nullptr);
// Where part index lies in the source when it is sent from there, by
// cutPart's rules: nothing when the source holds fewer bytes than the part
// needs, or has grown past the planned length or is another version
// (`error` then tells that).
std::optional<ns::FileRange> partInSource(const std::string& sourcePath, std::uint64_t index, std::uint64_t count,
                                          std::int64_t fileSize, std::int64_t partSize, ns::ErrorPtr* error = nullptr,
                                          std::optional<ns::FileVersion>* version = nullptr);
// Length bytes of an album asset's representation from offset; nothing
// when it holds fewer.
std::optional<ns::Data> bytesOfRepresentation(const ph::AssetRepresentation& representation, std::int64_t offset,
                                              std::int64_t length);
// cutPart out of an album asset's representation, in place; the version
// is that of the asset's file on the device.
bool cutPartOfRepresentation(const ph::AssetRepresentation& representation, std::uint64_t index, std::uint64_t count,
                             std::int64_t fileSize, std::int64_t partSize, const std::string& stagingPath,
                             ns::ErrorPtr* error = nullptr, std::optional<ns::FileVersion>* version = nullptr);
// What the person is told when a staging or export file could not be
// written: the no-space text for a full disk, the write failure's for any
// other (a read-only home); nothing when the error is no write's (the
// source is at fault, or there is no error).
std::optional<std::string_view> stagingWriteFailureText(const ns::ErrorPtr& error);

// ---- the source
// Whether a record's fileUrl names a file rather than a photo-library
// asset: a file URL, a file of the application's container or of the share
// extension's group, or a path relative to the user's cache folder that
// names a file there.
bool isLocalFile(std::string_view fileUrl, const std::string& userCacheRoot);
// The path of a "file:///" URL; nothing for any other text.
std::optional<std::string> pathOfFileURL(std::string_view fileUrl);
// The staging and export file name of a record: the last "/" segment of
// the destination folder's id, ".", the extension of the document's name,
// made one safe path component.
std::string stagingFileName(const std::optional<std::string>& parentDocID, const std::optional<std::string>& docName);
// The same name after the key of the upload record it serves, so that two
// uploads into one folder with one extension (a file and an album backup
// asset) never cut their parts into, or export to, one file.
std::string stagingFileNameOfRecord(std::string_view recordKey, const std::optional<std::string>& parentDocID,
                                    const std::optional<std::string>& docName);
// A record's key among the upload records of every kind: its entity and its
// number in the store (a record not saved yet: its number in this run).
std::string recordKeyOf(const cd::ManagedObject& record);

// ---- a part's task on a background session
// Which upload and part a task carries, kept in its description so that a
// later run can tell which part a task left by an earlier one is.
struct PartTaskName {
  std::string docID;
  std::string uploadid;
  std::uint64_t index = 0;
  bool operator==(const PartTaskName&) const = default;
};
std::string partTaskDescription(const PartTaskName& name);
// Nothing for a description of any other form.
std::optional<PartTaskName> partTaskNameOf(std::string_view description);

// ---- the parts table (UploadSteps' table: part number -> [ETag, length])
// The recorded length of part index, when the table has it.
std::optional<std::int64_t> recordedLength(const ns::Dictionary& table, std::uint64_t index);

// ---- resuming
// Where a record's earlier multipart upload goes on.
struct ResumePoint {
  std::uint64_t nextIndex = 1;
  ns::Dictionary table;
  // What counts as sent: whole parts when at least one part was counted
  // before, else nothing.
  std::int64_t uploadedLength = 0;
  float progress = 0;
};
// Nothing when the record has no multipart upload, or when part 1 was cut
// with another part size than the plan's now (cutting the rest anew would
// join parts of two sizes): such a record starts a new multipart upload.
std::optional<ResumePoint> resumePoint(const DocUpload& record, std::int64_t partSize, std::uint64_t count);
// The same rule on the fields a record of either kind keeps: its upload id,
// the number of the last recorded part (decimal text), its parts table, the
// bytes it counted as sent and the file's size.
std::optional<ResumePoint> resumePointOf(const std::optional<std::string>& uploadid,
                                         const std::optional<std::string>& currentPartIndex, ns::Dictionary table,
                                         std::int64_t uploadedSize, std::int64_t fileSize, std::int64_t partSize,
                                         std::uint64_t count);
// Forgets the record's multipart upload, so that the next plan opens a new one.
void forgetMultipartUpload(DocUpload& record);

}  // namespace UploadParts

// What the document lists of both generations read of an entry before they
// open it or fill its row: its type name, whether it is a folder, and the
// local copies it has. The cache paths are the generation's own, so the
// caller hands in how a relative cache path becomes a file path.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class DocRelation;

namespace browser {

// ---- type names of the package's file-type table that the lists act on
inline constexpr const char* kPictureType = "img_normal";
inline constexpr const char* kWebPreviewType = "web_normal";

// Audio and video that a stale or missing copy plays online instead of
// downloading (the open decision's four).
bool isStreamedType(const std::optional<std::string>& type);
// Every audio and video type a preview or routing plays (the four and
// "music_local").
bool isAudioOrVideoType(const std::optional<std::string>& type);
// Audio that is told and played as audio ("music_normal", "music_online").
bool isAudioWordingType(const std::optional<std::string>& type);
// Video that is played under the watermark check ("video_normal",
// "video_online").
bool isWatermarkedVideoType(const std::optional<std::string>& type);
// The types whose rows show a thumbnail.
bool isThumbnailType(const std::optional<std::string>& type);

// ---- the entry
// The detail's data size; -1 (a folder) when the entry has none.
std::int64_t dataSizeOf(const std::shared_ptr<DocRelation>& entry);
std::string nameOf(const std::shared_ptr<DocRelation>& entry);
std::optional<std::string> revOf(const std::shared_ptr<DocRelation>& entry);
// A placeholder folder of the library list (its root detail's isFake).
bool isFakeCategory(const std::shared_ptr<DocRelation>& entry);
// The library kind of a library root: 2 group, 3 custom, 4 shared, 5
// archive; anything else (none) reads as 1, personal.
std::int64_t libraryKindOf(const std::shared_ptr<DocRelation>& entry);
// A folder screen's parent shows the library roots: its document id is "/"
// or it has none (no parent at all included).
bool isRootLevelParent(const std::shared_ptr<DocRelation>& parentDoc);
// A renamed entry's name in its detail and in its download, upload and
// recent-file records where it has them (the caller saves the context).
void renameEntryRecords(const std::shared_ptr<DocRelation>& entry, const std::string& name);

// ---- local copies
// A relative cache path to the file path it names; nothing when it names
// none. The generation's store answers it (downloaded copies' path kind).
using CachePathResolver = std::function<std::optional<std::string>(const std::optional<std::string>& relative)>;

struct LocalCopies {
  // A download record at status 5 whose file is there.
  bool finishedDownload = false;
  // A preview record at status 2 whose file is there.
  bool completePreview = false;
  // The finished download is of the entry's revision and of the
  // watermark kind the server last asked for.
  bool downloadIsCurrent = false;
  // A download record (finished or not) of the entry's revision and
  // watermark kind: an interrupted download resumes.
  bool downloadOfThisRevision = false;
  // A download record kept with the watermark kind the server last asked
  // for, whatever its revision.
  bool downloadOfCurrentWatermark = false;

  // What the open decision shows without asking for a download.
  bool hasCurrentLocalCopy() const { return completePreview || finishedDownload; }
};
LocalCopies localCopiesOf(const std::shared_ptr<DocRelation>& entry, const CachePathResolver& resolve);

// The downloaded marker of a row: a non-empty cache path whose file is
// there, status 5 and the entry's revision.
bool hasCurrentDownload(const std::shared_ptr<DocRelation>& entry, const CachePathResolver& resolve);

}  // namespace browser

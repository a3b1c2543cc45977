// The thumbnail queue of the document lists (both generations): the one
// process-wide list of entries waiting for a thumbnail, served one at a
// time, the last shown row first; and where an entry's thumbnail comes
// from. The list and its busy flag live in the generation's store.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/browser/BrowserEntries.h"

namespace cd {
class ManagedObject;
}

namespace ThumbnailQueue {

using Entries = std::vector<std::shared_ptr<cd::ManagedObject>>;

// Whether a stored thumbnail and a local copy must be of the entry's
// revision (the folder lists) or any written one serves (the favourites).
enum class Revision { Compared, Ignored };

// A row may show the stored thumbnail: one written (status 2), of the
// entry's revision where revisions are compared.
bool storedThumbnailIsUsable(const std::shared_ptr<DocRelation>& entry, Revision revision = Revision::Compared);
// A row asks for one: a thumbnail type and a known size (not -1).
bool rowWantsThumbnail(const std::shared_ptr<DocRelation>& entry, const std::optional<std::string>& type);
// Only a known, non-zero size is queued.
bool mayQueue(const std::shared_ptr<DocRelation>& entry);

// The entry moves to the end (served next).
void moveToEnd(Entries& entries, const std::shared_ptr<DocRelation>& entry);
void remove(Entries& entries, const std::shared_ptr<DocRelation>& entry);
// The entry served next (the last); null when none.
std::shared_ptr<DocRelation> next(const Entries& entries);

// Where a thumbnail comes from.
enum class Source {
  Server,        // the transfer engine downloads the server's
  PreviewCopy,   // the complete preview copy, shrunk (0.1, "isPreview")
  DownloadCopy,  // the finished download, shrunk (0.05, "isDownload")
  VideoFrame,    // a frame of the finished download
};
// Local when a finished download of the thumbnail record's revision, or a
// complete preview of the entry's, is there (a picture prefers the preview);
// without compared revisions any finished download or complete preview.
Source sourceFor(const std::shared_ptr<DocRelation>& entry, const std::optional<std::string>& type,
                 const browser::CachePathResolver& resolve, Revision revision = Revision::Compared);
// The server makes thumbnails of pictures and of the videos it plays; for
// any other type nothing is asked and nothing answers.
bool serverMakesThumbnailOf(const std::optional<std::string>& type);
inline constexpr double kPreviewScale = 0.1;
inline constexpr double kDownloadScale = 0.05;

}  // namespace ThumbnailQueue

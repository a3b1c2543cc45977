// What a transfer row keeps on the device besides its record, one list for
// each kind of row. A row's clearing goes through its list, so a kind added
// here goes with the row. A download's files lie under the user's file
// cache or are named by its resume state, and so count in the cache.
#pragma once

#include <string>
#include <vector>

namespace TransferKeptFiles {

enum class Kind {
  // A download's copy, whole or from an earlier revision.
  CachedCopy,
  // A paused download's resume file beside the copy.
  ResumeState,
  // The partial data in the temporary folder that the resume state names.
  PartialData,
  // An upload's own copy of what it sends.
  UploadCopy,
  // A part staged for a later resume of the upload.
  StagedPart,
  // A file another application handed over for the upload.
  SharedInSource,
};

inline constexpr Kind kDownloadRow[] = {Kind::CachedCopy, Kind::ResumeState, Kind::PartialData};
inline constexpr Kind kUploadRow[] = {Kind::UploadCopy, Kind::StagedPart, Kind::SharedInSource};

const char* nameOf(Kind kind);

struct Kept {
  Kind kind;
  std::string path;
};

// The files a download row whose copy lies (or is to lie) at `cacheFile`
// keeps now, of the kinds of kDownloadRow.
std::vector<Kept> ofDownload(const std::string& cacheFile);

// Removes them, the copy only when it lies inside `root`. The partial data
// is looked up before the resume state that names it goes.
void removeDownload(const std::string& cacheFile, const std::string& root);

}  // namespace TransferKeptFiles

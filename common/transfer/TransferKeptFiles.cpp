/*
 * Finds the files a download row has on disk and deletes them. ofDownload turns each kind of the
 * row into a path and keeps those where something other than a folder stands; removeDownload walks
 * that list and removes each kind in its own way. Nothing is cached, so each call looks at the
 * disk again.
 */
#include "common/transfer/TransferKeptFiles.h"

#include <filesystem>
#include <system_error>

#include "common/store/CachePaths.h"
#include "common/store/ResumeFile.h"
#include "common/transfer/DownloadCompletion.h"
#include "common/transfer/DownloadStageRun.h"

namespace TransferKeptFiles {

const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::CachedCopy: return "cached copy";
    case Kind::ResumeState: return "resume state";
    case Kind::PartialData: return "partial data";
    case Kind::UploadCopy: return "upload copy";
    case Kind::StagedPart: return "staged part";
    case Kind::SharedInSource: return "shared-in source";
  }
  return "";
}

namespace {

// Whatever stands at the path but a folder: a link or a pipe there is the
// row's to take away too, never followed.
bool isKept(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  // A failed lookup yields a status that does not count as existing, so a path that can't be
  // examined is left out, just like a missing one.
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// The partial file the resume state beside the copy names, whatever its
// header says.
std::string partialNamedBy(const std::string& cacheFile) {
  auto header = ResumeFile::header(cacheFile);
  // Each step may come up empty: no header, unreadable data or a name without a temporary path all
  // end in an empty string, which ofDownload skips.
  auto data = header ? ResumeFile::read(cacheFile, *header) : std::nullopt;
  if (!data) return {};
  auto name = DownloadCompletion::resumeTempFileName(
      std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
  auto path = DownloadStageRun::temporaryPathOf(name);
  return path ? *path : std::string();
}

std::string pathOf(Kind kind, const std::string& cacheFile) {
  switch (kind) {
    case Kind::CachedCopy: return cacheFile;
    case Kind::ResumeState: return ResumeFile::pathForCacheFile(cacheFile);
    case Kind::PartialData: return partialNamedBy(cacheFile);
    case Kind::UploadCopy:
    case Kind::StagedPart:
    case Kind::SharedInSource: return {};
  }
  return {};
}

}  // namespace

std::vector<Kept> ofDownload(const std::string& cacheFile) {
  std::vector<Kept> kept;
  if (cacheFile.empty()) return kept;
  for (Kind kind : kDownloadRow)
    if (std::string path = pathOf(kind, cacheFile); !path.empty() && isKept(path)) kept.push_back({kind, path});
  return kept;
}

void removeDownload(const std::string& cacheFile, const std::string& root) {
  // The whole list is built before the first deletion. Looking up each path inside the loop would
  // lose the partial data, since its name is read from the resume file that an earlier round
  // clears.
  for (const Kept& file : ofDownload(cacheFile)) {
    switch (file.kind) {
      case Kind::CachedCopy: CachePaths::removeFileInside(file.path, root); break;
      case Kind::ResumeState: ResumeFile::clear(cacheFile); break;
      case Kind::PartialData: {
        // The error code keeps a failed removal from throwing; the failure is dropped.
        std::error_code ec;
        std::filesystem::remove(file.path, ec);
        break;
      }
      case Kind::UploadCopy:
      case Kind::StagedPart:
      case Kind::SharedInSource: break;
    }
  }
}

}  // namespace TransferKeptFiles

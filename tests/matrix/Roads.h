// The roads of each generation the fault matrix runs (FaultMatrix.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "tests/matrix/FaultMatrix.h"

namespace corvane::test {

std::vector<RoadKind> newGenerationRoads();
std::vector<RoadKind> oldGenerationRoads();
// The roads through the screens of each generation.
std::vector<RoadKind> screenRoads();
// The old sign-in screen's road, among the screen roads.
std::unique_ptr<MatrixRoad> oldSignInScreenRoad();
// The upload list's roads of both generations, among the screen roads.
std::vector<RoadKind> uploadListRoads();
// The cloud edition's account roads, among the screen roads.
std::vector<RoadKind> cloudAccountRoads();
// The account roads through the screens of both generations (sign-in
// checks, sign-out, password change), after the screen roads.
std::vector<RoadKind> accountRoads();
// The access-control service's feature roads (messages, locks ...).
std::vector<RoadKind> korpFeatureRoads();
// The file service's features a person uses from a folder (rename, delete,
// copy, move, favourites, the recycle bin, search, links, tags, comments,
// watermarks), both generations.
std::vector<RoadKind> vlspFeatureRoads();
// A file's watermark set and a folder deleted (its locks asked).
std::vector<RoadKind> lockWatermarkRoads();
// The external link of a file opened and closed, both generations.
std::vector<RoadKind> linkRoads();
// A comment of one's own deleted on the comment screen, both generations.
std::vector<RoadKind> commentDeleteRoads();
// The server settings' probe of a server typed in, both generations.
std::vector<RoadKind> serverProbeRoads();
// The album backup's folder opened from the upload list's header.
std::vector<RoadKind> backupFolderRoads();
// The new album backup switched on afresh, its folder prepared first: the
// last of the screen roads, whose routes the earlier roads ask already but
// for the folder's.
std::unique_ptr<MatrixRoad> newAlbumBackupSwitchedOnRoad();

// The texts of the alert on screen, if one is, each after `prefix`.
void addShownAlertTexts(std::vector<std::string>& out, const std::string& prefix = "alert:");

// Writes `size` bytes of a pattern that `seed` chooses to `path` (its
// folders made): a road's source file; answers the path.
std::string writePattern(const std::string& path, std::size_t size, std::uint32_t seed);

// A row's state in words, for reports.
inline std::string uploadState(std::optional<std::int64_t> status) {
  switch (static_cast<DocUploadStatus>(status.value_or(-100))) {
    case DocUploadStatus::Failed: return "failed";
    case DocUploadStatus::Waiting: return "waiting";
    case DocUploadStatus::Finished: return "finished";
    case DocUploadStatus::Paused: return "paused";
    case DocUploadStatus::Uploading: return "uploading";
    case DocUploadStatus::WaitingForWiFi: return "waiting for Wi-Fi";
    case DocUploadStatus::WaitingForNetwork: return "waiting for the network";
  }
  return "status " + std::to_string(status.value_or(-100));
}

inline std::string downloadState(std::optional<std::int64_t> status) {
  switch (static_cast<DocDownloadStatus>(status.value_or(-100))) {
    case DocDownloadStatus::Waiting: return "waiting";
    case DocDownloadStatus::Downloading: return "downloading";
    case DocDownloadStatus::Paused: return "paused";
    case DocDownloadStatus::WaitingForWiFi: return "waiting for Wi-Fi";
    case DocDownloadStatus::WaitingForNetwork: return "waiting for the network";
    case DocDownloadStatus::Finished: return "finished";
    case DocDownloadStatus::Failed: return "failed";
    default: break;
  }
  return "status " + std::to_string(status.value_or(-100));
}


}  // namespace corvane::test

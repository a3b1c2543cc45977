// The album backup's folder steps (the personal library's lookup, the backup
// folder's lookup, the folder's creation) answered 200 with what is no answer
// of theirs, for both generations' preparation tests: an errcode goes by its
// row at once; anything else is asked UploadParts::kJoinAttempts times in
// all, with the upload steps' growing wait, and then told as the backup's
// failure.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/transfer/AlbumBackupErrorTable.h"
#include "common/transfer/BackupFolderPreparation.h"
#include "common/transfer/UploadParts.h"
#include "tests/support/TestServer.h"

namespace corvane::test {

enum class FolderStep { LibraryLookup, FolderLookup, Creation };

struct FolderStepRow {
  const char* name;
  FolderStep step;
};
inline constexpr FolderStepRow kFolderSteps[] = {
    {"library lookup", FolderStep::LibraryLookup},
    {"folder lookup", FolderStep::FolderLookup},
    {"creation", FolderStep::Creation},
};

struct FolderFaultRow {
  const char* stem;
  std::function<void(ServerResponse&)> answer;
  // An errcode: its row, once.
  bool refusal;
};
inline const FolderFaultRow kFolderFaults[] = {
    {"errcode", [](ServerResponse& out) { out.error(200, 500001, "server busy"); }, true},
    {"emptyobj", [](ServerResponse& out) { out.jsonText("{}"); }, false},
    {"xml",
     [](ServerResponse& out) {
       out.text("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>InternalError</Code></Error>",
                "application/xml");
     },
     false},
    {"html", [](ServerResponse& out) { out.portalPage(200); }, false},
    {"empty", [](ServerResponse& out) { out.text("", "application/json"); }, false},
};

// Requests of the faulted step the preparation sends.
inline std::size_t folderStepRequests(const FolderFaultRow& fault) {
  return fault.refusal ? 1u : static_cast<std::size_t>(BackupFolderPreparation::folderStepTries());
}

// What the person is told: the server's message for its errcode at a
// lookup (the lookups' rows), the backup's own failure text for an answer
// that proves nothing. Nothing here for the creation's errcode, which its
// own check words by its row.
inline std::optional<std::string> folderStepNotice(FolderStep step, const FolderFaultRow& fault) {
  if (fault.refusal && step == FolderStep::Creation) return std::nullopt;
  return std::string(fault.refusal ? "server busy" : AlbumBackupErrors::kBackupFailedText) + "|哭脸";
}

// Virtual seconds that cover every wait between the tries.
inline double folderStepWaits() {
  double within = 1;
  for (int failures = 1; failures < UploadParts::kJoinAttempts; ++failures) within += UploadParts::joinRetryDelay(failures);
  return within;
}

}  // namespace corvane::test

// The album backup's folder steps (the personal library's lookup, the backup
// folder's lookup, the folder's creation) answered 200 with what is no answer
// of theirs, for both generations' preparation tests: an errcode goes by its
// row at once, and so does an "errmsg" at the backup folder's lookup;
// anything else is asked UploadParts::kJoinAttempts times in
// all, with the upload steps' growing wait, and then told as the backup's
// failure.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/transfer/AlbumBackupErrorTable.h"
#include "common/transfer/BackupFolderPreparation.h"
#include "common/transfer/UploadParts.h"
#include "common/store/DataStoreCore.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/TestServer.h"

namespace corvane::test {

enum class FolderStep { LibraryLookup, FolderLookup, Creation };

inline constexpr const char* kFailFaceText = BackupFolderPreparation::kFailFace;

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
  // An "errmsg" without an "errcode": a refusal of the backup folder's
  // lookup alone, no answer of the other steps.
  bool refusalOfFolderLookup = false;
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
    {"errmsg", [](ServerResponse& out) { out.jsonText(R"({"errmsg":"server busy"})"); }, false, true},
};

inline bool refusedAt(FolderStep step, const FolderFaultRow& fault) {
  return fault.refusal || (fault.refusalOfFolderLookup && step == FolderStep::FolderLookup);
}

// Requests of the faulted step the preparation sends.
inline std::size_t folderStepRequests(FolderStep step, const FolderFaultRow& fault) {
  return refusedAt(step, fault) ? 1u : static_cast<std::size_t>(BackupFolderPreparation::folderStepTries());
}

// What the person is told: the server's message for its errcode at a
// lookup (the lookups' rows), the backup's own failure text for an answer
// that proves nothing. Nothing here for the creation's errcode, which its
// own check words by its row.
inline std::optional<std::string> folderStepNotice(FolderStep step, const FolderFaultRow& fault) {
  if (fault.refusal && step == FolderStep::Creation) return std::nullopt;
  return std::string(refusedAt(step, fault) ? "server busy" : AlbumBackupErrors::kBackupFailedText) + "|哭脸";
}

// Virtual seconds that cover every wait between the tries.
inline double folderStepWaits() {
  double within = 1;
  for (int failures = 1; failures < UploadParts::kJoinAttempts; ++failures) within += UploadParts::joinRetryDelay(failures);
  return within;
}

// Every fault the server can put on the backup folder's lookup or its
// creation while a person switches backup on, for both generations'
// switching-on tables: each ends the switching-on, nothing reaches the
// server, and the person is told in the words below.
struct FolderPreparationFaultRow {
  AnswerFault fault;
};
inline constexpr FolderPreparationFaultRow kFolderPreparationFaults[] = {
    {AnswerFault::CutMidway}, {AnswerFault::NoAnswer},  {AnswerFault::XmlError},  {AnswerFault::HtmlPage},
    {AnswerFault::EmptyObject}, {AnswerFault::EmptyBody}, {AnswerFault::Endless}, {AnswerFault::Status500},
    {AnswerFault::Reset},     {AnswerFault::ErrcodeWithOK},
};

// The lines told, a line repeated at once kept once: a failed connection
// marks the network gone, and a request sent meanwhile says the same words.
inline std::vector<std::string> withoutRepeats(std::vector<std::string> lines) {
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

// What the person is told ("text|image", "alert:" for an alert's lines):
// at the lookup, a server out of reach for no answer at all, the server's
// message for its errcode, the backup's own failure for a 200 that is no
// entry once its tries are spent; at the creation the same for a 200 that
// made no folder, and the creation's own check's words for the rest (its
// table: 500001 and a failed connection are a server out of reach, any
// other refusal the server's message in an alert, and a creation never
// answered the generation's `creationTimedOut`).
inline std::vector<std::string> folderPreparationNotices(FolderStep step, const FolderPreparationFaultRow& row,
                                                         const DataStoreCore& store, const char* creationTimedOut) {
  auto said = [&store](const char* key) {
    return std::vector<std::string>{store.getLocalizableStringForKey_withTable(key) + "|" + kFailFaceText};
  };
  const bool creation = step == FolderStep::Creation;
  switch (row.fault) {
    case AnswerFault::NoAnswer: return said(creation ? creationTimedOut : "无法连接服务器");
    case AnswerFault::CutMidway:
    case AnswerFault::Reset: return said("无法连接服务器");
    case AnswerFault::Status500:
      if (creation) return {"alert:internal error", "alert:" + store.getLocalizableStringForKey_withTable("提示")};
      return said("internal error");
    case AnswerFault::ErrcodeWithOK: return said(creation ? "无法连接服务器" : "server busy");
    default: return said(AlbumBackupErrors::kBackupFailedText);
  }
}

}  // namespace corvane::test

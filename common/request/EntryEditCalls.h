// The rename and the create-folder calls both generations send, the tables
// of their checks and what the rename's examination reads besides the
// answer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "common/request/AnsweredSuccess.h"
#include "common/request/EntryCheck.h"
#include "common/request/FileServiceCall.h"
#include "common/request/RequestTableCheck.h"

class DataStoreCore;
class DocRelation;

namespace TransferAnswers {
struct Row;
}

namespace EntryEditCalls {

// What the rename's examination gives the caller: the body, or nothing, as
// the failure's row says; `renamed` only for status 200 without an error and
// without "errcode" (a returned body alone does not mean the server renamed
// the entry).
struct RenameResult {
  std::optional<ns::Data> body;
  bool renamed = false;
};

// The rename's failure notice comes this much later.
inline constexpr double kLateNotice = 0.6;

// "/file" "rename" with {"docid", "name", "ondup"} ("ondup" as the string
// "1" or "2").
FileServiceCall::Call rename(const std::string& gns, const std::string& name, const std::string& ondup,
                             std::uint64_t fileServicePort);
// "/dir" "create" with {"docid", "name", "ondup": "2"}.
FileServiceCall::Call createFolder(const std::string& gns, const std::string& name, std::uint64_t fileServicePort);

// The rename's own table on the generation's base mapping (its session
// rows); the rest the same for both generations. A failed run without a
// body is the transport case.
ErrorTable renameTable(const ErrorTable& base);
// The create-folder table on the generation's base: the frozen codes as
// notices, the real-name codes as alerts.
ErrorTable createFolderTable(const ErrorTable& base);

// The rename check's context: the entry is a folder when its record's data
// size is exactly -1; "oldName" and "changeToName" for the texts, and the
// holder of the lock for 403031.
RequestTableCheck::Context renameContext(const std::shared_ptr<DocRelation>& relation, const std::string& oldName,
                                         const std::string& changeToName, const std::string& gns,
                                         const std::optional<ns::Data>& data, const EntryCheck::LockQuery& query);
// The rename's answer read by its judge row: renamed only by the row's
// success (a returned body alone does not say so); otherwise the outcome its
// check is to take: a failure the row tells as the check tells it, an answer
// the row does not tell as no answer at all, so nothing is told and nothing
// comes back.
RequestAnswer::ActionAnswer judgedRename(const TransferAnswers::Row& row, const std::optional<ns::Data>& data,
                                         const ns::URLResponsePtr& response, const ns::ErrorPtr& error);
// The failure notice, looked up in the store's language, 0.6 seconds later
// from the main queue.
void showLateNotice(const std::shared_ptr<DataStoreCore>& store, const std::string& message);

}  // namespace EntryEditCalls

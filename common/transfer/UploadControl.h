// The rules of the upload in flight that both generations' upload drivers
// follow: one record at a time in flight, the stall check after the
// application became active, the same-name notice, and what a finished
// upload leaves behind (its date, its files, its folder's refresh mark).
// The drivers carry them out on their own store's state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

class DocUpload;
namespace cd {
class ManagedObjectContext;
}

namespace UploadControl {

// Delays counted from the call that asks for them, in seconds.
inline constexpr double kRestartFirstCheck = 0.6;
inline constexpr double kRestartSecondCheck = 3.6;
inline constexpr double kNextUploadDelay = 0.5;
// The server's errcode for a file it holds none of.
inline constexpr std::int64_t kNoSuchFile = 404006;
// The server's errcode for an upload it holds complete already: an answer to
// the completion, which proves nothing of a file.
inline constexpr std::int64_t kAlreadyComplete = 403014;

// Whether a failed answer carries an errcode that tells something of the
// file asked for: any but "complete already".
inline bool errcodeTellsOfFile(std::optional<std::int64_t> errcode) {
  return errcode && *errcode != kAlreadyComplete;
}

// A record found finished, by its end or by a "complete already", counts
// every byte of its file, however many its last saved part counted (a kill
// after the end answered leaves fewer).
template <class Record>
void countEveryByte(Record& record, std::int64_t size) {
  record.setUploadedSize(size);
  record.setProgress(1.0);
}

// Runs a change of the upload records on the tree's context and waits,
// saving when asked; without a context (signed out) the change runs as it
// is.
void changeOnContext(const std::shared_ptr<cd::ManagedObjectContext>& context, const std::function<void()>& change,
                     bool save);
// Seconds an upload's progress may wait for its save: a save blocks the
// context's queue, which every part's record change needs.
inline constexpr double kRecordSaveDelay = 1;
// Saves the context on its own queue kRecordSaveDelay after the first ask:
// once for every ask made before that save began.
void saveSoon(const std::shared_ptr<cd::ManagedObjectContext>& context);
// Saves the context next on its own queue, behind what was given it before
// and before any change given it after: once for every ask made before that
// save began. The caller does not wait for it.
void saveInTurn(const std::shared_ptr<cd::ManagedObjectContext>& context);
// A call handed on (the last part's save) that runs once: when asked, or at
// the latest when this goes, so that no way out of a step leaves it out.
class RunsOnce {
 public:
  explicit RunsOnce(std::function<void()> call) : call_(std::move(call)) {}
  ~RunsOnce() { (*this)(); }
  RunsOnce(const RunsOnce&) = delete;
  RunsOnce& operator=(const RunsOnce&) = delete;
  void operator()() {
    if (auto call = std::exchange(call_, nullptr)) call();
  }

 private:
  std::function<void()> call_;
};

// The first of the records in flight stays in flight; every later one is
// set back to waiting (0), each in its own perform-and-wait with its own
// save, so a kill part way leaves no more in flight than before. `demoted`
// tells whether any record changed. Null when the list is empty.
std::shared_ptr<DocUpload> keepOneInFlight(cd::ManagedObjectContext& context,
                                           const std::vector<std::shared_ptr<DocUpload>>& inFlight, bool* demoted);

// What the first check after becoming active notes of the record in flight.
struct RestartMark {
  std::string docID;
  std::int64_t uploadedSize = 0;
};
// Nothing without a record or with an empty document id.
std::optional<RestartMark> restartMarkOf(const std::shared_ptr<DocUpload>& inFlight);
// The same record (by document id; nothing: none in flight) is still in
// flight and not a byte went out since.
bool isStalled(const std::optional<RestartMark>& mark, const std::optional<std::string>& docIDInFlightNow,
               std::int64_t uploadedLength);

// The server stored the upload under another, non-empty name and the file
// is not a photo just taken.
bool shouldShowSameNameNotice(const std::string& requestedName, const std::optional<std::string>& backName,
                              bool isTakePhoto);

// A source handed over by the share extension.
bool isShareExSource(const std::optional<std::string>& fileUrl);

// The upload date a storage completion request carries: the text of its
// fourth element after the first 18 characters, "dd MMM yyyy HH:mm:ss z" in
// English; nothing when it is missing or does not parse.
std::optional<ns::Date> uploadDateOfStorageRequest(const ns::Value& authrequest);

// A local path of a file URL text ("file:///…") or of a plain path.
std::optional<std::string> localPathOfFileText(const std::string& text);

// Removes the upload's temporary files that exist; a shared-in source only
// when it lies in the Inbox or the App Group's container. Errors are
// ignored.
void removeFinishedUploadFiles(const std::optional<std::string>& tempUploadUrl,
                               const std::optional<std::string>& imageTempUploadUrl,
                               const std::optional<std::string>& fileUrl, const std::string& appGroup);
// Removes a shared-in source of a cancelled upload, under the same rule.
void removeSharedInSource(const std::optional<std::string>& fileUrl, const std::string& appGroup);

// Adds the folder id to the refresh list unless it is there already; YES
// when added.
bool addFolderToRefreshList(ns::Array& list, const std::string& folderID);

// How a finished upload reaches the folder screens.
enum class FolderUpdate { Nothing, AddRow, QueueRefresh };
// The screen that may show the upload's folder, as the driver found it.
struct FolderCandidate {
  bool isNotRefresh = false;
  std::optional<std::string> shownFolderID;
};
// Nothing without a parent folder id or document id; one new row when the
// candidate shows the upload's folder and keeps its rows; otherwise the
// folder is marked for a refresh.
FolderUpdate folderUpdateFor(const std::optional<std::string>& parentDocID, const std::optional<std::string>& docID,
                             const std::optional<FolderCandidate>& candidate);

}  // namespace UploadControl

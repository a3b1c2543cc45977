// What both generations' preparations of the album backup folder "我的相册"
// share: the two flows (switching backup on, making the folder again during
// a backup), what each answer of their steps means and the messages it
// brings. A generation hands in its steps' requests, its store and its
// engine (BackupFolderHost); every completion runs exactly once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/transfer/AlbumBackupState.h"
#include "platform/foundation/Value.h"

class DataStoreCore;
class DocRelation;
class ErrorDecisionPerformer;
struct RequestOutcome;
namespace cd {
class ManagedObjectContext;
}
namespace TransferAnswers {
struct Row;
struct Table;
}

namespace BackupFolderPreparation {

// What a creation's answer is, by the creation's row: the folder made, an
// answer that proves nothing (a body the run could not read, which may come
// after the folder was made: it is looked up before any second creation,
// which would make a numbered folder beside it), or a failure for the
// creation's own check to tell.
enum class CreationAnswer { Made, Unproven, Failed };

// A listing's answer read by the listing's row.
struct ListingAnswer {
  bool ok = false;
  // The listing; for a failure, the answer's object, whose message is told.
  std::optional<ns::Value> body;
  // The server's error object under 200, handed to the preparation.
  bool handedOn = false;
  // The listing's own check is to tell the failure.
  bool checks = false;
};

}  // namespace BackupFolderPreparation

class BackupFolderHost {
 public:
  virtual ~BackupFolderHost() = default;
  virtual DataStoreCore& folderStore() const = 0;
  // Carries out the sign-outs of the folder's lookup.
  virtual std::shared_ptr<ErrorDecisionPerformer> folderPerformer() const = 0;
  // The icon kind of a file name in the package's file-type table.
  virtual std::optional<std::string> fileTypeOf(const std::string& name) const = 0;

  // ---- the generation's requests
  // The generation's judge table, whose rows read the steps' answers.
  virtual const TransferAnswers::Table& answerTable() const = 0;
  // The signed-in user's record ("userMessage"), or nothing; `told`: the
  // record's own check has told why there is none.
  virtual void askUserRecord(std::function<void(std::optional<ns::Value> record, bool told)> completion) = 0;
  // The exchange of the lookup of the entry at the name path, as it ended,
  // nothing told (the library and the backup folder are looked up alike).
  virtual void lookUpAlbum(const std::string& namePath, std::function<void(const RequestOutcome& outcome)> completion) = 0;
  // Waits for the rename of the file holding the folder's name.
  virtual bool renameAlbumHolder(const ns::Dictionary& fileInfo) = 0;
  // Waits for the folder's creation; a failed one has been told by the
  // creation's own check.
  virtual BackupFolderPreparation::CreationAnswer createAlbum(const std::string& libraryID) = 0;
  // The new folder's row in the list the documents tab shows.
  virtual void showNewAlbumRow(const std::string& folderID) = 0;
  // The folder's listing; a failure the answer sends to the listing's check
  // goes there once the completion has run, and `answered` says whether the
  // server answered at all (the check tells no transport failure off a
  // browser).
  virtual void listAlbum(const std::string& folderID,
                         std::function<void(const BackupFolderPreparation::ListingAnswer& listing, bool answered)>
                             completion) = 0;

  // ---- the generation's engine
  virtual void setAlbumFolderDic(const ns::Dictionary& entry) = 0;
  virtual void setExistPhotoArr(ns::Array found) = 0;
  virtual void pauseBackup() = 0;
  // The kinds a switching-on turns on, and its failure (the engine's).
  virtual BackupKinds kindsBeingSwitchedOn() const = 0;
  virtual void switchingOnFailed(BackupKinds kinds) = 0;
  // The folder becomes the engine's upload folder and the backup state is
  // saved.
  virtual void useAlbumFolder(const std::string& folderID) = 0;
};

namespace BackupFolderPreparation {

inline constexpr std::int64_t kNeededFreeSpace = 219715200;
inline constexpr const char* kAlbumFolderName = "我的相册";
inline constexpr const char* kRenamedFileName = "我的相册(2)";
inline constexpr double kListTimeout = 7;
inline constexpr double kNoticeDelay = 0.1;
inline constexpr double kNewRowDelay = 1.0;
inline constexpr const char* kFailFace = "哭脸";

// (success, the backup folder's document id). A failure before the folder is
// known answers NO and the empty text; a failed listing answers NO with the
// folder's id. Before NO the kinds being switched on are off again,
// whatever screen shows.
using Completion = std::function<void(bool success, const std::string& docID)>;
void switchOn(BackupFolderHost& host, Completion completion);
// The account, the library and the folder again; the folder becomes the
// engine's upload folder. Every failure pauses the backup before NO.
void recreate(BackupFolderHost& host, std::function<void(bool ok)> completion);

// What an answer of the preparation's lookups is, by the lookup's row (the
// personal library's or the backup folder's). A success status proves
// nothing by itself: a lookup is answered only by an entry (a "docid" and a
// numeric "size"); an empty object or a page under 200 is tried again (the
// row's tries in all, with the upload steps' growing wait), then told as
// the backup's failure. The server's error object is a refusal, or the
// entry missing for 404006; a status that is no answer without one (a
// gateway's page) is no answer.
enum class FolderAnswer { Entry, Missing, Refused, Unproven, NoAnswer };
struct JudgedLookup {
  FolderAnswer judged = FolderAnswer::NoAnswer;
  // The entry, or the server's error object.
  std::optional<ns::Value> answer;
};
JudgedLookup judgeLookup(const TransferAnswers::Row& row, const RequestOutcome& outcome);
CreationAnswer judgeCreation(const TransferAnswers::Row& row, const RequestOutcome& outcome);
// A 200 without a body is the listing of a folder that holds nothing; one
// with an errcode, an empty object or any other body that is no listing
// (its "files" or "dirs") says nothing of what the folder holds, and is
// never taken for an empty folder whose every picture would go again.
ListingAnswer readListing(const TransferAnswers::Row& row, const RequestOutcome& outcome);
int folderStepTries();

// ---- the steps (flag 1 words the messages for switching backup on)
// YES also when the user's record cannot be had (its request has told the
// user).
void isUserFrozen(BackupFolderHost& host, std::int64_t flag, std::function<void(bool frozen)> completion);
// The personal library's document id; nothing or empty when it cannot be
// used.
void libraryID(BackupFolderHost& host, std::int64_t flag,
               std::function<void(std::optional<std::string> docID)> completion);
// The backup folder's document id, found or made; nothing on failure. The
// folder is made only when the lookup says it is missing (404006): with no
// answer at all the user is told the server cannot be reached, so that a
// passing failure never makes a second folder beside the real one.
void albumFolderID(BackupFolderHost& host, const std::string& libraryID,
                   std::function<void(std::optional<std::string> docID)> completion);
// Waits for the new folder; its id or nothing. The engine learns its entry
// and the shown list its row.
std::optional<std::string> makeAlbumFolder(BackupFolderHost& host, const std::string& libraryID,
                                           const std::string& namePath);
// The listing's pictures and videos (by the package's file-type table)
// become the engine's existPhotoArr.
void listAlbumFolder(BackupFolderHost& host, const std::string& folderID, std::function<void(bool ok)> completion);
void pickPhotoFrom(BackupFolderHost& host, const std::optional<ns::Value>& listing);

// The signed-in user's name path of the backup folder.
std::string albumNamePath(const DataStoreCore& store);

// The new folder's row under the library a documents list shows, made in
// the context; nothing unless the library is the personal library's top
// level, the only place that shows the folder.
std::shared_ptr<DocRelation> insertAlbumFolderRow(const std::shared_ptr<DocRelation>& library,
                                                  const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                  const std::string& folderID);

}  // namespace BackupFolderPreparation

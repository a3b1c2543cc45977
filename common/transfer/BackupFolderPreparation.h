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

#include "platform/foundation/Value.h"

class DataStoreCore;
class DocRelation;
class ErrorDecisionPerformer;
namespace cd {
class ManagedObjectContext;
}

class BackupFolderHost {
 public:
  virtual ~BackupFolderHost() = default;
  virtual DataStoreCore& folderStore() const = 0;
  // Carries out the sign-outs of the folder's lookup.
  virtual std::shared_ptr<ErrorDecisionPerformer> folderPerformer() const = 0;
  // The icon kind of a file name in the package's file-type table.
  virtual std::optional<std::string> fileTypeOf(const std::string& name) const = 0;

  // ---- the generation's requests
  // The signed-in user's record ("userMessage"), or nothing; `told`: the
  // record's own check has told why there is none.
  virtual void askUserRecord(std::function<void(std::optional<ns::Value> record, bool told)> completion) = 0;
  // The entry at the name path as the server answered it: the parsed body
  // (nothing when none or not JSON) and the status (0: no answer). The
  // library and the backup folder are looked up alike.
  virtual void lookUpAlbum(const std::string& namePath,
                           std::function<void(std::optional<ns::Value> answer, long status)> completion) = 0;
  // Waits for the rename of the file holding the folder's name.
  virtual bool renameAlbumHolder(const ns::Dictionary& fileInfo) = 0;
  // Waits for the folder's creation: its answer as the lookup's. A failed
  // creation (no answer, a status that is no success, an "errcode") has
  // been told by the creation's own check, and `told` says so.
  struct CreationAnswer {
    std::optional<ns::Value> answer;
    long status = 0;
    bool told = false;
  };
  virtual CreationAnswer createAlbum(const std::string& libraryID) = 0;
  // The new folder's row in the list the documents tab shows.
  virtual void showNewAlbumRow(const std::string& folderID) = 0;
  // The folder's listing (nothing: no body) or false when it failed; a
  // failure has been through the listing's own check, and `answered` says
  // whether the server answered at all (the check tells no transport
  // failure off a browser).
  virtual void listAlbum(const std::string& folderID,
                         std::function<void(bool ok, std::optional<ns::Value> listing, bool answered)> completion) = 0;

  // ---- the generation's engine
  virtual void setAlbumFolderDic(const ns::Dictionary& entry) = 0;
  virtual void setExistPhotoArr(ns::Array found) = 0;
  virtual void pauseBackup() = 0;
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
// folder's id.
using Completion = std::function<void(bool success, const std::string& docID)>;
void switchOn(BackupFolderHost& host, Completion completion);
// The account, the library and the folder again; the folder becomes the
// engine's upload folder. Every failure pauses the backup before NO.
void recreate(BackupFolderHost& host, std::function<void(bool ok)> completion);

// What an answer of the preparation's lookups and creation is. A success
// status proves nothing by itself: a lookup is answered only by an entry (a
// "docid" and a numeric "size"), a creation only by the new folder's
// object; an empty object, a page or an error document under 200 is tried
// again as every upload step is (kFolderStepTries in all, with the steps'
// growing wait), then told as the backup's failure.
enum class FolderAnswer { Entry, Missing, Refused, Unproven, NoAnswer };
FolderAnswer judgeLookup(const std::optional<ns::Value>& answer, long status);
FolderAnswer judgeCreation(const std::optional<ns::Value>& answer, long status);
int folderStepTries();

// Whether an answer is the folder's listing (its "files" or "dirs"): a 200
// with an errcode, an empty object or any other body says nothing of what
// the folder holds, and is never taken for an empty folder whose every
// picture would go again.
bool isFolderListing(const std::optional<ns::Value>& listing);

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

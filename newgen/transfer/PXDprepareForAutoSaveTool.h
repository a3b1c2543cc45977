// The step before album backup is switched on: enough free space, an
// account that is not frozen, an open personal library, and the backup
// folder "我的相册" directly under it, found or made (a file holding the name
// is renamed first). The folder's listing tells the backup engine which
// pictures and videos are already there. Class operations only; every
// completion runs exactly once, on the data store's request queue (offline:
// on the sending thread). The flows are both generations' (common/transfer/
// BackupFolderPreparation); the steps' requests are this generation's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/transfer/BackupFolderPreparation.h"
#include "platform/foundation/Value.h"

class PXDprepareForAutoSaveTool {
 public:
  static constexpr std::int64_t kNeededFreeSpace = BackupFolderPreparation::kNeededFreeSpace;
  static constexpr const char* kAlbumFolderName = BackupFolderPreparation::kAlbumFolderName;
  static constexpr const char* kRenamedFileName = BackupFolderPreparation::kRenamedFileName;
  static constexpr double kListTimeout = BackupFolderPreparation::kListTimeout;
  static constexpr double kNoticeDelay = BackupFolderPreparation::kNoticeDelay;
  static constexpr double kNewRowDelay = BackupFolderPreparation::kNewRowDelay;

  // (success, the backup folder's document id). A failure before the folder
  // is known answers NO and the empty text; a failed listing answers NO with
  // the folder's id.
  using Completion = std::function<void(bool success, const std::string& docID)>;
  static void AlbumDocIDForPhotoAutoSaveCompletionHandler(Completion completionHandler);

  // Flag 1 words the messages for switching backup on. YES also when the
  // user's record cannot be had (its request has told the user).
  static void isUserFrozenWithFlag_completionHandler(std::int64_t flag, std::function<void(bool frozen)> completion);
  // The personal library's document id; nothing or empty when it cannot be
  // used.
  static void isMyDocumentFolderExistWithFlag_completionHandler(
      std::int64_t flag, std::function<void(std::optional<std::string> docID)> completion);
  // The backup folder's document id, found or made; nothing on failure. The
  // folder is made only when the lookup says it is missing (404006): with no
  // answer at all the user is told the server cannot be reached, so that a
  // passing failure never makes a second folder beside the real one.
  static void CreatMyPhotoAlbumFolderWith_completionHandler(
      const std::string& libraryID, std::function<void(std::optional<std::string> docID)> completion);
  static void listTargetFolderWithDocid_completionHandler(const std::string& folderID,
                                                          std::function<void(bool ok)> completion);
  // The listing's pictures and videos become the engine's existPhotoArr.
  static void pickPhotoFrom(const std::optional<ns::Value>& listing);
  // Waits for the rename of the file that holds the folder's name.
  static bool renameMyPhotoFileWith(const ns::Dictionary& fileInfo);
  // Waits for the new folder and its entry; its id or nothing.
  static std::optional<std::string> creatNewFolderWithParentDocid_AndRequestPath(const std::string& libraryID,
                                                                                 const std::string& namePath);
  // One second later on the main queue: a row for the new folder in the
  // personal library's top-level list, when that is the documents tab's list.
  static void reloadMyPhotoFolderWithDocid(const std::string& folderID);
  // During a backup whose folder went away: the account, the library and the
  // folder again; the folder becomes the engine's upload folder. Every
  // failure pauses the backup before NO.
  static void creatNewFolderCompletion(std::function<void(bool ok)> completion);
};

// The old album backup's folder preparation: enough free space, an account
// that is not frozen, an open personal library, and the backup folder
// "我的相册" directly under it, found or made (a file holding the name is
// renamed "我的相册(2)" first). The folder's listing tells the backup engine
// which pictures and videos are already there. Class operations only; every
// completion runs exactly once, on the queue of the request whose answer
// ended the step (offline: on the sending thread). The flows are both
// generations' (common/transfer/BackupFolderPreparation); the steps'
// requests are the old ones.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/transfer/BackupFolderPreparation.h"
#include "platform/foundation/Value.h"

class yvCategoryTableViewController;

// The documents tab's top list (the one below the search screen when that is
// on top), whatever tab is selected; null unless it is a folder list.
std::shared_ptr<yvCategoryTableViewController> kmDocumentsTabList();

class prepareForAutoSaveTool {
 public:
  static constexpr std::int64_t kNeededFreeSpace = BackupFolderPreparation::kNeededFreeSpace;
  static constexpr const char* kAlbumFolderName = BackupFolderPreparation::kAlbumFolderName;
  static constexpr const char* kRenamedFileName = BackupFolderPreparation::kRenamedFileName;
  static constexpr double kListTimeout = BackupFolderPreparation::kListTimeout;
  static constexpr double kNoticeDelay = BackupFolderPreparation::kNoticeDelay;
  static constexpr double kNewRowDelay = BackupFolderPreparation::kNewRowDelay;

  // Switching backup on: (success, the backup folder's document id). A
  // failure before the folder is known answers NO and the empty text; a
  // failed listing answers NO with the folder's id.
  static void AlbumDocIDForPhotoAutoSaveCompletionHandler(BackupFolderPreparation::Completion completionHandler);
  // During a backup whose folder went away: the account, the library and
  // the folder again; the folder becomes the engine's upload folder and the
  // backup state is saved. Every failure pauses the backup before NO.
  static void creatNewFolderCompletion(std::function<void(bool ok)> completion);

  // ---- the steps; flag 1 words the messages for switching backup on
  static void isUserFrozenWithFlag_completionHandler(std::int64_t flag, std::function<void(bool frozen)> completion);
  static void isMyDocumentFolderExistWithFlag_completionHandler(
      std::int64_t flag, std::function<void(std::optional<std::string> docID)> completion);
  static void CreatMyPhotoAlbumFolderWith_completionHandler(
      const std::string& libraryID, std::function<void(std::optional<std::string> docID)> completion);
  // Waits for the rename of the file that holds the folder's name; YES only
  // when the server renamed it.
  static bool renameMyPhotoFileWith(const ns::Dictionary& fileInfo);
  // Waits for the new folder and its entry; its id or nothing.
  static std::optional<std::string> creatNewFolderWithParentDocid_AndRequestPath(const std::string& libraryID,
                                                                                 const std::string& namePath);
  // One second later on the main queue: a row for the new folder in the
  // documents tab's list, when that shows the personal library's top level.
  static void reloadMyPhotoFolderWithDocid(const std::string& folderID);
  static void listTargetFolderWithDocid_completionHandler(const std::string& folderID,
                                                          std::function<void(bool ok)> completion);
  // The same listing into the engine's existPhotoArr, without a completion:
  // a failure changes nothing and shows nothing.
  static void listTargetFolderWithDocidNOSyn(const std::string& folderID);
  // The listing's pictures and videos become the engine's existPhotoArr.
  static void pickPhotoFrom(const std::optional<ns::Value>& listing);
};

// The step before album backup is switched on: enough free space, an
// account that is not frozen, an open personal library, and the backup
// folder "我的相册" directly under it, found or made (a file holding the name
// is renamed first). The folder's listing tells the backup engine which
// pictures and videos are already there. Class operations only; every
// completion runs exactly once, on the data store's request queue (offline:
// on the sending thread).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class PXDprepareForAutoSaveTool {
 public:
  static constexpr std::int64_t kNeededFreeSpace = 219715200;
  static constexpr const char* kAlbumFolderName = "我的相册";
  static constexpr const char* kRenamedFileName = "我的相册(2)";
  static constexpr double kListTimeout = 7;
  static constexpr double kNoticeDelay = 0.1;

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
  // The backup folder's document id, found or made; nothing on failure.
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

  // ---- the album backup's folder made again when the server reports it gone
  // (until the preparation's own road lands: PXDprepareForAutoSaveTool+PendingFolder.cpp)
  // Not frozen, the personal library there, the folder found or made: the
  // engine's uploadPathID becomes its id and the completion gets YES; else
  // the backup pauses and the completion gets NO.
  static void creatNewFolderCompletion(std::function<void(bool ok)> completion);
};

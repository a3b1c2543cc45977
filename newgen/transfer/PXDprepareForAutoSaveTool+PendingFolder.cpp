// The backup folder made again during a backup, built on the preparation's
// steps. The preparation's own road replaces this file.
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDprepareForAutoSaveTool.h"

// Three checks run as a chain, each started from the callback of the one before: the account, the
// library folder, then the album folder made inside it.
void PXDprepareForAutoSaveTool::creatNewFolderCompletion(std::function<void(bool ok)> completion) {
  // Shared by the three exits: the backup is paused before the caller hears false. An empty
  // completion is allowed.
  auto refuse = [completion] {
    PXDAutoSaveObjectUploader::shareManger()->autoSavePause();
    if (completion) completion(false);
  };
  isUserFrozenWithFlag_completionHandler(2, [completion, refuse](bool frozen) {
    if (frozen) return refuse();
    isMyDocumentFolderExistWithFlag_completionHandler(2, [completion, refuse](std::optional<std::string> libraryID) {
      if (!libraryID || libraryID->empty()) return refuse();
      CreatMyPhotoAlbumFolderWith_completionHandler(*libraryID, [completion, refuse](std::optional<std::string> docID) {
        if (!docID || docID->empty()) return refuse();
        PXDAutoSaveObjectUploader::shareManger()->setUploadPathID(*docID);
        // Saved after the new folder ID is set, so that the save can include it.
        PXDData::sharedInstance()->savePhotoInfoToFile();
        if (completion) completion(true);
      });
    });
  });
}

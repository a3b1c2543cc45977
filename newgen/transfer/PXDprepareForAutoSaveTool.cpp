/*
 * Binds the shared backup folder flows to this generation's requests, store, engine and answer
 * table. The public methods are mostly thin: they pass one process-wide host and their completion
 * to BackupFolderPreparation, which calls back through the host. Showing a new album folder is the
 * exception: the host calls back into the tool, which waits, finds the documents tab's list on the
 * main queue and inserts the row there.
 */
#include "newgen/transfer/PXDprepareForAutoSaveTool.h"

#include <memory>
#include <mutex>

#include "common/errors/ErrorMapping.h"
#include "common/transfer/BackupFolderPreparation.h"
#include "common/transfer/BackupFolderRequests.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/request/PXDBaseRequest.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/requests/entry/PXDCreateFolderRequest.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/entry/PXDRenameRequest.h"
#include "newgen/store/PXDData.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDDocumentListScreen.h"
#include "common/router/RouterObjects.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDTransferFolderScreen.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"

namespace {

// The new generation's requests, store and engine under the shared flows.
using PXDBackupFolderRequests =
    BackupFolderRequestHost<PXDData, PXDAutoSaveObjectUploader, PXDGetUserAccountMessageRequest, PXDGetInfoByPathRequest,
                            PXDCreateFolderRequest, PXDListRequest, PXDRenameRequest>;

// Adds to the shared template what its type arguments cannot supply: the answer table, the
// performer of error decisions and the way a new row is shown.
class PXDBackupFolderHost final : public PXDBackupFolderRequests {
  const TransferAnswers::Table& answerTable() const override { return PXDTransferAnswers::table(); }
  std::shared_ptr<ErrorDecisionPerformer> folderPerformer() const override { return PXDRequestTableCheck::performer(); }
  void showNewAlbumRow(const std::string& folderID) override {
    // Returns at once, since the row is inserted later on the main queue; the flow that made the
    // folder does not wait for it.
    PXDprepareForAutoSaveTool::reloadMyPhotoFolderWithDocid(folderID);
  }
};

// The flows finish through callbacks and take the host by reference, so it must outlive them; a
// function static does. It is shared by all calls, so state added to it would be shared by flows
// running at the same time.
BackupFolderHost& pxdFolderHost() {
  static PXDBackupFolderHost host;
  return host;
}

}  // namespace

void PXDprepareForAutoSaveTool::AlbumDocIDForPhotoAutoSaveCompletionHandler(Completion completionHandler) {
  BackupFolderPreparation::switchOn(pxdFolderHost(), std::move(completionHandler));
}

void PXDprepareForAutoSaveTool::isUserFrozenWithFlag_completionHandler(std::int64_t flag,
                                                                       std::function<void(bool frozen)> completion) {
  BackupFolderPreparation::isUserFrozen(pxdFolderHost(), flag, std::move(completion));
}

void PXDprepareForAutoSaveTool::isMyDocumentFolderExistWithFlag_completionHandler(
    std::int64_t flag, std::function<void(std::optional<std::string> docID)> completion) {
  BackupFolderPreparation::libraryID(pxdFolderHost(), flag, std::move(completion));
}

void PXDprepareForAutoSaveTool::CreatMyPhotoAlbumFolderWith_completionHandler(
    const std::string& libraryID, std::function<void(std::optional<std::string> docID)> completion) {
  BackupFolderPreparation::albumFolderID(pxdFolderHost(), libraryID, std::move(completion));
}

bool PXDprepareForAutoSaveTool::renameMyPhotoFileWith(const ns::Dictionary& fileInfo) {
  // Goes to the request template's static function, so the rename needs no host.
  return PXDBackupFolderRequests::renameHolder(fileInfo);
}

// Gives the ID as the return value instead of through a completion, unlike the folder methods
// above.
std::optional<std::string> PXDprepareForAutoSaveTool::creatNewFolderWithParentDocid_AndRequestPath(
    const std::string& libraryID, const std::string& namePath) {
  return BackupFolderPreparation::makeAlbumFolder(pxdFolderHost(), libraryID, namePath);
}

void PXDprepareForAutoSaveTool::reloadMyPhotoFolderWithDocid(const std::string& folderID) {
  // The block copies folderID, because the caller's reference may be gone when the delay ends. The
  // screen is looked up only then, so the row goes to the list that is on top at that moment.
  ns::dispatchAfter(kNewRowDelay, ns::DispatchQueue::main(), [folderID] {
    auto screen = documentsTabFolderScreen();
    auto list = std::dynamic_pointer_cast<PXDDocumentListScreen>(screen);
    // The list's parent record becomes the new row's parent. Without a list, or with a parent that
    // is not a DocRelation, nothing is inserted.
    auto library = list ? std::dynamic_pointer_cast<DocRelation>(list->parentDocRecord()) : nullptr;
    if (!library) return;
    // The row is made in the parent's own context, because Core Data does not allow relationships
    // between objects of different contexts.
    auto row = BackupFolderPreparation::insertAlbumFolderRow(library, library->managedObjectContext(), folderID);
    // Without a row there is nothing to show, so the screen is not told.
    if (!row) return;
    // The record comes first and the screen second: the router call gets the list and the finished
    // row together, in one dictionary.
    ModuleRouter::sharedInstance().Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController(
        ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen))},
                       {"DocRelation", routerRecordValue(row)}});
  });
}

void PXDprepareForAutoSaveTool::creatNewFolderCompletion(std::function<void(bool ok)> completion) {
  BackupFolderPreparation::recreate(pxdFolderHost(), std::move(completion));
}

// The ID is that of the album folder itself, not of the library folder that
// creatNewFolderWithParentDocid_AndRequestPath takes.
void PXDprepareForAutoSaveTool::listTargetFolderWithDocid_completionHandler(const std::string& folderID,
                                                                            std::function<void(bool ok)> completion) {
  BackupFolderPreparation::listAlbumFolder(pxdFolderHost(), folderID, std::move(completion));
}

// Takes a listing already fetched and passes it on unchecked, an absent one included; this method
// has no completion to report through.
void PXDprepareForAutoSaveTool::pickPhotoFrom(const std::optional<ns::Value>& listing) {
  BackupFolderPreparation::pickPhotoFrom(pxdFolderHost(), listing);
}

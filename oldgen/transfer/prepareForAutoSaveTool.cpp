#include "oldgen/transfer/prepareForAutoSaveTool.h"

#include "common/AppServices.h"
#include "common/model/FolderStructEntities.h"
#include "common/views/openSplitViewController.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/transfer/BackupFolderRequests.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "oldgen/request/KMBaseRequest.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "oldgen/requests/entries/KMCreateFolderRequest.h"
#include "oldgen/requests/entries/KMGetInfoByPathRequest.h"
#include "oldgen/requests/entries/KMListRequest.h"
#include "oldgen/requests/entries/KMRenameRequest.h"
#include "oldgen/screens/browser/yvCategorySearchViewController.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"

namespace {

// The old requests, store and engine under the shared flows.
using KMBackupFolderRequests =
    BackupFolderRequestHost<KMData, KMAutoSaveObjectUploader, KMGetUserAccountMessageRequest, KMGetInfoByPathRequest,
                            KMCreateFolderRequest, KMListRequest, KMRenameRequest>;

class KMBackupFolderHost final : public KMBackupFolderRequests {
  const TransferAnswers::Table& answerTable() const override { return KMTransferAnswers::table(); }
  std::shared_ptr<ErrorDecisionPerformer> folderPerformer() const override { return KMBaseRequest::performer(); }
  void showNewAlbumRow(const std::string& folderID) override {
    prepareForAutoSaveTool::reloadMyPhotoFolderWithDocid(folderID);
  }
};

BackupFolderHost& kmFolderHost() {
  static KMBackupFolderHost host;
  return host;
}

}  // namespace

std::shared_ptr<yvCategoryTableViewController> kmDocumentsTabList() {
  auto services = AppServices::current();
  auto split = std::dynamic_pointer_cast<openSplitViewController>(services ? services->main() : nullptr);
  if (!split || split->viewControllers().empty()) return nullptr;
  auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(split->viewControllers().front());
  const auto children = tabs ? tabs->viewControllers() : std::vector<std::shared_ptr<ui::ViewController>>{};
  auto documents = children.empty() ? nullptr : std::dynamic_pointer_cast<ui::NavigationController>(children.front());
  const auto stack = documents ? documents->viewControllers() : std::vector<std::shared_ptr<ui::ViewController>>{};
  if (stack.empty()) return nullptr;
  if (std::dynamic_pointer_cast<yvCategorySearchViewController>(stack.back()))
    return stack.size() >= 2 ? std::dynamic_pointer_cast<yvCategoryTableViewController>(stack[stack.size() - 2])
                             : nullptr;
  return std::dynamic_pointer_cast<yvCategoryTableViewController>(stack.back());
}


void prepareForAutoSaveTool::AlbumDocIDForPhotoAutoSaveCompletionHandler(
    BackupFolderPreparation::Completion completionHandler) {
  BackupFolderPreparation::switchOn(kmFolderHost(), std::move(completionHandler));
}

void prepareForAutoSaveTool::creatNewFolderCompletion(std::function<void(bool ok)> completion) {
  BackupFolderPreparation::recreate(kmFolderHost(), std::move(completion));
}

void prepareForAutoSaveTool::isUserFrozenWithFlag_completionHandler(std::int64_t flag,
                                                                    std::function<void(bool frozen)> completion) {
  BackupFolderPreparation::isUserFrozen(kmFolderHost(), flag, std::move(completion));
}

void prepareForAutoSaveTool::isMyDocumentFolderExistWithFlag_completionHandler(
    std::int64_t flag, std::function<void(std::optional<std::string> docID)> completion) {
  BackupFolderPreparation::libraryID(kmFolderHost(), flag, std::move(completion));
}

void prepareForAutoSaveTool::CreatMyPhotoAlbumFolderWith_completionHandler(
    const std::string& libraryID, std::function<void(std::optional<std::string> docID)> completion) {
  BackupFolderPreparation::albumFolderID(kmFolderHost(), libraryID, std::move(completion));
}

bool prepareForAutoSaveTool::renameMyPhotoFileWith(const ns::Dictionary& fileInfo) {
  return KMBackupFolderRequests::renameHolder(fileInfo);
}

std::optional<std::string> prepareForAutoSaveTool::creatNewFolderWithParentDocid_AndRequestPath(
    const std::string& libraryID, const std::string& namePath) {
  return BackupFolderPreparation::makeAlbumFolder(kmFolderHost(), libraryID, namePath);
}

void prepareForAutoSaveTool::listTargetFolderWithDocid_completionHandler(const std::string& folderID,
                                                                         std::function<void(bool ok)> completion) {
  BackupFolderPreparation::listAlbumFolder(kmFolderHost(), folderID, std::move(completion));
}

void prepareForAutoSaveTool::listTargetFolderWithDocidNOSyn(const std::string& folderID) {
  KMBackupFolderRequests::listAlbumWith(
      KMTransferAnswers::table().row(TransferAnswers::kAlbumFolderListing), folderID, false,
      [](const BackupFolderPreparation::ListingAnswer& listing, bool) {
        // Only a listing that came with a body changes what the engine found.
        if (listing.ok && listing.body) BackupFolderPreparation::pickPhotoFrom(kmFolderHost(), listing.body);
      });
}

void prepareForAutoSaveTool::pickPhotoFrom(const std::optional<ns::Value>& listing) {
  BackupFolderPreparation::pickPhotoFrom(kmFolderHost(), listing);
}

void prepareForAutoSaveTool::reloadMyPhotoFolderWithDocid(const std::string& folderID) {
  ns::dispatchAfter(BackupFolderPreparation::kNewRowDelay, ns::DispatchQueue::main(), [folderID] {
    auto list = kmDocumentsTabList();
    auto library = list ? list->parentDoc() : nullptr;
    if (!library) return;
    auto row = BackupFolderPreparation::insertAlbumFolderRow(
        library, KMData::sharedInstance()->coreDataOperator()->managedObjectContext(), folderID);
    if (row) list->addOneCellRowWithDocRelation(row);
  });
}

// The end of an upload: the three blocking steps after the last part, the
// record finished, its files removed, its folder told, the next upload.
#include <memory>

#include "common/model/FolderStructEntities.h"
#include "common/screens/ShareInUploadScreen.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDDocumentListScreen.h"
#include "common/router/RouterObjects.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadSequence.h"
#include "common/transfer/UploadSteps.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "newgen/transfer/PXDTransferFolderScreen.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/ViewController.h"

namespace {

std::shared_ptr<cd::ManagedObjectContext> completionTreeContext() {
  auto operatorOfTree = PXDData::sharedInstance()->coreDataOperator();
  return operatorOfTree ? operatorOfTree->managedObjectContext() : nullptr;
}

// How the finished file reaches the folder screens, as the screen shown
// now tells (the screen in `shown`).
UploadControl::FolderUpdate folderUpdateOf(const DocUpload& docUpload, std::shared_ptr<ui::ViewController>* shown) {
  auto screen = transferFolderScreen();
  auto list = std::dynamic_pointer_cast<PXDDocumentListScreen>(screen);
  std::optional<UploadControl::FolderCandidate> candidate;
  if (list) candidate = UploadControl::FolderCandidate{list->isNotRefresh(), list->parentDocID()};
  if (shown) *shown = screen;
  return UploadControl::folderUpdateFor(docUpload.parentDocID(), docUpload.docID(), candidate);
}

}  // namespace

std::optional<ns::Dictionary> PXDFileObjectUploader::partsUploadComplete() { return UploadSequence::complete(*this); }

std::optional<RequestOutcome> PXDFileObjectUploader::askEndedFile(const std::string& docid) {
  return PXDData::lookUpUploadedFile(docid);
}

void PXDFileObjectUploader::showFinishedUpload(const std::shared_ptr<DocUpload>& record) {
  auto self = shared_from_this();
  auto main = ns::DispatchQueue::main();
  main->async([self, record] { self->uploadFileListIfNeeded(record); });
  main->after(UploadControl::kNextUploadDelay, [] {
    if (auto queue = ModuleRouter::sharedInstance().PXDTransfer_GetUpQueue())
      queue->async([] { PXDData::getIsUploadingAndStartUpload(); });
  });
}

void PXDFileObjectUploader::enterFinishedFile(const std::shared_ptr<DocUpload>& docUpload) {
  // The tree's context runs its changes on the main queue, where the screen
  // is read as the lists' step would read it a moment later.
  auto context = completionTreeContext();
  if (!docUpload || !docUpload->docID() || !context || !ns::isMainThread()) return;
  if (folderUpdateOf(*docUpload, nullptr) != UploadControl::FolderUpdate::QueueRefresh) return;
  finishedEntry_.decided(
      docUpload, PXDData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(docUpload, nullptr) != nullptr);
}

void PXDFileObjectUploader::uploadFileListIfNeeded(const std::shared_ptr<DocUpload>& docUpload) {
  if (!docUpload) return;
  if (const auto made = finishedEntry_.take(docUpload)) {
    // Entered in the finishing save: only the folder's mark is left.
    if (*made && docUpload->parentDocID()) markTransferFolderForRefresh(*docUpload->parentDocID());
    return;
  }
  std::shared_ptr<ui::ViewController> screen;
  switch (folderUpdateOf(*docUpload, &screen)) {
    case UploadControl::FolderUpdate::Nothing:
      break;
    case UploadControl::FolderUpdate::AddRow:
      ModuleRouter::sharedInstance().Action_AddOneCellRowForUploadedFile_PXDCategoryTableViewController(
          ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen))},
                         {"DocUpload", routerRecordValue(docUpload)}});
      break;
    case UploadControl::FolderUpdate::QueueRefresh:
      addRefreshFolderArrWithDocUpload(docUpload);
      break;
  }
}

void PXDFileObjectUploader::addRefreshFolderArrWithDocUpload(const std::shared_ptr<DocUpload>& docUpload) {
  if (!docUpload || !docUpload->docID()) return;
  auto context = completionTreeContext();
  if (!context) return;
  context->performBlock([docUpload, context] {
    auto relation = PXDData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(docUpload, nullptr);
    // Saved at once, as the finished state is: a kill before the next save
    // must not lose the file's entry in the tree.
    if (relation) context->save();
    auto folderID = docUpload->parentDocID();
    if (relation && folderID) markTransferFolderForRefresh(*folderID);
  });
}

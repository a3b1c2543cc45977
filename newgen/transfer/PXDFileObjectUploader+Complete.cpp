// The end of an upload: the three blocking steps after the last part, the
// record finished, its files removed, its folder told, the next upload.
#include <memory>

#include "common/ShareInUploadScreen.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDDocumentListScreen.h"
#include "common/router/RouterObjects.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/UploadControl.h"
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

// A request object of the completion: a pause cancels it with the others.
std::shared_ptr<PXDUploadRequest> completionRequest(const std::shared_ptr<PXDFileObjectUploader>& uploader) {
  auto request = PXDUploadRequest::initWithBody(std::nullopt);
  request->setUploadDelegate(uploader);
  auto store = PXDData::sharedInstance();
  ns::Array live = store->uploadRequestArr();
  live.emplace_back(std::static_pointer_cast<ns::Object>(request));
  store->setUploadRequestArr(std::move(live));
  return request;
}

// The record whose parts were sent is still the one in flight, uploading.
bool isCompletingRecord(const std::shared_ptr<DocUpload>& record) {
  if (!record || record->status() != statusValue(DocUploadStatus::Uploading)) return false;
  const ns::Array noted = PXDData::sharedInstance()->uploadTimesInfoArr();
  if (noted.size() < 2 || !noted[1].isString()) return false;
  return record->fileUrl() == noted[1].string();
}

}  // namespace

std::optional<ns::Dictionary> PXDFileObjectUploader::partsUploadComplete() {
  auto self = shared_from_this();
  auto store = PXDData::sharedInstance();
  auto record = std::dynamic_pointer_cast<DocUpload>(store->currentDocUpload());
  if (!isCompletingRecord(record)) return std::nullopt;

  if (auto list = uploadProgressDelegate())
    list->uploadProgressUpdated_totalUploaded_totalExpected(store->uploadProgress(), store->uploadedLength(),
                                                            record->dataSize().value_or(0));

  const ns::Dictionary completeBody = UploadSteps::completeUploadBody(
      record->docID().value_or(""), record->rev().value_or(""), record->uploadid().value_or(""),
      UploadSteps::partinfo(store->partsMessageDic().value_or(ns::Dictionary{})), store->sIpAddress().value_or(""),
      store->sUseHttps());
  auto completeRequest = completionRequest(self);
  const ns::Data answer = completeRequest->sendPartCompleteRequest_withRequest(completeBody, completeRequest);
  if (answer.empty()) return std::nullopt;

  // An answer of another form goes no further.
  const auto split = UploadSteps::splitCompletionAnswer(answer);
  if (!split) return std::nullopt;
  const ns::Value authrequest = split->object.get("authrequest");
  if (!authrequest.isArray()) return std::nullopt;
  const ns::Date uploadDate = UploadControl::uploadDateOfStorageRequest(authrequest).value_or(ns::Date::date());

  if (!store->sFlagIsLogin()) return std::nullopt;
  auto storageRequest = completionRequest(self);
  // Its answer is not read: the storage may have joined the parts even when
  // its answer got lost, so the file service decides at the confirmation.
  storageRequest->sendPartsFinishRequest_bodyData_withRequest(split->object, split->body, storageRequest);

  const ns::Dictionary endBody = UploadSteps::endUploadBody(record->docID().value_or(""), record->rev().value_or(""));
  if (!store->sFlagIsLogin()) return std::nullopt;
  auto endRequest = completionRequest(self);
  auto ended = endRequest->sendFinishedRequest_withRequest(endBody, endRequest);
  if (!ended) return std::nullopt;

  // Saved at once: a kill before the next save must not upload the file again.
  if (auto context = completionTreeContext()) {
    context->performBlockAndWait([&] {
      record->setStatus(statusValue(DocUploadStatus::Finished));
      auto current = std::dynamic_pointer_cast<DocUpload>(store->currentDocUpload());
      if (current && current->docID() == record->docID()) current->setStatus(statusValue(DocUploadStatus::Finished));
      record->setUploadDate(uploadDate);
      context->save();
    });
  }

  UploadControl::removeFinishedUploadFiles(store->tempUpaloadUrl(), store->imageTempUpaloadUrl(), record->fileUrl(),
                                           ShareInUploadScreen::appGroupName(store->OEMConfig()));

  auto main = ns::DispatchQueue::main();
  main->async([self, record] { self->uploadFileListIfNeeded(record); });
  main->after(UploadControl::kNextUploadDelay, [] {
    if (auto queue = ModuleRouter::sharedInstance().PXDTransfer_GetUpQueue())
      queue->async([] { PXDData::getIsUploadingAndStartUpload(); });
  });
  return ended;
}

void PXDFileObjectUploader::uploadFileListIfNeeded(const std::shared_ptr<DocUpload>& docUpload) {
  if (!docUpload) return;
  auto screen = transferFolderScreen();
  auto list = std::dynamic_pointer_cast<PXDDocumentListScreen>(screen);
  std::optional<UploadControl::FolderCandidate> candidate;
  if (list) candidate = UploadControl::FolderCandidate{list->isNotRefresh(), list->parentDocID()};
  switch (UploadControl::folderUpdateFor(docUpload->parentDocID(), docUpload->docID(), candidate)) {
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

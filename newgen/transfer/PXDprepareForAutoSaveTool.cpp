#include "newgen/transfer/PXDprepareForAutoSaveTool.h"

#include <memory>
#include <mutex>

#include "common/errors/ErrorMapping.h"
#include "common/transfer/BackupFolderPreparation.h"
#include "newgen/request/PXDBaseRequest.h"
#include "common/request/AnswerReading.h"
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
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"

namespace {

// The new generation's requests, store and engine under the shared flows.
class PXDBackupFolderHost final : public BackupFolderHost {
 public:
  static PXDBackupFolderHost& shared() {
    static PXDBackupFolderHost host;
    return host;
  }
  DataStoreCore& folderStore() const override { return *PXDData::sharedInstance(); }
  std::shared_ptr<ErrorDecisionPerformer> folderPerformer() const override { return PXDRequestTableCheck::performer(); }
  std::optional<std::string> fileTypeOf(const std::string& name) const override {
    return PXDData::getFileTypeFromName(name);
  }

  void askUserRecord(std::function<void(std::optional<ns::Value>)> completion) override {
    auto request = PXDGetUserAccountMessageRequest::init();
    request->setRequestFlag(std::string("userMessage"));
    request->sendAsyncRequestWithCompletion(
        [completion](std::optional<ns::Value> record) { completion(std::move(record)); });
  }
  void lookUpLibrary(const std::string& namePath, std::function<void(std::optional<ns::Value>)> completion) override {
    auto request = PXDGetInfoByPathRequest::initWithNamePath(namePath);
    request->setNotCheckError(true);
    request->sendAsyncRequestWithCompletion(
        [completion](std::optional<ns::Value> answer, std::optional<ns::Value>) { completion(std::move(answer)); });
  }
  void lookUpAlbum(const std::string& namePath,
                   std::function<void(std::optional<ns::Value>, long)> completion) override {
    auto request = PXDGetInfoByPathRequest::initWithNamePath(namePath);
    request->setNotCheckError(true);
    // Read here rather than through the lookup's own result, which gives
    // "missing" and "no answer" alike.
    ns::URLRequest built = request->sendRequestNativeAsync();
    built.setTimeoutInterval(PXDGetInfoByPathRequest::kSendTimeout);
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, std::nullopt, std::nullopt,
        [request, completion](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          const PXDRequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
          completion(RequestAnswer::parse(outcome.data), outcome.statusCode());
        });
  }
  bool renameAlbumHolder(const ns::Dictionary& fileInfo) override {
    return PXDprepareForAutoSaveTool::renameMyPhotoFileWith(fileInfo);
  }
  std::optional<ns::Value> createAlbum(const std::string& libraryID, const std::string& namePath) override {
    auto request = PXDCreateFolderRequest::initWithGNS_folderName(libraryID, PXDprepareForAutoSaveTool::kAlbumFolderName);
    auto built = request->sendRequestNativeSync();
    if (!built) return std::nullopt;
    PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
    if (!outcome.isSuccess()) {
      request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
      return std::nullopt;
    }
    request->afterSend(ns::Value());
    auto lookup = PXDGetInfoByPathRequest::initWithNamePath(namePath);
    lookup->setNotCheckError(true);
    return lookup->sendRequestNativeSyncResult();
  }
  void showNewAlbumRow(const std::string& folderID) override {
    PXDprepareForAutoSaveTool::reloadMyPhotoFolderWithDocid(folderID);
  }
  void listAlbum(const std::string& folderID,
                 std::function<void(bool, std::optional<ns::Value>)> completion) override {
    auto request = PXDListRequest::initWithGNS(folderID);
    auto built = request->sendRequestNativeSync();
    if (!built) return completion(false, std::nullopt);
    built->setTimeoutInterval(PXDprepareForAutoSaveTool::kListTimeout);
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::string("OpenCategory"), std::nullopt,
        [request, completion](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          if (PXDRequestOutcome{data, response, error}.isSuccess()) {
            std::optional<ns::Value> listing;
            if (data && !data->empty())
              listing = ns::JSONSerialization::JSONObjectWithData_options_error(
                  std::span<const std::uint8_t>(data->data(), data->size()));
            return completion(true, std::move(listing));
          }
          completion(false, std::nullopt);
          request->checkDataException_withResponse_withError(data, response, error);
        });
  }

  void setAlbumFolderDic(const ns::Dictionary& entry) override {
    PXDAutoSaveObjectUploader::shareManger()->setFolderDic(entry);
  }
  void setExistPhotoArr(ns::Array found) override {
    PXDAutoSaveObjectUploader::shareManger()->setExistPhotoArr(std::move(found));
  }
  void pauseBackup() override { PXDAutoSaveObjectUploader::shareManger()->autoSavePause(); }
  void useAlbumFolder(const std::string& folderID) override {
    PXDAutoSaveObjectUploader::shareManger()->setUploadPathID(folderID);
    PXDData::sharedInstance()->savePhotoInfoToFile();
  }
};

BackupFolderHost& pxdFolderHost() { return PXDBackupFolderHost::shared(); }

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
  auto request = PXDRenameRequest::initWithGNS_changeToName_ondup(
      fileInfo.get("docid").isString() ? fileInfo.get("docid").stringValue() : std::string(), kRenamedFileName, "2");
  request->setOldName(kAlbumFolderName);
  auto built = request->getURLRequest();
  if (!built) return false;
  PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
  // The entry is a file (the lookup said so): the examination needs no record of it.
  return request
      ->sendSynchronousRequest_rename_data_error_response_relation(*built, outcome.data, outcome.error, outcome.response,
                                                                   nullptr)
      .renamed;
}

std::optional<std::string> PXDprepareForAutoSaveTool::creatNewFolderWithParentDocid_AndRequestPath(
    const std::string& libraryID, const std::string& namePath) {
  return BackupFolderPreparation::makeAlbumFolder(pxdFolderHost(), libraryID, namePath);
}

void PXDprepareForAutoSaveTool::reloadMyPhotoFolderWithDocid(const std::string& folderID) {
  ns::dispatchAfter(kNewRowDelay, ns::DispatchQueue::main(), [folderID] {
    auto screen = documentsTabFolderScreen();
    auto list = std::dynamic_pointer_cast<PXDDocumentListScreen>(screen);
    auto library = list ? std::dynamic_pointer_cast<DocRelation>(list->parentDocRecord()) : nullptr;
    if (!library) return;
    // Only the personal library's top level shows the folder.
    auto root = library->parent();
    auto detail = library->docDetail();
    auto rootDetail = detail ? detail->rootFolderDetail() : nullptr;
    if (!root || root->docID() != std::optional<std::string>("/") || !rootDetail ||
        rootDetail->docType() != std::optional<std::int64_t>(1))
      return;
    auto context = library->managedObjectContext();
    if (!context) return;
    std::shared_ptr<DocRelation> row;
    context->performBlockAndWait([&] {
      row = std::dynamic_pointer_cast<DocRelation>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocRelation::kEntityName, context));
      auto rowDetail = std::dynamic_pointer_cast<DocDetail>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocDetail::kEntityName, context));
      if (!row || !rowDetail) return;
      const ns::Date now = ns::Date::date();
      row->setDocID(folderID);
      rowDetail->setDocName(std::string(kAlbumFolderName));
      rowDetail->setDataSize(-1);
      rowDetail->setClient_mtime(now);
      rowDetail->setModified(now);
      row->setDocDetail(rowDetail);
      row->setParent(library);
    });
    if (!row) return;
    ModuleRouter::sharedInstance().Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController(
        ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen))},
                       {"DocRelation", routerRecordValue(row)}});
  });
}

void PXDprepareForAutoSaveTool::creatNewFolderCompletion(std::function<void(bool ok)> completion) {
  BackupFolderPreparation::recreate(pxdFolderHost(), std::move(completion));
}

void PXDprepareForAutoSaveTool::listTargetFolderWithDocid_completionHandler(const std::string& folderID,
                                                                            std::function<void(bool ok)> completion) {
  BackupFolderPreparation::listAlbumFolder(pxdFolderHost(), folderID, std::move(completion));
}

void PXDprepareForAutoSaveTool::pickPhotoFrom(const std::optional<ns::Value>& listing) {
  BackupFolderPreparation::pickPhotoFrom(pxdFolderHost(), listing);
}

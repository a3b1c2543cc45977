#include "oldgen/transfer/prepareForAutoSaveTool.h"

#include <span>

#include "common/AppServices.h"
#include "common/model/FolderStructEntities.h"
#include "common/openSplitViewController.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/request/AnswerReading.h"
#include "common/request/PathLookupCalls.h"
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
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"

namespace {

// The old requests, store and engine under the shared flows.
class KMBackupFolderHost final : public BackupFolderHost {
 public:
  static KMBackupFolderHost& shared() {
    static KMBackupFolderHost host;
    return host;
  }
  DataStoreCore& folderStore() const override { return *KMData::sharedInstance(); }
  std::shared_ptr<ErrorDecisionPerformer> folderPerformer() const override { return KMBaseRequest::performer(); }
  std::optional<std::string> fileTypeOf(const std::string& name) const override {
    return KMData::getFileTypeFromName(name);
  }

  void askUserRecord(std::function<void(std::optional<ns::Value>)> completion) override {
    auto request = KMGetUserAccountMessageRequest::init();
    request->setRequestFlag(std::string("userMessage"));
    request->sendAsyncRequestWithCompletion(
        [completion](std::optional<ns::Value> record) { completion(std::move(record)); });
  }
  void lookUpLibrary(const std::string& namePath, std::function<void(std::optional<ns::Value>)> completion) override {
    auto request = KMGetInfoByPathRequest::initWithNamePath(namePath);
    request->setNotCheckError(true);
    request->sendAsyncRequestWithCompletion(
        [completion](std::optional<ns::Value> answer, std::optional<ns::Value>) { completion(std::move(answer)); });
  }
  void lookUpAlbum(const std::string& namePath,
                   std::function<void(std::optional<ns::Value>, long)> completion) override {
    auto request = KMGetInfoByPathRequest::initWithNamePath(namePath);
    request->setNotCheckError(true);
    // Read here rather than through the lookup's own result, which gives
    // "missing" and "no answer" alike.
    ns::URLRequest built = request->sendRequestNativeAsync();
    built.setTimeoutInterval(PathLookupCalls::kSendTimeout);
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, std::nullopt, std::nullopt,
        [request, completion](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          const RequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
          completion(RequestAnswer::parse(outcome.data), outcome.statusCode());
        });
  }
  bool renameAlbumHolder(const ns::Dictionary& fileInfo) override {
    return prepareForAutoSaveTool::renameMyPhotoFileWith(fileInfo);
  }
  std::optional<ns::Value> createAlbum(const std::string& libraryID, const std::string& namePath) override {
    auto request = KMCreateFolderRequest::initWithGNS_folderName(libraryID, prepareForAutoSaveTool::kAlbumFolderName);
    auto built = request->sendRequestNativeSync();
    if (!built) return std::nullopt;
    RequestOutcome outcome = request->sendRequestAndWait(*built);
    if (!outcome.isSuccess()) {
      request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
      return std::nullopt;
    }
    request->afterSend(ns::Value());
    auto lookup = KMGetInfoByPathRequest::initWithNamePath(namePath);
    lookup->setNotCheckError(true);
    return lookup->sendRequestNativeSyncResult();
  }
  void showNewAlbumRow(const std::string& folderID) override {
    prepareForAutoSaveTool::reloadMyPhotoFolderWithDocid(folderID);
  }
  void listAlbum(const std::string& folderID,
                 std::function<void(bool, std::optional<ns::Value>)> completion) override {
    listOldAlbum(folderID, true, std::move(completion));
  }
  // mapFailure: a failed listing goes through the listing's error mapping.
  static void listOldAlbum(const std::string& folderID, bool mapFailure,
                           std::function<void(bool, std::optional<ns::Value>)> completion) {
    auto request = KMListRequest::initWithGNS(folderID);
    auto built = request->sendRequestNativeSync();
    if (!built) return completion(false, std::nullopt);
    built->setTimeoutInterval(prepareForAutoSaveTool::kListTimeout);
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::string("OpenCategory"), std::nullopt,
        [request, mapFailure, completion](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                          ns::ErrorPtr error) {
          if (RequestOutcome{data, response, error}.isSuccess()) {
            std::optional<ns::Value> listing;
            if (data && !data->empty())
              listing = ns::JSONSerialization::JSONObjectWithData_options_error(
                  std::span<const std::uint8_t>(data->data(), data->size()));
            return completion(true, std::move(listing));
          }
          completion(false, std::nullopt);
          if (mapFailure) request->checkDataException_withResponse_withError(data, response, error);
        });
  }

  void setAlbumFolderDic(const ns::Dictionary& entry) override {
    KMAutoSaveObjectUploader::shareManger()->setFolderDic(entry);
  }
  void setExistPhotoArr(ns::Array found) override {
    KMAutoSaveObjectUploader::shareManger()->setExistPhotoArr(std::move(found));
  }
  void pauseBackup() override { KMAutoSaveObjectUploader::shareManger()->autoSavePause(); }
  void useAlbumFolder(const std::string& folderID) override {
    KMAutoSaveObjectUploader::shareManger()->setUploadPathID(folderID);
    KMData::sharedInstance()->savePhotoInfoToFile();
  }
};

BackupFolderHost& kmFolderHost() { return KMBackupFolderHost::shared(); }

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
  const ns::Value& docid = fileInfo.get("docid");
  auto request = KMRenameRequest::initWithGNS_changeToName_ondup(docid.isString() ? docid.stringValue() : std::string(),
                                                                 kRenamedFileName, "2");
  request->setOldName(kAlbumFolderName);
  auto built = request->getURLRequest();
  if (!built) return false;
  RequestOutcome outcome = request->sendRequestAndWait(*built);
  // The entry is a file (the lookup said so): the examination needs no record of it.
  return request
      ->sendSynchronousRequest_rename_data_error_response_relation(*built, outcome.data, outcome.error, outcome.response,
                                                                   nullptr)
      .renamed;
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
  KMBackupFolderHost::listOldAlbum(folderID, false, [](bool ok, std::optional<ns::Value> listing) {
    if (ok) BackupFolderPreparation::pickPhotoFrom(kmFolderHost(), listing);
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
    // Only the personal library's top level shows the folder.
    auto root = library->parent();
    auto detail = library->docDetail();
    auto rootDetail = detail ? detail->rootFolderDetail() : nullptr;
    if (!root || root->docID() != std::optional<std::string>("/") || !rootDetail ||
        rootDetail->docType() != std::optional<std::int64_t>(1))
      return;
    auto context = KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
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
    if (row) list->addOneCellRowWithDocRelation(row);
  });
}

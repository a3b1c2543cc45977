/*
 * Joins the shared backup engine to the old asset library, KMPhotoAutoUploadRequest, KMData and
 * the transfer screens. A scan collects a group's assets and hands them to scanLibrary. Later a
 * record's asset is looked up again by URL, and its representation is kept for the size and part
 * methods. The library and the representation are the state shared between threads, both under
 * libraryMutex_. The representation has to be set before a part is cut, because the part methods
 * read it and ignore the record they are given.
 */
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/transfer/AlbumBackupScan.h"
#include "common/transfer/UploadParts.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "oldgen/transfer/KMPhotoAutoUploadRequest.h"
#include "oldgen/transfer/prepareForAutoSaveTool.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "common/views/MyDefineProgressView.h"

namespace {

// Compared with the tab bar's selected index, which counts from zero, so 2 is the third tab.
constexpr std::int64_t kOldTransfersTab = 2;

// May be null. The header methods below test for that, so a status change without an upload
// controller is dropped quietly.
std::shared_ptr<UploadViewController> oldBackupHeader() {
  return TransferViewController::sharedManager()->uploadController();
}

}  // namespace

std::shared_ptr<KMAutoSaveObjectUploader> KMAutoSaveObjectUploader::shareManger() {
  static ns::SharedInstance<KMAutoSaveObjectUploader> instance;
  // The engine must be owned by a shared_ptr, because the scan takes weak_from_this and the asset
  // lookup takes shared_from_this.
  return instance.get([] { return std::make_shared<KMAutoSaveObjectUploader>(); });
}

void KMAutoSaveObjectUploader::changeRecordAndSave(const std::function<void()>& change) { shareManger()->changeAndSave(change); }

std::shared_ptr<ph::AssetRepresentation> KMAutoSaveObjectUploader::representation() const {
  // The pointer is copied under the lock, so a caller's representation stays alive even when
  // another thread sets the next one.
  std::lock_guard lock(libraryMutex_);
  return representation_;
}
void KMAutoSaveObjectUploader::setRepresentation(std::shared_ptr<ph::AssetRepresentation> representation) {
  std::lock_guard lock(libraryMutex_);
  representation_ = std::move(representation);
}
std::shared_ptr<ph::AssetsLibrary> KMAutoSaveObjectUploader::assetLibrary() const {
  std::lock_guard lock(libraryMutex_);
  return assetLibrary_;
}

// ---------------------------------------------------------------- the scan

void KMAutoSaveObjectUploader::checkAlbumForStartBackupType(const std::string& type) {
  auto store = KMData::sharedInstance();
  // One switch being on is enough to go on. The choice between photos and videos isn't made here;
  // the type is just passed to the scan.
  if (!store->isAutoSavePhotoOpen() && !store->isAutoSaveVideoOpen()) return;
  auto library = ph::AssetsLibrary::init();
  {
    // The lock covers the assignment alone. The enumeration runs on the local pointer, so a
    // callback that takes this non-recursive mutex can't deadlock. The member keeps the library
    // alive after this method returns, which its assets depend on.
    std::lock_guard lock(libraryMutex_);
    assetLibrary_ = library;
  }
  // Weak, so a pending enumeration doesn't keep the engine alive; if the engine is gone at the end
  // of the group, the collected assets are dropped.
  std::weak_ptr<KMAutoSaveObjectUploader> weak = weak_from_this();
  library->enumerateGroupsWithTypes_usingBlock_failureBlock(
      ph::group_type::savedPhotos,
      [weak, type](ph::AssetsGroupPtr group, bool*) {
        // The library closes its list of groups with a null group, and a group closes its assets
        // with a null asset. The first is skipped, the second starts the scan.
        if (!group) return;
        // A fresh list for the group, kept alive by the block's capture. Three assets make four
        // calls: three add to the list, and the fourth, with null, moves the list of three into
        // the reader. Scanning at an earlier call would see a partial album.
        auto collected = std::make_shared<std::vector<ph::Asset>>();
        group->enumerateAssetsUsingBlock([weak, type, collected](ph::LibraryAssetPtr asset, std::size_t, bool*) {
          if (asset) {
            collected->push_back(asset->asset());
            return;
          }
          ns::Log("添加完成。");
          if (auto self = weak.lock())
            self->scanLibrary(type, AlbumBackupScan::readerOf(std::move(*collected)));
        });
      },
      [](ns::ErrorPtr) { ns::Log("访问失败"); });
}

ph::Asset KMAutoSaveObjectUploader::assetAsRecorded(const ph::Asset& asset) const {
  // The record finds its asset again by the library's URL.
  ph::Asset recorded = asset;
  recorded.localIdentifier = ph::AssetsLibrary::assetURLOf(asset);
  // Read from the untouched argument, because the copy already carries the URL in place of its own
  // identifier.
  recorded.fileName = ph::AssetRepresentation(asset).filename();
  return recorded;
}

// ---------------------------------------------------------------- one asset

void KMAutoSaveObjectUploader::getAssetRepresentationWith(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  // A record that isRoadOf turns down changes nothing, so the request list and the library in use
  // for another asset stay as they are. Past this test, the requests listed so far are dropped
  // before the new asset begins.
  if (!isRoadOf(record)) return;
  setAutoUploadRequestArr({});
  auto library = ph::AssetsLibrary::init();
  {
    std::lock_guard lock(libraryMutex_);
    assetLibrary_ = library;
  }
  // A strong pointer, unlike the scan's weak one: the engine stays alive until the library has
  // answered.
  auto self = shared_from_this();
  // The road is noted before the asynchronous lookup and tested in both blocks. If the lookup
  // began on road 7 and the engine has since moved to road 8, the late answer is dropped; without
  // the test it could fail a record or stop the road that belongs to newer work.
  const std::uint64_t road = this->road();
  library->assetForURL_resultBlock_failureBlock(
      record->fileUrl().value_or(""),
      [self, record, road](ph::LibraryAssetPtr asset) {
        if (!self->isRoad(road)) return;
        // The library reports a missing asset by calling this block with null, not through the
        // failure block, so that case has to be caught here.
        auto representation = asset ? asset->defaultRepresentation() : nullptr;
        if (!representation || !representation->url()) {
          // The asset is gone: the record fails and the next one is taken.
          self->failBackupAsset(record, road);
          return;
        }
        // Setting the representation is passed along as a step for startAssetLater to run, so it
        // isn't replaced from within the library's callback.
        self->startAssetLater(record, road, [self, representation] { self->setRepresentation(representation); });
      },
      [self, road](ns::ErrorPtr error) {
        if (!self->isRoad(road)) return;
        // The record keeps its state; the next start, scan or network
        // change takes it again.
        self->stopRoad();
        // The error may be null, and the alert then has an empty message. It has no delegate, so
        // either button just closes it.
        auto alert = ui::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            std::nullopt, error ? error->localizedDescription() : std::string(), {}, std::string("取消"), {"确定"});
        alert->show();
      });
}

void KMAutoSaveObjectUploader::startUploadWith_andRepresentation(
    const std::shared_ptr<DocPhotoAutoUpload>& record, const std::shared_ptr<ph::AssetRepresentation>& representation) {
  // Set first, because the upload's size and part methods read the stored representation.
  setRepresentation(representation);
  startUploadWith(record);
}

std::string KMAutoSaveObjectUploader::partFolder() const {
  return KMUserPathManager::getFileUploadTempURLWithForceCreate(true).path();
}

std::int64_t KMAutoSaveObjectUploader::assetSizeOf(const DocPhotoAutoUpload& record) const {
  // The representation as it is now, not the size the scan saw.
  auto current = representation();
  // Without a representation the recorded size is used, and 0 if the record has none. For a record
  // of 5000 bytes whose asset now has 4200, the result is 4200, so the parts are counted over the
  // bytes that can really be read.
  return current ? current->size() : record.dataSize().value_or(0);
}

bool KMAutoSaveObjectUploader::cutAssetPart(const DocPhotoAutoUpload&, std::uint64_t index, std::uint64_t total,
                                            std::int64_t size, std::int64_t partSize, const std::string& partFile,
                                            ns::ErrorPtr* error, std::optional<ns::FileVersion>* version) {
  // One pointer serves the whole cut, so a representation set meanwhile can't mix two assets in
  // one part. Without a representation the result is false, and the error and version stay as the
  // caller left them.
  auto current = representation();
  return current &&
         UploadParts::cutPartOfRepresentation(*current, index, total, size, partSize, partFile, error, version);
}

// The asset's file where the library keeps it on the device: its parts go
// from there, and only an asset without one is cut into the part file.
std::optional<std::string> KMAutoSaveObjectUploader::assetPartSource(const DocPhotoAutoUpload&) const {
  auto current = representation();
  return current ? current->fileOnDevice() : std::nullopt;
}

// ---------------------------------------------------------------- the steps

std::optional<ns::Dictionary> KMAutoSaveObjectUploader::sendPartSizeStep() {
  auto request = KMPhotoAutoUploadRequest::initWithBody(std::nullopt);
  // An answer without a size of its own leaves the minimum part size.
  return request->sendPartminsizeRequestWithRequest(request);
}

std::optional<ns::Dictionary> KMAutoSaveObjectUploader::sendOpeningStep(std::optional<ns::Data> body) {
  return AlbumBackupRequestFrame::EngineSteps<KMPhotoAutoUploadRequest>::opening(std::move(body));
}

ns::Dictionary KMAutoSaveObjectUploader::sendPartStep(const ns::Dictionary& body) {
  auto request = KMPhotoAutoUploadRequest::initWithBody(std::nullopt);
  // No answer at all becomes an empty dictionary, so the caller finds missing keys and has no
  // separate case to handle.
  return request->sendUploadpartRequest_withRequest(body, request).value_or(ns::Dictionary{});
}

void KMAutoSaveObjectUploader::startPartTransfer(const ns::Dictionary& answer, const std::string& partFile) {
  AlbumBackupRequestFrame::EngineSteps<KMPhotoAutoUploadRequest>::startPart(answer, partFile);
}

void KMAutoSaveObjectUploader::openPartSession() { AlbumBackupRequestFrame::EngineSteps<KMPhotoAutoUploadRequest>::openSession(); }

void KMAutoSaveObjectUploader::holdPartTransfer(const std::shared_ptr<ns::URLSessionTask>& task) {
  AlbumBackupRequestFrame::EngineSteps<KMPhotoAutoUploadRequest>::holdPart(*this, task);
}

ns::Data KMAutoSaveObjectUploader::sendCompletionStep(const ns::Dictionary& body) {
  return AlbumBackupRequestFrame::EngineSteps<KMPhotoAutoUploadRequest>::completion(body);
}

bool KMAutoSaveObjectUploader::sendJoinStep(const ns::Dictionary& storageRequest, const ns::Data& body) {
  // The request lists itself in autoUploadRequestArr.
  auto request = KMPhotoAutoUploadRequest::initWithBody(std::nullopt);
  request->sendPartsFinishRequest_bodyData_withRequest(storageRequest, body, request);
  // The outcome is read from the same request object after the call returns, so the send must be
  // over by then; true means that the step did not fail.
  return !request->stepFailed();
}

std::optional<ns::Dictionary> KMAutoSaveObjectUploader::sendEndStep(const ns::Dictionary& body) {
  return AlbumBackupRequestFrame::EngineSteps<KMPhotoAutoUploadRequest>::end(body);
}

const TransferAnswers::Table& KMAutoSaveObjectUploader::backupAnswerTable() const {
  return *KMPhotoAutoUploadRequest::road().answers;
}

// ---------------------------------------------------------------- the store

std::vector<std::shared_ptr<DocPhotoAutoUpload>> KMAutoSaveObjectUploader::rowsOfTemplate(const std::string& name) const {
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> rows;
  // The template runs without variables. Objects of another class are left out by the cast and the
  // order is kept: five fetched objects with one of another class give four rows.
  for (const auto& object : KMData::getFetchResultWithFetchName_withFetchVariables(name, std::nullopt))
    if (auto row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object)) rows.push_back(row);
  return rows;
}

// ---------------------------------------------------------------- the header

void KMAutoSaveObjectUploader::headerStatus(std::int64_t code) {
  // The image and the text get the same code in one call, so the two can't show different states.
  auto header = oldBackupHeader();
  if (!header) return;
  header->changeStatusImageWith(code);
  header->changeAutoSaveStatusTxtWith(code);
}

void KMAutoSaveObjectUploader::headerShowPaused() {
  // A header without a progress view still gets the paused image and text, because headerStatus
  // runs outside this test.
  if (auto header = oldBackupHeader()) {
    if (auto progress = header->autoProgress()) progress->setHidden(false);
  }
  headerStatus(AlbumBackupScan::kPaused);
}

void KMAutoSaveObjectUploader::headerBytes(std::int64_t sent, std::int64_t total, std::int64_t code,
                                           std::optional<TransferRun> run) {
  if (auto header = oldBackupHeader())
    header->updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(sent, total, code, std::move(run));
}

void KMAutoSaveObjectUploader::headerAfterScan() {
  auto header = oldBackupHeader();
  if (!header) return;
  // The success code goes to the text alone; unlike headerStatus, this leaves the status image as
  // it was.
  header->changeAutoSaveStatusTxtWith(AlbumBackupScan::kSucceeded);
  header->showAutoSaveHeaderView();
}

void KMAutoSaveObjectUploader::countWhatIsLeft() {
  if (auto header = oldBackupHeader()) header->changeAutoSaveNumberLeft();
}

void KMAutoSaveObjectUploader::showTransferMarks() { TransferViewController::sharedManager()->isShowFlagOfDownloadAndUpload(); }

void KMAutoSaveObjectUploader::showBackupSwitches() {
  // Views may be changed on the main queue only. The block captures nothing and looks the screens
  // up when it runs, so it doesn't depend on the engine still being there. The marks are refreshed
  // even when there is no upload list.
  ns::DispatchQueue::main()->async([] {
    auto hub = TransferViewController::sharedManager();
    hub->isShowFlagOfDownloadAndUpload();
    if (auto uploads = hub->uploadController()) {
      uploads->showAutoSaveHeaderView();
      uploads->refreshDataView();
    }
  });
}

// ---------------------------------------------------------------- the folder lists

std::size_t KMAutoSaveObjectUploader::transferStackDepth() const {
  auto navigation = TransferViewController::sharedManager()->navigationController();
  // A missing navigation controller counts as 1, the same as a stack that holds just its root
  // screen.
  return navigation ? navigation->viewControllers().size() : 1;
}

bool KMAutoSaveObjectUploader::addRowInDocumentsFolder(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  // The order of the tests matters, since each null test guards the next read. A false result
  // tells the caller that no row was added, because the list is absent, shows no folder, shows
  // another folder, or isNotRefresh is false.
  auto list = kmDocumentsTabList();
  if (!list || !list->parentDoc() || list->parentDoc()->docID() != record->parentDocID() || !list->isNotRefresh())
    return false;
  auto tabs = list->tabBarController();
  // The two row methods split the cases by tab: with index 2 selected this one refuses and
  // addRowInTransferFolder may add, with index 0 it is the other way round. Without a tab bar the
  // row is added here.
  if (tabs && static_cast<std::int64_t>(tabs->selectedIndex()) == kOldTransfersTab) return false;
  list->addOneCellRowForPaUpload(record);
  return true;
}

void KMAutoSaveObjectUploader::addRowInTransferFolder(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  auto hub = TransferViewController::sharedManager();
  // The cast gives null when the hub's photo screen is absent or of another class, and then no row
  // is added.
  auto folder = std::dynamic_pointer_cast<yvCategoryTableViewController>(hub->myPhotoVC());
  auto tabs = hub->tabBarController();
  if (folder && tabs && static_cast<std::int64_t>(tabs->selectedIndex()) == kOldTransfersTab)
    folder->addOneCellRowForPaUpload(record);
}

bool KMAutoSaveObjectUploader::putInDocumentTree(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  // The relation that comes back is used just as a sign of success: null means that the record was
  // not placed in the tree.
  return KMData::updateUploadedDocRelationFromPaUpload_withParentDocRelation(record, nullptr) != nullptr;
}

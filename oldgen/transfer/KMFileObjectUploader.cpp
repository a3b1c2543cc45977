/*
 * Drives the uploads of the old screens, one file at a time. A record comes in at
 * startUploadWithDocUpload, is planned on the transfer screen's upload queue and then runs through
 * UploadSequence, which calls back into this object for the store, the requests, the list and the
 * toasts. Progress, the live requests and the current record sit in KMData, and the records are
 * reached through the tree context, so one driver object can carry on what another began. A
 * record's state decides which upload counts as in flight, so a stop or a failure is saved as a
 * state before the next upload is looked for.
 */
#include "oldgen/transfer/KMFileObjectUploader.h"

#include <mutex>

#include "common/screens/ShareInUploadScreen.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadParts.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/photos/AssetsLibrary.h"

namespace {

// Null while the store has no Core Data operator. The methods that stop uploads or enter files in
// the tree then leave the records alone.
std::shared_ptr<cd::ManagedObjectContext> uploadTreeContext() {
  auto operatorOfTree = KMData::sharedInstance()->coreDataOperator();
  return operatorOfTree ? operatorOfTree->managedObjectContext() : nullptr;
}

// The list is changed in a local array and written back only when addFolderToRefreshList reports a
// change. Without the write-back the mark would stay in the local array.
void markFolderForRefresh(const std::string& folderID) {
  auto store = KMData::sharedInstance();
  ns::Array marked = store->viewShouldUpdateArr();
  if (UploadControl::addFolderToRefreshList(marked, folderID)) store->setViewShouldUpdateArr(marked);
}

std::shared_ptr<UploadViewController> driverUploadList() {
  return TransferViewController::sharedManager()->uploadController();
}

std::shared_ptr<ns::DispatchQueue> driverUpQueue() { return TransferViewController::sharedManager()->upQueue(); }

// Guards plannedSlot(), which drivers on different threads may read and set. Being function-local
// statics, both are built on first use.
std::mutex& plannedMutex() {
  static std::mutex m;
  return m;
}
// One slot for all drivers, so a plan set through one object is seen by the next. It is weak: the
// plan does not keep a record alive, and plannedUpload() answers null once the record is gone.
std::weak_ptr<DocUpload>& plannedSlot() {
  static std::weak_ptr<DocUpload> record;
  return record;
}

// Written without the colon, because it is compared with the text before the first colon of a file
// URL.
constexpr std::string_view kAssetsLibraryScheme = "assets-library";

}  // namespace

// ---------------------------------------------------------------- starting

void KMFileObjectUploader::startUploadWithDocUpload(const std::shared_ptr<DocUpload>& record) {
  if (!UploadSequence::takeUp(*this, record)) return;
  const std::string fileUrl = record->fileUrl().value_or("");
  if (fileUrl.substr(0, fileUrl.find(':')) != kAssetsLibraryScheme) {
    auto self = shared_from_this();
    // The block holds the driver by shared pointer, since the caller may let go of it as soon as
    // this method returns.
    driverUpQueue()->async([self, record] { self->upload_withOriginalPath_withDocupload(nullptr, std::nullopt, record); });
    return;
  }
  auto library = ph::AssetsLibrary::init();
  // The lookup answers after this method has returned, so the store holds the library beyond the
  // local variable.
  KMData::sharedInstance()->setAssetLibrary(library);
  auto self = shared_from_this();
  // The answers come on the main queue. A lookup that fails fails the
  // record as a gone asset does: left uploading, it would hold the queue.
  library->assetForURL_resultBlock_failureBlock(
      fileUrl,
      [self, record](ph::LibraryAssetPtr asset) {
        // A missing asset gives a null representation, so the one test below covers a gone asset,
        // an asset without a representation and one without a URL.
        auto representation = asset ? asset->defaultRepresentation() : nullptr;
        if (!representation || !representation->url()) {
          self->failMissingSource();
          return;
        }
        // Planning leaves the main queue here and runs on the same upload queue as the file road.
        driverUpQueue()->async(
            [self, record, representation] { self->upload_withOriginalPath_withDocupload(representation, std::nullopt, record); });
      },
      [self](ns::ErrorPtr error) {
        ns::Log("assetForURL failed: " + (error ? error->localizedDescription() : std::string()));
        self->failMissingSource();
      });
}

void KMFileObjectUploader::upload_withOriginalPath_withDocupload(
    const std::shared_ptr<ph::AssetRepresentation>& representation, const std::optional<std::string>& originalPath,
    const std::shared_ptr<DocUpload>& record) {
  // Set even when null, and before the plan is made: partRepresentation() reads it back from the
  // store, so a representation left by an earlier album upload would otherwise become the source
  // of a plain file.
  KMData::sharedInstance()->setRepresentation(representation);
  UploadSequence::plan(*this, originalPath, record);
}

std::optional<ns::Dictionary> KMFileObjectUploader::startNewUpload() { return UploadSequence::startNewUpload(*this); }

void KMFileObjectUploader::circleUploadRequestWithIndexCircleReuquest(std::uint64_t index) {
  UploadSequence::sendPart(*this, index);
}

void KMFileObjectUploader::sendEtagAndSendNextPart_inTask(const std::optional<ns::Dictionary>& etagDic,
                                                          const ns::URLSessionTaskPtr& task) {
  UploadSequence::partEnded(*this, etagDic, task);
}

void KMFileObjectUploader::didSendBodyDataProgress_totalUploaded_totalExpected(float, std::int64_t bytesSent,
                                                                               std::int64_t) {
  // The running total is kept in the store, which pauseUpload() and the stall check read later.
  // The other two arguments are ignored, so the bytes passed here must be those newly sent, not a
  // sum.
  UploadSequence::addSentBytes(*KMData::sharedInstance(), bytesSent);
}

std::optional<ns::Dictionary> KMFileObjectUploader::partsUploadComplete() { return UploadSequence::complete(*this); }

std::optional<RequestOutcome> KMFileObjectUploader::askEndedFile(const std::string& docid) {
  return KMData::lookUpUploadedFile(docid);
}

void KMFileObjectUploader::alertNotice_backName(const std::optional<std::string>& name,
                                                const std::optional<std::string>& backName) {
  auto store = KMData::sharedInstance();
  // backName is dereferenced on a yes, so shouldShowSameNameNotice must say yes only when a name
  // was given.
  if (UploadControl::shouldShowSameNameNotice(name.value_or(""), backName, store->isTakePhoto()))
    store->createSameNameAlertViewWithTitle_oriName_currentName("", name.value_or(""), *backName);
  // Cleared after the check has read it and whether or not the notice was shown, so the mark
  // covers one file and not the next.
  store->setIsTakePhoto(false);
}

// The early entry into the tree. When a condition fails nothing is noted down, and
// uploadFileListIfNeeded() makes the entry itself later. There is no save here, as the caller's
// own save writes the new entry.
void KMFileObjectUploader::enterFinishedFile(const std::shared_ptr<DocUpload>& record) {
  auto context = uploadTreeContext();
  if (!record || !record->docID() || !context || !ns::isMainThread() ||
      KMData::sharedInstance()->isDeletingAllUploadFile())
    return;
  if (UploadControl::folderUpdateFor(record->parentDocID(), record->docID(), std::nullopt) ==
      UploadControl::FolderUpdate::Nothing)
    return;
  // Both results are noted: true when the relation was made, false when it was not. Either one
  // keeps uploadFileListIfNeeded() from making a second attempt for this record.
  finishedEntry_.decided(record, KMData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(record, nullptr) !=
                                     nullptr);
}

void KMFileObjectUploader::uploadFileListIfNeeded(const std::shared_ptr<DocUpload>& record) {
  if (!record) return;
  // The pointer test asks whether enterFinishedFile() reached a decision, and *made is that
  // decision. A noted false therefore returns as well, without marking the folder. The note
  // belongs to this driver object, so both calls have to go to the same one.
  if (const auto made = finishedEntry_.take(record)) {
    if (*made && record->parentDocID() && !KMData::sharedInstance()->isDeletingAllUploadFile())
      markFolderForRefresh(*record->parentDocID());
    return;
  }
  // No old folder screen takes a row of its own yet: the folder is marked.
  switch (UploadControl::folderUpdateFor(record->parentDocID(), record->docID(), std::nullopt)) {
    case UploadControl::FolderUpdate::Nothing:
      break;
    case UploadControl::FolderUpdate::AddRow:
    case UploadControl::FolderUpdate::QueueRefresh:
      addRefreshFolderArrWithDocUpload(record);
      break;
  }
}

void KMFileObjectUploader::addRefreshFolderArrWithDocUpload(const std::shared_ptr<DocUpload>& record) {
  auto store = KMData::sharedInstance();
  if (!record || !record->docID() || store->isDeletingAllUploadFile()) return;
  auto context = uploadTreeContext();
  if (!context) return;
  // The block has run by the time this call returns, which is what makes capturing the locals by
  // reference valid.
  context->performBlockAndWait([&] {
    auto relation = KMData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(record, nullptr);
    // Saved at once, as the finished state is: a kill before the next save
    // must not lose the file's entry in the tree.
    if (relation) context->save();
    // Marked after the save and only when the entry exists, so a folder is not sent to reload for
    // a file that never entered the tree.
    if (relation && record->parentDocID()) markFolderForRefresh(*record->parentDocID());
  });
}

// ---------------------------------------------------------------- stopping

void KMFileObjectUploader::pauseUpload() {
  auto upload = getIsUploading();
  // Part tasks are cancelled even when no record is in flight or the tree cannot be reached; only
  // the change to the record depends on those.
  KMData::cancelPartUploads();
  auto context = uploadTreeContext();
  if (!upload || !context) return;
  auto store = KMData::sharedInstance();
  context->performBlockAndWait([&] {
    // While parts are running the store holds the live figures. They are copied to the record
    // together with the paused state, so a single save keeps the two in step.
    upload->setProgress(static_cast<double>(store->uploadProgress()));
    upload->setUploadedSize(store->uploadedLength());
    upload->setStatus(statusValue(DocUploadStatus::Paused));
    context->save();
  });
}

void KMFileObjectUploader::waitUploadToDocUpload_toUploadState(const std::shared_ptr<DocUpload>& record,
                                                               std::int64_t state) {
  auto inFlight = getIsUploading();
  // Unlike pauseUpload(), this leaves the part tasks alone when no upload is in flight.
  if (inFlight) KMData::cancelPartUploads();
  auto context = uploadTreeContext();
  if (!context) return;
  auto store = KMData::sharedInstance();
  context->performBlockAndWait([&] {
    if (inFlight) {
      inFlight->setProgress(static_cast<double>(store->uploadProgress()));
      inFlight->setUploadedSize(store->uploadedLength());
      inFlight->setStatus(statusValue(DocUploadStatus::Waiting));
    }
    // Set after the upload in flight has gone back to waiting, so the asked state wins when both
    // are the same record: pausing the running row with state 2 writes 0 first and then 2, and 2
    // is saved.
    if (record) record->setStatus(state);
    context->save();
  });
}

void KMFileObjectUploader::cancelUplaod(bool) { KMData::cancelPartUploads(); }

void KMFileObjectUploader::restartUploadWhenBecomeActive() {
  const auto mark = UploadControl::restartMarkOf(getIsUploading());
  if (!mark) return;
  // The block captures the mark alone and makes a fresh driver, so the one that scheduled the
  // check may be gone by then.
  ns::dispatchAfter(UploadControl::kRestartSecondCheck, ns::DispatchQueue::main(), [mark] {
    auto uploader = KMFileObjectUploader::init();
    auto upload = uploader->getIsUploading();
    const auto now = upload ? upload->docID() : std::nullopt;
    // With a mark at 5000 bytes, the same record still at 5000 is restarted; at 5001, or with
    // another record in flight, nothing happens.
    if (!UploadControl::isStalled(mark, now, KMData::sharedInstance()->uploadedLength())) return;
    // Cancelled before the restart, so that old part tasks do not go on sending beside the new
    // ones.
    KMData::cancelPartUploads();
    uploader->startUploadWithDocUpload(upload);
  });
}

// More than a lookup: a call may change the states of records and refresh the list. With three
// records found, the first is returned and the other two go back to waiting.
std::shared_ptr<DocUpload> KMFileObjectUploader::getIsUploading() {
  auto context = uploadTreeContext();
  if (!context) return nullptr;
  std::vector<std::shared_ptr<DocUpload>> inFlight;
  context->performBlockAndWait([&] {
    for (const auto& record :
         KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCUPLOAD_WAITNETANDWATIWIFIANDUPLOADING",
                                                                std::nullopt))
      if (auto upload = std::dynamic_pointer_cast<DocUpload>(record)) inFlight.push_back(std::move(upload));
  });
  // Set by keepOneInFlight when it puts a record back; without that the list is not redrawn on
  // each lookup.
  bool demoted = false;
  auto first = UploadControl::keepOneInFlight(*context, inFlight, &demoted);
  if (demoted) driverUploadList()->refreshDataView();
  return first;
}

// Unlike pauseUpload(), this neither cancels part tasks nor copies the store's figures. The save
// is made in place, before the method returns, as the process may be about to end.
void KMFileObjectUploader::pauseUploadWhenKillApp() {
  auto upload = getIsUploading();
  auto context = uploadTreeContext();
  if (!upload || !context) return;
  upload->setStatus(statusValue(DocUploadStatus::Paused));
  context->save();
}

// ---------------------------------------------------------------- the hands

DataStoreCore& KMFileObjectUploader::uploadStore() { return *KMData::sharedInstance(); }

void KMFileObjectUploader::changeRecord(const std::function<void()>& change, bool save) {
  UploadControl::changeOnContext(uploadTreeContext(), change, save);
}

void KMFileObjectUploader::saveRecordsSoon() { UploadControl::saveSoon(uploadTreeContext()); }
void KMFileObjectUploader::saveRecordsInTurn() { UploadControl::saveInTurn(uploadTreeContext()); }

// Called for its effect of opening the session; the returned pointer is not needed here.
void KMFileObjectUploader::openUploadSession() { KMUploadRequest::init()->backgroundSession(); }

std::shared_ptr<UploadStepHands> KMFileObjectUploader::newStepRequest(std::optional<ns::Data> body) {
  auto request = KMUploadRequest::initWithBody(std::move(body));
  // Handed over as a weak pointer, so a request does not keep its driver alive.
  request->setUploadDelegate(weak_from_this());
  auto store = KMData::sharedInstance();
  // The list is read, extended and written back. The entry shares ownership of the request, which
  // therefore lives on in the store after the caller drops the returned pointer.
  ns::Array live = store->uploadRequestArr();
  live.emplace_back(std::static_pointer_cast<ns::Object>(request));
  store->setUploadRequestArr(std::move(live));
  return request;
}

std::shared_ptr<DocUpload> KMFileObjectUploader::plannedUpload() const {
  std::lock_guard lock(plannedMutex());
  return plannedSlot().lock();
}

void KMFileObjectUploader::setPlannedUpload(const std::shared_ptr<DocUpload>& record) {
  std::lock_guard lock(plannedMutex());
  plannedSlot() = record;
}

std::string KMFileObjectUploader::stagingFolder() {
  return KMUserPathManager::getFileUploadTempURLWithForceCreate(true).path();
}

void KMFileObjectUploader::showUploadToast(std::string_view text) {
  KMData::sharedInstance()->createMyDefineViewWithTitle_image(std::string(text), std::string(UploadParts::kFailureFace));
}

std::optional<std::string> KMFileObjectUploader::partSourcePath(const DocUpload& record) {
  const std::string fileUrl = record.fileUrl().value_or("");
  if (fileUrl.rfind("file:///", 0) == 0) return UploadParts::pathOfFileURL(fileUrl);
  if (fileUrl.substr(0, fileUrl.find(':')) == kAssetsLibraryScheme) return std::nullopt;
  auto absolute = KMData::getAbsolutePathWithRelativePath_pathHandleType(fileUrl, 1);
  return absolute ? UploadControl::localPathOfFileText(*absolute) : std::nullopt;
}

// The record that fails is the store's current one, not an argument. If there is none, no state
// changes, but the toast is shown and the next upload still starts. The failed state is saved
// before startNextUpload(), so the next search does not meet this record as still in flight. Rows
// stay locked in between.
void KMFileObjectUploader::failMissingSource() {
  auto list = driverUploadList();
  list->setCellCanNotSelect(true);
  if (auto current = std::dynamic_pointer_cast<DocUpload>(KMData::sharedInstance()->currentDocUpload()))
    changeRecord([&] { current->setStatus(statusValue(DocUploadStatus::Failed)); }, true);
  showUploadToast(UploadParts::kSourceMissingText);
  list->refreshDataView();
  startNextUpload();
  list->setCellCanNotSelect(false);
}

std::shared_ptr<ph::AssetRepresentation> KMFileObjectUploader::partRepresentation() const {
  return std::dynamic_pointer_cast<ph::AssetRepresentation>(KMData::sharedInstance()->representation());
}

void KMFileObjectUploader::setRowsLocked(bool locked) { driverUploadList()->setCellCanNotSelect(locked); }

void KMFileObjectUploader::refreshUploadList() { driverUploadList()->refreshDataView(); }

// Only queues the search and returns, so callers such as failMissingSource() go on before the next
// upload has begun. The block needs no driver and captures none.
void KMFileObjectUploader::startNextUpload() {
  driverUpQueue()->async([] { KMData::getIsUploadingAndStartUpload(); });
}

void KMFileObjectUploader::showUploadProgress(float progress, std::int64_t uploaded, std::int64_t expected,
                                             const TransferRun& run) {
  // The delegate is weak: once the list is gone progress is dropped silently, and while this call
  // runs the local pointer keeps it alive.
  if (auto list = uploadProgressDelegate()) list->uploadProgressUpdated_totalUploaded_totalExpected(progress, uploaded, expected, run);
}

void KMFileObjectUploader::oneFileFinishUpload(const std::shared_ptr<DocUpload>& record) {
  if (auto list = uploadProgressDelegate()) list->oneFileFinishUpload(record);
}

std::string KMFileObjectUploader::appGroup() const {
  return ShareInUploadScreen::appGroupName(KMData::sharedInstance()->OEMConfig());
}

// Three things at different times: the tree entry is queued on the main queue, the list is told at
// once on the calling thread, and the next upload follows after a delay. The first block must hold
// this very driver, because what enterFinishedFile() decided is kept in its finishedEntry_.
void KMFileObjectUploader::showFinishedUpload(const std::shared_ptr<DocUpload>& record) {
  auto self = shared_from_this();
  auto main = ns::DispatchQueue::main();
  main->async([self, record] { self->uploadFileListIfNeeded(record); });
  oneFileFinishUpload(record);
  // The delay is timed on the main queue, but the search itself hops to the upload queue, as in
  // startNextUpload().
  main->after(UploadControl::kNextUploadDelay, [] { driverUpQueue()->async([] { KMData::getIsUploadingAndStartUpload(); }); });
}

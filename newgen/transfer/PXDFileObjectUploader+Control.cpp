// Pause, cancel, hand-over, restart and the same-name notice of the upload
// in flight. Every change of a record runs inside the tree context's
// perform-and-wait; the state itself is PXDData's.
#include <memory>

#include "common/screens/ShareInUploadScreen.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/UploadControl.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

namespace {

std::shared_ptr<cd::ManagedObjectContext> uploadControlContext() {
  // Null while the store has no operator for the tree; callers check for that before touching a
  // record.
  auto operatorOfTree = PXDData::sharedInstance()->coreDataOperator();
  return operatorOfTree ? operatorOfTree->managedObjectContext() : nullptr;
}

// Progress and status go into one save, so they can't be stored apart. Without withProgress the
// record keeps the numbers it already had. Capturing by reference is sound because the call waits
// for the block to end.
void markUploadRecord(const std::shared_ptr<DocUpload>& record, std::int64_t status, bool withProgress) {
  auto context = uploadControlContext();
  if (!context || !record) return;
  auto store = PXDData::sharedInstance();
  context->performBlockAndWait([&] {
    if (withProgress) {
      record->setProgress(store->uploadProgress());
      record->setUploadedSize(store->uploadedLength());
    }
    record->setStatus(status);
    context->save();
  });
}

// The running upload stops: the flag the error map reads, the task of every
// live request, and the storage part in flight, which from the second part
// on is held by no live request: left running, a cancelled or restarted
// record would keep reaching the server.
void uploadStopRunningUpload() {
  PXDData::cancelPartUploads();
  // The request made here serves only to reach the session whose tasks are cancelled. With no
  // session, cancelling the part uploads is all that happens.
  if (auto session = PXDUploadRequest::init()->backgroundSession())
    for (const auto& task : session->allTasks()) task->cancel();
}

}  // namespace

// More than a getter: the fetch may find several records, and keepOneInFlight settles on the one
// returned. When it reports a demotion, a refresh of the upload view is queued on the main queue,
// so it doesn't run inside the caller.
std::shared_ptr<DocUpload> PXDFileObjectUploader::getIsUploading() {
  auto context = uploadControlContext();
  if (!context) return nullptr;
  std::vector<std::shared_ptr<DocUpload>> inFlight;
  context->performBlockAndWait([&] {
    for (const auto& record : PXDData::getFetchResultWithFetchName_withFetchVariables(
             "FETCH_DOCUPLOAD_WAITNETANDWATIWIFIANDUPLOADING", std::nullopt))
      if (auto upload = std::dynamic_pointer_cast<DocUpload>(record)) inFlight.push_back(std::move(upload));
  });
  bool demoted = false;
  auto first = UploadControl::keepOneInFlight(*context, inFlight, &demoted);
  if (demoted) ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDUpload_RefreshDataView(); });
  return first;
}

// The argument is ignored; the record in flight is the one paused, and without one nothing is
// stopped or saved. Requests are stopped before the progress is read, so that the saved numbers
// come from after the stop.
void PXDFileObjectUploader::pauseUpload(const std::shared_ptr<DocUpload>&) {
  auto record = getIsUploading();
  if (!record) return;
  uploadStopRunningUpload();
  ns::Log("self.isuploadCancelled = YES");
  markUploadRecord(record, statusValue(DocUploadStatus::Paused), true);
}

void PXDFileObjectUploader::pauseUploadWhenKillApp() {
  auto record = getIsUploading();
  if (!record) return;
  uploadStopRunningUpload();
  // The progress stays as last saved; only the status changes. The save is attempted before this
  // returns, rather than left to a later block.
  markUploadRecord(record, statusValue(DocUploadStatus::Paused), false);
}

void PXDFileObjectUploader::cancelUplaod(const std::shared_ptr<DocUpload>& docUpload) {
  auto store = PXDData::sharedInstance();
  // The record goes, so nothing of it may keep reaching the server.
  uploadStopRunningUpload();
  auto context = uploadControlContext();
  // Read before the record may be the one deleted.
  std::optional<std::string> givenFileUrl;
  if (docUpload && context) context->performBlockAndWait([&] { givenFileUrl = docUpload->fileUrl(); });
  auto current = std::dynamic_pointer_cast<DocUpload>(store->currentDocUpload());
  // Cleared before the deletion, so the store no longer hands out a record that is about to go.
  store->setCurrentDocUpload(nullptr);
  std::optional<std::string> deletedFileUrl;
  if (context && current) {
    context->performBlockAndWait([&] {
      // Copied out before deleteObject, as the URL is still needed below once the record is gone.
      deletedFileUrl = current->fileUrl();
      context->deleteObject(current);
    });
  }
  UploadControl::removeSharedInSource(givenFileUrl, ShareInUploadScreen::appGroupName(store->OEMConfig()));
  if (deletedFileUrl) PXDData::delNoWifiLimitTask(*deletedFileUrl);
  if (context) context->performBlockAndWait([&] { context->save(); });
  // Queued after the save, so the search for the next upload starts when the deletion has already
  // been saved.
  if (auto queue = ModuleRouter::sharedInstance().PXDTransfer_GetUpQueue())
    queue->async([] { PXDData::getIsUploadingAndStartUpload(); });
}

// Puts the upload in flight back to Waiting and gives docUpload the state asked for. With nothing
// in flight, only docUpload changes and no request is stopped.
void PXDFileObjectUploader::waitUploadToDocUpload_toUploadState(const std::shared_ptr<DocUpload>& docUpload,
                                                                std::int64_t state) {
  auto inFlight = getIsUploading();
  auto context = uploadControlContext();
  if (!context) return;
  if (!inFlight) {
    if (docUpload)
      context->performBlockAndWait([&] {
        docUpload->setStatus(state);
        context->save();
      });
    return;
  }
  context->performBlockAndWait([&] {
    inFlight->setStatus(statusValue(DocUploadStatus::Waiting));
    // Comes second on purpose of order: if docUpload is the very record in flight, it ends with
    // the given state, not with Waiting.
    if (docUpload) docUpload->setStatus(state);
    context->save();
  });
  // Here the statuses are saved first, unlike in pauseUpload, so whatever the cancelled tasks set
  // off finds the record already changed.
  uploadStopRunningUpload();
  ns::Log("cancelcancel cancel cancel");
  if (PXDData::currentNetState() == TransferNetStateAllowed) {
    auto store = PXDData::sharedInstance();
    // Kept for the next save.
    context->performBlockAndWait([&] {
      inFlight->setProgress(store->uploadProgress());
      inFlight->setUploadedSize(store->uploadedLength());
    });
  }
}

void PXDFileObjectUploader::restartUploadWhenBecomeActive() {
  auto self = shared_from_this();
  // Shared by the two delayed blocks, which run after this method has returned. Both run on the
  // main queue, so the mark needs no lock; self keeps the uploader alive until the second check.
  auto mark = std::make_shared<std::optional<UploadControl::RestartMark>>();
  auto main = ns::DispatchQueue::main();
  main->after(UploadControl::kRestartFirstCheck,
              [self, mark] { *mark = UploadControl::restartMarkOf(self->getIsUploading()); });
  main->after(UploadControl::kRestartSecondCheck, [self, mark] {
    // Looked up afresh, since the upload may have ended or changed since the first check. The
    // document ID is compared along with the length, so a different upload isn't measured against
    // the old mark.
    auto inFlight = self->getIsUploading();
    if (!inFlight ||
        !UploadControl::isStalled(*mark, inFlight->docID(), PXDData::sharedInstance()->uploadedLength()))
      return;
    // The old requests are stopped before the same record is started again, so that the two runs
    // don't send side by side.
    uploadStopRunningUpload();
    if (auto queue = ModuleRouter::sharedInstance().PXDTransfer_GetUpQueue())
      queue->async([inFlight] { ModuleRouter::sharedInstance().PXDUpload_StartUploadWithDocUpload(inFlight); });
  });
}

void PXDFileObjectUploader::alertNotice_backName(const std::optional<std::string>& name,
                                                 const std::optional<std::string>& backName) {
  auto store = PXDData::sharedInstance();
  const std::string requested = name.value_or("");
  if (UploadControl::shouldShowSameNameNotice(requested, backName, store->isTakePhoto())) {
    // Dereferencing backName relies on shouldShowSameNameNotice having refused an absent one.
    store->createSameNameAlertViewWithTitle_oriName_currentName("", requested, *backName);
    ns::DispatchQueue::main()->async([requested, given = *backName] {
      auto screen = ModuleRouter::sharedInstance().PXDTransfer_SharedManager().objectAs<PXDTransferScreen>();
      // By the time this runs the screen may show another file, so the text is replaced only if it
      // still matches. With "a.jpg" requested and "a(1).jpg" given, a cell showing "a.jpg"
      // changes, while one showing "b.jpg" stays.
      if (screen && screen->currentCellMainText() == requested) screen->setCurrentCellMainText(given);
    });
  }
  // Reset whether or not the notice was shown, and only after the check above has read it, so the
  // flag counts for one call.
  store->setIsTakePhoto(false);
}

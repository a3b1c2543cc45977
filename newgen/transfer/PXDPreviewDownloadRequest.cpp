/*
 * Fetches thumbnails and previews by handing each send to RenditionRun, which calls back into the
 * request as its host for the store, the URLs, the data tasks and the reporting. A request is
 * created around either a preview or a thumbnail record. Its outcome goes to the delegate, which
 * is removed from the request as it is told, so a second report reaches nobody. A failed preview
 * also passes through the error map, which may write a status to the preview record. The mutex m_
 * guards both records and the delegate, while gns_ is set at creation and only read later.
 */
#include "newgen/transfer/PXDPreviewDownloadRequest.h"

#include "newgen/transfer/PXDTransferAnswers.h"

#include <utility>

#include "common/request/BaseRequestCore.h"
#include "common/transfer/PreviewErrorTable.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"

// Leaves the thumbnail record null. The fields are written without m_ because the object is not
// shared yet; gns() later returns a reference without locking, which holds only as long as nothing
// changes gns_ after this point.
std::shared_ptr<PXDPreviewDownloadRequest> PXDPreviewDownloadRequest::initWithGNS_withLoadDocPreview(
    std::optional<std::string> gns, std::shared_ptr<DocPreview> docPreview) {
  auto request = std::make_shared<PXDPreviewDownloadRequest>();
  request->gns_ = std::move(gns);
  request->docPreview_ = std::move(docPreview);
  return request;
}

// Leaves the preview record null, so the error map gets no document name for such a request unless
// setDocPreview() supplies a record.
std::shared_ptr<PXDPreviewDownloadRequest> PXDPreviewDownloadRequest::initWithGNS_withLoadDocThumbnail(
    std::optional<std::string> gns, std::shared_ptr<DocThumbnail> docThumbnail) {
  auto request = std::make_shared<PXDPreviewDownloadRequest>();
  request->gns_ = std::move(gns);
  request->docThumbnail_ = std::move(docThumbnail);
  return request;
}

kit::ClassTokenPtr PXDPreviewDownloadRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDPreviewDownloadRequest>("PXDPreviewDownloadRequest");
  return token;
}

// The lock covers the pointer, not the record behind it: callers share the same record.
std::shared_ptr<DocPreview> PXDPreviewDownloadRequest::docPreview() const {
  std::lock_guard lock(m_);
  return docPreview_;
}

void PXDPreviewDownloadRequest::setDocPreview(std::shared_ptr<DocPreview> record) {
  std::lock_guard lock(m_);
  docPreview_ = std::move(record);
}

std::shared_ptr<DocThumbnail> PXDPreviewDownloadRequest::docThumbnail() const {
  std::lock_guard lock(m_);
  return docThumbnail_;
}

void PXDPreviewDownloadRequest::setDocThumbnail(std::shared_ptr<DocThumbnail> record) {
  std::lock_guard lock(m_);
  docThumbnail_ = std::move(record);
}

std::shared_ptr<PXDPreviewDownloadRequestDownloaderDelegate> PXDPreviewDownloadRequest::requestDelegate() const {
  std::lock_guard lock(m_);
  return requestDelegate_;
}

void PXDPreviewDownloadRequest::setRequestDelegate(std::shared_ptr<PXDPreviewDownloadRequestDownloaderDelegate> delegate) {
  std::lock_guard lock(m_);
  requestDelegate_ = std::move(delegate);
}

std::shared_ptr<PXDPreviewDownloadRequestDownloaderDelegate> PXDPreviewDownloadRequest::takeDelegate() {
  std::lock_guard lock(m_);
  // Reading and clearing happen under one lock, so of two threads reporting at once one gets the
  // delegate and the other null. The caller holds the returned pointer, so if it was the last one
  // the delegate is destroyed after m_ is released.
  return std::exchange(requestDelegate_, nullptr);
}

// ---------------------------------------------------------------- the sends

void PXDPreviewDownloadRequest::sendRequestGetSmallImageThumbnail() {
  // Differs from the video send only in the kind, which also decides in thumbnailOutOfReach() what
  // counts as unreachable.
  RenditionRun::sendSmallThumbnail(*this, RenditionKind::Picture);
}

void PXDPreviewDownloadRequest::sendRequestGetSmallVideoImageThumbnail() {
  RenditionRun::sendSmallThumbnail(*this, RenditionKind::Video);
}

void PXDPreviewDownloadRequest::sendImageThumbnailRequestNativeSync() { RenditionRun::sendPreview(*this); }

void PXDPreviewDownloadRequest::getThumbnailForShareMessageWithMethod_completionHandler(std::string_view method,
                                                                                       ShareThumbnailHandler handler) {
  // The result goes to the handler given here, so no delegate has to be set for this send.
  RenditionRun::sendShareThumbnail(*this, method, std::move(handler));
}

// ---------------------------------------------------------------- the run's host

std::shared_ptr<RenditionHost> PXDPreviewDownloadRequest::renditionHostPtr() {
  // The cast goes through the full class because the pointer from shared_from_this() has a base
  // type unrelated to RenditionHost. The result shares ownership, so whoever keeps the host keeps
  // the request alive.
  return std::static_pointer_cast<PXDPreviewDownloadRequest>(shared_from_this());
}

DataStoreCore& PXDPreviewDownloadRequest::renditionStore() { return *PXDData::sharedInstance(); }

std::shared_ptr<cd::ManagedObjectContext> PXDPreviewDownloadRequest::renditionContext() {
  auto op = PXDData::sharedInstance()->coreDataOperator();
  // Without an operator the context is null, so the caller has to be ready for that.
  return op ? op->managedObjectContext() : nullptr;
}

ns::URLRequest PXDPreviewDownloadRequest::fileServiceRequest(std::string_view method, const ns::Dictionary& body) {
  // Only builds the request; runDataTask() starts it.
  return PXDFileServiceCall::post(PXDFileServiceCall::urlString(*this, "/file", method), body);
}

void PXDPreviewDownloadRequest::runDataTask(const ns::URLRequest& request,
                                            const std::optional<std::string>& handleType, Completion completion) {
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(request, handleType, std::nullopt,
                                                                            std::move(completion));
}

void PXDPreviewDownloadRequest::joinLiveRequests() {
  auto manager = PXDRequestManager::sharedManager();
  // Taken here around the call, so that joining and leaving from different threads do not change
  // the manager's list at the same time.
  std::lock_guard lock(manager->requestsLock());
  manager->addRequest(shared_from_this());
}

void PXDPreviewDownloadRequest::leaveLiveRequests() {
  auto manager = PXDRequestManager::sharedManager();
  std::lock_guard lock(manager->requestsLock());
  // Identified by address, whereas joining handed over an owning pointer. The list's reference may
  // be the last one, so no member is touched after this.
  manager->removeRequest(this);
}

// Each kind ignores the other's sign: a picture that failed with an unreachable error still gives
// false while the network flag is on, and a video goes by its error even when the flag is off.
bool PXDPreviewDownloadRequest::thumbnailOutOfReach(RenditionKind kind, const ns::ErrorPtr& error) {
  // A video's thumbnail goes by its own error; a picture's by the store's
  // network flag.
  return kind == RenditionKind::Video ? BaseRequestCore::isUnreachableError(error)
                                      : !PXDData::sharedInstance()->sIsAvailableNetwork();
}

void PXDPreviewDownloadRequest::tellThumbnail(const std::optional<ns::Data>& data, bool isSuccess) {
  // The delegate is called after takeDelegate() has released m_, so it may use the getters and
  // setters of this request without blocking itself. With no delegate left the outcome is dropped
  // silently.
  if (auto delegate = takeDelegate()) delegate->thumnailFileDidDownload_isSuccess(data, isSuccess);
}

void PXDPreviewDownloadRequest::tellPreview(const std::optional<ns::Data>& data, bool isSuccess) {
  if (auto delegate = takeDelegate()) delegate->previewFileDidDownloaded_isSuccess(data, isSuccess);
}

// ---------------------------------------------------------------- the error map

void PXDPreviewDownloadRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                         const ns::URLResponsePtr& response,
                                                                         const ns::ErrorPtr& error) {
  // One copy serves both the check and the use, so a setDocPreview() in between cannot turn the
  // record null.
  auto record = docPreview();
  PXDRequestTableCheck::Context context;
  // A record without a name gives an empty argument; without a record the argument is not set at
  // all.
  if (record) context.arguments.set(PreviewErrors::kDocNameArgument, record->docName().value_or(""));
  ErrorDecision decision = PXDRequestTableCheck::check(*this, PreviewErrors::table(), data, response, error, context);
  // Only follow-ups that carry a status change the record; with others its status stays as it is.
  if (const auto status = PreviewErrors::statusOfFollowUps(decision.followUps))
    // Replaces the failed mark set just before; saved with the record's
    // next save.
    RenditionRun::setPreviewStatus(*this, *status);
}

// The album upload's road() points to the same table, so a change to it affects uploads as well as
// renditions.
const TransferAnswers::Table& PXDPreviewDownloadRequest::renditionAnswers() const { return PXDTransferAnswers::table(); }

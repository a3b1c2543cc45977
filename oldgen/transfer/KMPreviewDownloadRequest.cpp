#include "oldgen/transfer/KMPreviewDownloadRequest.h"

#include "oldgen/transfer/KMTransferAnswers.h"

#include <utility>

#include "common/model/FolderStructEntities.h"
#include "common/request/FileServiceCall.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/transfer/PreviewErrorTable.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/ManagedObjectContext.h"

std::shared_ptr<KMPreviewDownloadRequest> KMPreviewDownloadRequest::initWithGNS_withLoadDocPreview(
    std::optional<std::string> gns, std::shared_ptr<DocPreview> docPreview) {
  auto request = std::make_shared<KMPreviewDownloadRequest>();
  request->gns_ = std::move(gns);
  request->docPreview_ = std::move(docPreview);
  return request;
}

std::shared_ptr<KMPreviewDownloadRequest> KMPreviewDownloadRequest::initWithGNS_withLoadDocThumbnail(
    std::optional<std::string> gns, std::shared_ptr<DocThumbnail> docThumbnail) {
  auto request = std::make_shared<KMPreviewDownloadRequest>();
  request->gns_ = std::move(gns);
  request->docThumbnail_ = std::move(docThumbnail);
  return request;
}

kit::ClassTokenPtr KMPreviewDownloadRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMPreviewDownloadRequest>("KMPreviewDownloadRequest");
  return token;
}

std::shared_ptr<DocPreview> KMPreviewDownloadRequest::docPreview() const {
  std::lock_guard lock(m_);
  return docPreview_;
}

void KMPreviewDownloadRequest::setDocPreview(std::shared_ptr<DocPreview> record) {
  std::lock_guard lock(m_);
  docPreview_ = std::move(record);
}

std::shared_ptr<DocThumbnail> KMPreviewDownloadRequest::docThumbnail() const {
  std::lock_guard lock(m_);
  return docThumbnail_;
}

void KMPreviewDownloadRequest::setDocThumbnail(std::shared_ptr<DocThumbnail> record) {
  std::lock_guard lock(m_);
  docThumbnail_ = std::move(record);
}

std::shared_ptr<KMPreviewDownloadRequestDownloaderDelegate> KMPreviewDownloadRequest::requestDelegate() const {
  std::lock_guard lock(m_);
  return requestDelegate_;
}

void KMPreviewDownloadRequest::setRequestDelegate(std::shared_ptr<KMPreviewDownloadRequestDownloaderDelegate> delegate) {
  std::lock_guard lock(m_);
  requestDelegate_ = std::move(delegate);
}

std::shared_ptr<KMPreviewDownloadRequestDownloaderDelegate> KMPreviewDownloadRequest::takeDelegate() {
  std::lock_guard lock(m_);
  return std::exchange(requestDelegate_, nullptr);
}

// ---------------------------------------------------------------- the sends

void KMPreviewDownloadRequest::sendRequestGetSmallImageThumbnail() {
  RenditionRun::sendSmallThumbnail(*this, RenditionKind::Picture);
}

void KMPreviewDownloadRequest::sendRequestGetSmallVideoImageThumbnail() {
  RenditionRun::sendSmallThumbnail(*this, RenditionKind::Video);
}

void KMPreviewDownloadRequest::sendImageThumbnailRequestNativeSync() { RenditionRun::sendPreview(*this); }

void KMPreviewDownloadRequest::getThumbnailForShareMessageWithMethod_completionHandler(
    std::string_view method, RenditionRun::ShareThumbnailHandler handler) {
  RenditionRun::sendShareThumbnail(*this, method, std::move(handler));
}

ns::Array KMPreviewDownloadRequest::beforeSend() {
  joinLiveRequests();
  return ns::Array{fileServiceURL("preview"), ns::Dictionary{{"docid", gns_.value_or("")}}};
}

// ---------------------------------------------------------------- the run's host

std::string KMPreviewDownloadRequest::fileServiceURL(std::string_view method) const {
  auto manager = KMRequestManager::sharedManager();
  return FileServiceCall::urlString(
      *manager,
      [this](std::string_view path, std::int64_t port, const ns::Dictionary& query) {
        return requestStringWithRequestMethod_port_params(path, port, query);
      },
      "/file", method, manager->sPortVLSPFORMAT());
}

std::shared_ptr<RenditionHost> KMPreviewDownloadRequest::renditionHostPtr() {
  return std::static_pointer_cast<KMPreviewDownloadRequest>(shared_from_this());
}

DataStoreCore& KMPreviewDownloadRequest::renditionStore() { return *KMData::sharedInstance(); }

std::shared_ptr<cd::ManagedObjectContext> KMPreviewDownloadRequest::renditionContext() {
  auto op = KMData::sharedInstance()->coreDataOperator();
  return op ? op->managedObjectContext() : nullptr;
}

ns::URLRequest KMPreviewDownloadRequest::fileServiceRequest(std::string_view method, const ns::Dictionary& body) {
  return requestWithRequestString_isPOST_headFields_body(fileServiceURL(method), 0, std::nullopt,
                                                         bodyDataWithJsonParams(body));
}

void KMPreviewDownloadRequest::runDataTask(const ns::URLRequest& request, const std::optional<std::string>& handleType,
                                           Completion completion) {
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(request, handleType, std::nullopt,
                                                                            std::move(completion));
}

void KMPreviewDownloadRequest::joinLiveRequests() {
  auto manager = KMRequestManager::sharedManager();
  std::lock_guard lock(manager->requestsLock());
  manager->addRequest(shared_from_this());
}

void KMPreviewDownloadRequest::leaveLiveRequests() {
  auto manager = KMRequestManager::sharedManager();
  std::lock_guard lock(manager->requestsLock());
  manager->removeRequest(this);
}

bool KMPreviewDownloadRequest::thumbnailOutOfReach(RenditionKind kind, const ns::ErrorPtr& error) {
  // Pictures and videos alike go by the transport error itself.
  (void)kind;
  return BaseRequestCore::isUnreachableError(error);
}

void KMPreviewDownloadRequest::tellThumbnail(const std::optional<ns::Data>& data, bool isSuccess) {
  if (auto delegate = takeDelegate()) delegate->thumnailFileDidDownload_isSuccess(data, isSuccess);
}

void KMPreviewDownloadRequest::tellPreview(const std::optional<ns::Data>& data, bool isSuccess) {
  if (auto delegate = takeDelegate()) delegate->previewFileDidDownloaded_isSuccess(data, isSuccess);
}

// ---------------------------------------------------------------- the error map

void KMPreviewDownloadRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                        const ns::URLResponsePtr& response,
                                                                        const ns::ErrorPtr& error) {
  RequestTableCheck::Context context;
  if (auto record = docPreview()) context.arguments.set(PreviewErrors::kDocNameArgument, record->docName().value_or(""));
  const ErrorDecision decision =
      checkWithTable(PreviewErrors::oldGenerationTable(), data, response, error, false, context);
  if (const auto status = PreviewErrors::statusOfFollowUps(decision.followUps))
    // Replaces the failed mark set just before; saved with the record's
    // next save.
    RenditionRun::setPreviewStatus(*this, *status);
}

const TransferAnswers::Table& KMPreviewDownloadRequest::renditionAnswers() const { return KMTransferAnswers::table(); }

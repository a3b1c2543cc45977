#include "newgen/transfer/PXDPreviewDownloadRequest.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/request/BaseRequestCore.h"
#include "common/transfer/PreviewErrorTable.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr const char* kPreviewThumbnailHandleType = "Thumbnail";

void showPreviewActivityIndicator(bool visible) {
  ns::DispatchQueue::main()->async(
      [visible] { ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(visible); });
}

// Record changes run inside the tree's main context.
void markRenditionFailed(const std::shared_ptr<cd::ManagedObject>& record, bool save) {
  if (!record) return;
  // After a sign-out the store is gone: nothing is left to mark.
  auto op = PXDData::sharedInstance()->coreDataOperator();
  auto context = op ? op->managedObjectContext() : nullptr;
  if (!context) return;
  context->performBlockAndWait([&] {
    if (auto preview = std::dynamic_pointer_cast<DocPreview>(record))
      preview->setStatus(PXDPreviewDownloadRequest::kFailedStatus);
    if (auto thumbnail = std::dynamic_pointer_cast<DocThumbnail>(record))
      thumbnail->setStatus(PXDPreviewDownloadRequest::kFailedStatus);
    if (save) context->save();
  });
}

}  // namespace

std::shared_ptr<PXDPreviewDownloadRequest> PXDPreviewDownloadRequest::initWithGNS_withLoadDocPreview(
    std::optional<std::string> gns, std::shared_ptr<DocPreview> docPreview) {
  auto request = std::make_shared<PXDPreviewDownloadRequest>();
  request->gns_ = std::move(gns);
  request->docPreview_ = std::move(docPreview);
  return request;
}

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
  return std::exchange(requestDelegate_, nullptr);
}

// ---------------------------------------------------------------- small thumbnails

ns::Dictionary PXDPreviewDownloadRequest::smallThumbnailBody(ThumbnailKind kind) const {
  ns::Dictionary body{{"docid", gns_.value_or(kPlaceholderGNS)}};
  if (kind == ThumbnailKind::Picture) {
    // Both sides the screen's width in points, as a real number.
    const double side = ui::Screen::mainScreen().bounds().size.width;
    body.set("height", side);
    body.set("width", side);
  }
  return body;
}

void PXDPreviewDownloadRequest::sendRequestGetSmallImageThumbnail() { sendSmallThumbnail(ThumbnailKind::Picture); }

void PXDPreviewDownloadRequest::sendRequestGetSmallVideoImageThumbnail() { sendSmallThumbnail(ThumbnailKind::Video); }

void PXDPreviewDownloadRequest::sendSmallThumbnail(ThumbnailKind kind) {
  const char* method = kind == ThumbnailKind::Picture ? "thumbnail" : "playthumbnail";
  ns::URLRequest request =
      PXDFileServiceCall::post(PXDFileServiceCall::urlString(*this, "/file", method), smallThumbnailBody(kind));
  request.setTimeoutInterval(kThumbnailTimeout);
  showPreviewActivityIndicator(true);
  auto self = std::static_pointer_cast<PXDPreviewDownloadRequest>(shared_from_this());
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      request, std::string(kPreviewThumbnailHandleType), std::nullopt,
      [self, kind](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        self->smallThumbnailDidEnd(kind, data, response, error);
      });
}

void PXDPreviewDownloadRequest::smallThumbnailDidEnd(ThumbnailKind kind, const std::optional<ns::Data>& data,
                                                     const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  showPreviewActivityIndicator(false);
  // Told at most once, and let go on every way out.
  auto delegate = takeDelegate();
  if (PXDRequestOutcome{std::nullopt, response, error}.isSuccess()) {
    const bool picture = data && !data->empty();
    // An empty answer is no thumbnail: the record fails, so it is asked again
    // later instead of showing an empty picture.
    if (!picture) markRenditionFailed(docThumbnail(), false);
    if (delegate) delegate->thumnailFileDidDownload_isSuccess(data, picture);
    return;
  }
  markRenditionFailed(docThumbnail(), true);
  const bool outOfReach = kind == ThumbnailKind::Video ? BaseRequestCore::isUnreachableError(error)
                                                       : !PXDData::sharedInstance()->sIsAvailableNetwork();
  // Out of reach the whole list waits for the network; when this
  // thumbnail was not part of it, its caller hears the failure instead of
  // waiting for ever.
  if (outOfReach && releaseThumbnailList()) return;
  if (delegate) delegate->thumnailFileDidDownload_isSuccess(data, false);
}

bool PXDPreviewDownloadRequest::releaseThumbnailList() const {
  auto record = docThumbnail();
  auto entry = record ? record->docRelation() : nullptr;
  if (!entry) return false;
  auto store = PXDData::sharedInstance();
  const PXDData::Records waiting = store->convertThumnailArr();
  if (std::find(waiting.begin(), waiting.end(), entry) == waiting.end()) return false;
  store->setConvertThumnailArr({});
  store->setIsConverttingThumnail(false);
  return true;
}

// ---------------------------------------------------------------- share panels

void PXDPreviewDownloadRequest::getThumbnailForShareMessageWithMethod_completionHandler(std::string_view method,
                                                                                       ShareThumbnailHandler handler) {
  ThumbnailKind kind;
  if (method == "thumbnail")
    kind = ThumbnailKind::Picture;
  else if (method == "playthumbnail")
    kind = ThumbnailKind::Video;
  else
    return;
  ns::URLRequest request =
      PXDFileServiceCall::post(PXDFileServiceCall::urlString(*this, "/file", method), smallThumbnailBody(kind));
  request.setTimeoutInterval(kThumbnailTimeout);
  // The completion holds the request: the panels keep no reference to it.
  auto self = std::static_pointer_cast<PXDPreviewDownloadRequest>(shared_from_this());
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      request, std::string(kPreviewThumbnailHandleType), std::nullopt,
      [self, handler = std::move(handler)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                           ns::ErrorPtr error) {
        if (!PXDRequestOutcome{std::nullopt, response, error}.isSuccess() || !data || data->empty()) return;
        if (handler) handler(*data);
      });
}

// ---------------------------------------------------------------- the large rendition

void PXDPreviewDownloadRequest::sendImageThumbnailRequestNativeSync() {
  auto manager = PXDRequestManager::sharedManager();
  {
    std::lock_guard lock(manager->requestsLock());
    manager->addRequest(shared_from_this());
  }
  // Three times the screen's size in points, whole numbers.
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const auto tripled = [](double points) { return static_cast<std::int64_t>(std::trunc(points)) * 3; };
  ns::Dictionary body{{"docid", gns_.value_or("")},
                      {"height", tripled(bounds.size.height)},
                      {"width", tripled(bounds.size.width)}};
  ns::URLRequest request = PXDFileServiceCall::post(PXDFileServiceCall::urlString(*this, "/file", "thumbnail"), body);
  request.setTimeoutInterval(kPreviewTimeout);
  showPreviewActivityIndicator(true);
  auto self = std::static_pointer_cast<PXDPreviewDownloadRequest>(shared_from_this());
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      request, std::nullopt, std::nullopt,
      [self](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        self->previewDidEnd(data, response, error);
      });
}

void PXDPreviewDownloadRequest::previewDidEnd(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                              const ns::ErrorPtr& error) {
  showPreviewActivityIndicator(false);
  {
    auto manager = PXDRequestManager::sharedManager();
    std::lock_guard lock(manager->requestsLock());
    manager->removeRequest(this);
  }
  auto delegate = takeDelegate();
  if (!PXDRequestOutcome{std::nullopt, response, error}.isSuccess()) {
    markRenditionFailed(docPreview(), false);
    checkDataException_withResponse_withError(data, response, error);
    if (delegate) delegate->previewFileDidDownloaded_isSuccess(std::nullopt, false);
    return;
  }
  // An empty rendition is a failure too: stored, it would stand as a good
  // preview and never be asked for again.
  if (!data || data->empty()) {
    markRenditionFailed(docPreview(), false);
    if (delegate) delegate->previewFileDidDownloaded_isSuccess(std::nullopt, false);
    return;
  }
  // Cancelled: the screen that asked is gone; what arrived is dropped.
  if (isCancelPreview()) return;
  if (delegate) delegate->previewFileDidDownloaded_isSuccess(data, true);
}

// ---------------------------------------------------------------- the error map

void PXDPreviewDownloadRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                         const ns::URLResponsePtr& response,
                                                                         const ns::ErrorPtr& error) {
  auto record = docPreview();
  PXDRequestTableCheck::Context context;
  if (record) context.arguments.set(PreviewErrors::kDocNameArgument, record->docName().value_or(""));
  ErrorDecision decision = PXDRequestTableCheck::check(*this, PreviewErrors::table(), data, response, error, context);
  const auto status = PreviewErrors::statusOfFollowUps(decision.followUps);
  if (!status || !record) return;
  // Replaces the failed mark set just before; saved with the record's next
  // save.
  auto op = PXDData::sharedInstance()->coreDataOperator();
  auto store = op ? op->managedObjectContext() : nullptr;
  if (!store) return;
  store->performBlockAndWait([&] { record->setStatus(*status); });
}

#include "newgen/transfer/PXDPreviewDownloadRequest.h"

#include <cmath>
#include <utility>

#include "common/model/FolderStructEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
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
  auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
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

void PXDPreviewDownloadRequest::sendRequestGetSmallImageThumbnail() {
  // Both sides the screen's width in points, as a real number.
  const double side = ui::Screen::mainScreen().bounds().size.width;
  sendSmallThumbnail("thumbnail", ns::Dictionary{{"docid", gns_.value_or(kPlaceholderGNS)},
                                                 {"height", side},
                                                 {"width", side}});
}

void PXDPreviewDownloadRequest::sendRequestGetSmallVideoImageThumbnail() {
  sendSmallThumbnail("playthumbnail", ns::Dictionary{{"docid", gns_.value_or(kPlaceholderGNS)}});
}

void PXDPreviewDownloadRequest::sendSmallThumbnail(std::string_view method, ns::Dictionary body) {
  ns::URLRequest request = PXDFileServiceCall::post(PXDFileServiceCall::urlString(*this, "/file", method), body);
  request.setTimeoutInterval(kThumbnailTimeout);
  showPreviewActivityIndicator(true);
  auto self = std::static_pointer_cast<PXDPreviewDownloadRequest>(shared_from_this());
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      request, std::string(kPreviewThumbnailHandleType), std::nullopt,
      [self](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        self->smallThumbnailDidEnd(data, response, error);
      });
}

void PXDPreviewDownloadRequest::smallThumbnailDidEnd(const std::optional<ns::Data>& data,
                                                     const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  showPreviewActivityIndicator(false);
  const bool good = PXDRequestOutcome{std::nullopt, response, error}.isSuccess() && data && !data->empty();
  // No bytes, an error answer, a transport failure: the record failed.
  if (!good) markRenditionFailed(docThumbnail(), true);
  if (auto delegate = takeDelegate()) delegate->thumnailFileDidDownload_isSuccess(data, good);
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
  if (!data) {
    if (delegate) delegate->previewFileDidDownloaded_isSuccess(std::nullopt, false);
    return;
  }
  // Cancelled: the screen that asked is gone; what arrived is dropped.
  if (isCancelPreview()) return;
  if (delegate) delegate->previewFileDidDownloaded_isSuccess(data, true);
}

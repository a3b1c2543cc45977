#include "common/transfer/RenditionRun.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/model/FolderStructEntities.h"
#include "common/request/BaseRequestCore.h"
#include "common/store/DataStoreCore.h"
#include "common/transfer/StorageAnswer.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"

namespace RenditionRun {

namespace {

void showActivityIndicator(bool visible) {
  ns::DispatchQueue::main()->async(
      [visible] { ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(visible); });
}

// Record changes run inside the tree's main context; after a sign-out the
// store is gone and nothing is left to mark.
void markFailed(RenditionHost& host, const std::shared_ptr<cd::ManagedObject>& record, bool save) {
  if (!record) return;
  auto context = host.renditionContext();
  if (!context) return;
  context->performBlockAndWait([&] {
    if (auto preview = std::dynamic_pointer_cast<DocPreview>(record)) preview->setStatus(kFailedStatus);
    if (auto thumbnail = std::dynamic_pointer_cast<DocThumbnail>(record)) thumbnail->setStatus(kFailedStatus);
    if (save) context->save();
  });
}

// The lists wait for this thumbnail no more: their list is emptied when it
// holds the record's entry (true then).
bool releaseThumbnailList(RenditionHost& host) {
  auto record = host.renditionThumbnail();
  auto entry = record ? record->docRelation() : nullptr;
  if (!entry) return false;
  DataStoreCore& store = host.renditionStore();
  const auto waiting = store.convertThumnailArr();
  if (std::find(waiting.begin(), waiting.end(), entry) == waiting.end()) return false;
  store.setConvertThumnailArr({});
  store.setIsConverttingThumnail(false);
  return true;
}

// The judge's word on a rendition's answer: its picture, or none.
bool isRendition(RenditionHost& host, std::string_view request, const std::optional<ns::Data>& data,
                 const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  return TransferAnswers::judge(host.renditionAnswers(), request, RequestOutcome{data, response, error}) ==
         TransferAnswers::Verdict::Success;
}

void smallThumbnailDidEnd(RenditionHost& host, RenditionKind kind, const std::optional<ns::Data>& data,
                          const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  showActivityIndicator(false);
  if (RequestOutcome{std::nullopt, response, error}.isSuccess()) {
    const bool picture = isRendition(host, methodOf(kind), data, response, error);
    // An empty answer, or a refusal, is no thumbnail: the record fails, so
    // it is asked again later instead of showing no picture.
    if (!picture) markFailed(host, host.renditionThumbnail(), false);
    host.tellThumbnail(data, picture);
    return;
  }
  markFailed(host, host.renditionThumbnail(), true);
  // Out of reach the whole list waits for the network; when this thumbnail
  // was not part of it, its caller hears the failure instead of waiting for
  // ever.
  if (host.thumbnailOutOfReach(kind, error) && releaseThumbnailList(host)) {
    host.letDelegateGo();
    return;
  }
  host.tellThumbnail(data, false);
}

void previewDidEnd(RenditionHost& host, const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                   const ns::ErrorPtr& error) {
  showActivityIndicator(false);
  host.leaveLiveRequests();
  if (!RequestOutcome{std::nullopt, response, error}.isSuccess()) {
    markFailed(host, host.renditionPreview(), false);
    host.mapPreviewFailure(data, response, error);
    host.tellPreview(std::nullopt, false);
    return;
  }
  // An answer that is no picture fails: stored, it would stand as a good
  // preview and never be asked for again. A refusal answered with 200 goes
  // through the rows as the refusal it is.
  if (!isRendition(host, TransferAnswers::kLargeRendition, data, response, error)) {
    markFailed(host, host.renditionPreview(), false);
    if (data && !data->empty()) host.mapPreviewFailure(data, response, error);
    host.tellPreview(std::nullopt, false);
    return;
  }
  // Cancelled: the screen that asked is gone; what arrived is dropped.
  if (host.previewCancelled()) {
    host.letDelegateGo();
    return;
  }
  host.tellPreview(data, true);
}

}  // namespace

const char* methodOf(RenditionKind kind) { return kind == RenditionKind::Picture ? "thumbnail" : "playthumbnail"; }

std::optional<RenditionKind> kindOfMethod(std::string_view method) {
  if (method == "thumbnail") return RenditionKind::Picture;
  if (method == "playthumbnail") return RenditionKind::Video;
  return std::nullopt;
}

ns::Dictionary smallThumbnailBody(const std::optional<std::string>& docID, RenditionKind kind) {
  ns::Dictionary body{{"docid", docID.value_or(kPlaceholderDocID)}};
  if (kind == RenditionKind::Picture) {
    const double side = ui::Screen::mainScreen().bounds().size.width;
    body.set("height", side);
    body.set("width", side);
  }
  return body;
}

ns::Dictionary previewBody(const std::optional<std::string>& docID) {
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const auto tripled = [](double points) { return static_cast<std::int64_t>(std::trunc(points)) * 3; };
  return ns::Dictionary{{"docid", docID.value_or("")},
                        {"height", tripled(bounds.size.height)},
                        {"width", tripled(bounds.size.width)}};
}

void sendSmallThumbnail(RenditionHost& host, RenditionKind kind) {
  ns::URLRequest request = host.fileServiceRequest(methodOf(kind), smallThumbnailBody(host.renditionDocID(), kind));
  request.setTimeoutInterval(kThumbnailTimeout);
  showActivityIndicator(true);
  host.runDataTask(request, std::string(kThumbnailHandleType),
                   [self = host.renditionHostPtr(), kind](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                          ns::ErrorPtr error) {
                     smallThumbnailDidEnd(*self, kind, data, response, error);
                   });
}

void sendPreview(RenditionHost& host) {
  host.joinLiveRequests();
  ns::URLRequest request = host.fileServiceRequest("thumbnail", previewBody(host.renditionDocID()));
  request.setTimeoutInterval(kPreviewTimeout);
  showActivityIndicator(true);
  host.runDataTask(request, std::nullopt,
                   [self = host.renditionHostPtr()](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                    ns::ErrorPtr error) { previewDidEnd(*self, data, response, error); });
}

void sendShareThumbnail(RenditionHost& host, std::string_view method, ShareThumbnailHandler handler) {
  const auto kind = kindOfMethod(method);
  if (!kind) return;
  ns::URLRequest request = host.fileServiceRequest(methodOf(*kind), smallThumbnailBody(host.renditionDocID(), *kind));
  request.setTimeoutInterval(kThumbnailTimeout);
  // The completion holds the request: the panels keep no reference to it.
  host.runDataTask(request, std::string(kThumbnailHandleType),
                   [self = host.renditionHostPtr(), asked = methodOf(*kind), handler = std::move(handler)](
                       std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
                     if (!RequestOutcome{std::nullopt, response, error}.isSuccess() ||
                         !isRendition(*self, asked, data, response, error))
                       return;
                     if (handler) handler(*data);
                   });
}

void setPreviewStatus(RenditionHost& host, std::int64_t status) {
  auto record = host.renditionPreview();
  auto context = host.renditionContext();
  if (!record || !context) return;
  context->performBlockAndWait([&] { record->setStatus(status); });
}

}  // namespace RenditionRun

#include "shell/Target_PXDDownload.h"

#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"
#include "newgen/transfer/PXDDownloadRequest.h"
#include "newgen/transfer/PXDDownloader.h"

namespace {

[[maybe_unused]] const bool registeredPXDDownload = (Target_PXDDownload::registerWithRouter(), true);

std::optional<std::string> downloadTargetText(const ns::Value& params, std::string_view key) {
  const ns::Value& value = params[key];
  return value.isString() ? std::optional<std::string>(value.stringValue()) : std::nullopt;
}

}  // namespace

Target_PXDDownload::Target_PXDDownload() {
  addAction("Action_PXDDownloadInitWithThumbnailFile", &Target_PXDDownload::Action_PXDDownloadInitWithThumbnailFile);
  addAction("Action_PXDDownloadInitWithPreviewFile", &Target_PXDDownload::Action_PXDDownloadInitWithPreviewFile);
  addAction("Action_PXDDownloadSetControllerWithDownload",
            &Target_PXDDownload::Action_PXDDownloadSetControllerWithDownload);
  addAction("Action_PXDDownloadSetDownloaderDelegate", &Target_PXDDownload::Action_PXDDownloadSetDownloaderDelegate);
  addAction("Action_PXDDownloadStartDownload", &Target_PXDDownload::Action_PXDDownloadStartDownload);
  addAction("Action_PXDDownloadCancelDownload", &Target_PXDDownload::Action_PXDDownloadCancelDownload);
  addAction("Action_PXDDownloadRequestInit", &Target_PXDDownload::Action_PXDDownloadRequestInit);
  addAction("Action_PXDDownloadRequestGetBackgroundSession",
            &Target_PXDDownload::Action_PXDDownloadRequestGetBackgroundSession);
}

ns::Value Target_PXDDownload::Action_PXDDownloadInitWithThumbnailFile(const ns::Value& params) {
  return ns::Value(PXDDownloader::initWithThumbnailFile(routerRecordOf<DocThumbnail>(params["file"])));
}

ns::Value Target_PXDDownload::Action_PXDDownloadInitWithPreviewFile(const ns::Value& params) {
  return ns::Value(PXDDownloader::initWithPreviewFile(routerRecordOf<DocPreview>(params["file"])));
}

ns::Value Target_PXDDownload::Action_PXDDownloadSetControllerWithDownload(const ns::Value& params) {
  if (auto downloader = routerObjectParameter<PXDDownloader>(params, "downloader"))
    downloader->setController(routerObjectParameter(params, "controller"));
  return {};
}

ns::Value Target_PXDDownload::Action_PXDDownloadSetDownloaderDelegate(const ns::Value& params) {
  if (auto downloader = routerObjectParameter<PXDDownloader>(params, "downloader"))
    downloader->setDownloaderDelegate(
        std::dynamic_pointer_cast<PXDDownloaderDelegate>(routerObjectParameter(params, "controller")));
  return {};
}

ns::Value Target_PXDDownload::Action_PXDDownloadStartDownload(const ns::Value& params) {
  if (auto downloader = routerObjectParameter<PXDDownloader>(params, "downloader"))
    downloader->startDownload_fileType(downloadTargetText(params, "downloadFlag").value_or(""),
                                       downloadTargetText(params, "fileType"));
  return {};
}

ns::Value Target_PXDDownload::Action_PXDDownloadCancelDownload(const ns::Value& params) {
  if (auto downloader = routerObjectParameter<PXDDownloader>(params, "downloader")) downloader->cancelDownload();
  return {};
}

ns::Value Target_PXDDownload::Action_PXDDownloadRequestInit(const ns::Value&) {
  return ns::Value(PXDDownloadRequest::init());
}

ns::Value Target_PXDDownload::Action_PXDDownloadRequestGetBackgroundSession(const ns::Value&) {
  auto session = PXDDownloadRequest::init()->getBackgroundSession();
  return session ? ns::Value(std::make_shared<RouterURLSession>(session)) : ns::Value();
}

void Target_PXDDownload::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_PXDDownload",
                                                    [] { return std::make_shared<Target_PXDDownload>(); });
}

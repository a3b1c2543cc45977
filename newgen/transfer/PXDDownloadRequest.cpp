#include "newgen/transfer/PXDDownloadRequest.h"

#include "common/model/FolderStructEntities.h"

PXDDownloadRequest::PXDDownloadRequest() = default;
PXDDownloadRequest::~PXDDownloadRequest() = default;

std::shared_ptr<PXDDownloadRequest> PXDDownloadRequest::init() { return std::make_shared<PXDDownloadRequest>(); }

std::shared_ptr<PXDDownloadRequest> PXDDownloadRequest::initWithDocDownload_withFileType(
    const std::shared_ptr<DocDownload>& record, const std::optional<std::string>& fileType) {
  auto request = init();
  request->docDownload_ = record;
  request->fileType_ = fileType;
  return request;
}

kit::ClassTokenPtr PXDDownloadRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDDownloadRequest>("PXDDownloadRequest");
  return token;
}

std::shared_ptr<PXDDownloadRequest> PXDDownloadRequest::selfPtr() {
  return std::static_pointer_cast<PXDDownloadRequest>(shared_from_this());
}

ns::Array PXDDownloadRequest::beforeSend() { return {}; }

std::optional<ns::Value> PXDDownloadRequest::sendRequestWithCompletion(
    std::function<void(std::optional<ns::Value>)> completion) {
  (void)completion;
  return std::nullopt;
}

std::optional<ns::URLRequest> PXDDownloadRequest::sendRequestNativeSync() { return std::nullopt; }

void PXDDownloadRequest::checkDownloadStateAndChangeDownloadState_withError_withData_withResponse(
    const std::shared_ptr<DocDownload>& record, const ns::ErrorPtr& error, const std::optional<ns::Data>& data,
    const ns::URLResponsePtr& response) {
  (void)record;
  (void)error;
  (void)data;
  (void)response;
}

void PXDDownloadRequest::sendPingRequest(const std::shared_ptr<DocDownload>& record) { (void)record; }

void PXDDownloadRequest::sendAuthDownloadRequest(const ns::Dictionary& answer) { (void)answer; }

void PXDDownloadRequest::sendRequest_download_isPOST_headFields_body(const std::string& urlString,
                                                                     std::int64_t isPOST,
                                                                     const ns::Dictionary& headFields,
                                                                     const std::optional<ns::Data>& body) {
  (void)urlString;
  (void)isPOST;
  (void)headFields;
  (void)body;
}

void PXDDownloadRequest::pauseRequest() { isPaused_ = true; }
void PXDDownloadRequest::resumeRequest() { isPaused_ = false; }
void PXDDownloadRequest::cancelRequest() { isPaused_ = false; }

std::optional<std::string> PXDDownloadRequest::gettemp_pathWithDocName(const std::optional<std::string>& docName) {
  (void)docName;
  return std::nullopt;
}

std::int64_t PXDDownloadRequest::getFileSize(const std::string& path) {
  (void)path;
  return 0;
}

void PXDDownloadRequest::checkDataDownloadException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                          const ns::URLResponsePtr& response,
                                                                          const ns::ErrorPtr& error) {
  (void)data;
  (void)response;
  (void)error;
}

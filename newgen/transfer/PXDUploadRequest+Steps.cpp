#include "newgen/transfer/PXDUploadRequest.h"

std::optional<ns::Dictionary> PXDUploadRequest::sendPartminsizeRequestWithRequest(const std::shared_ptr<PXDUploadRequest>&) {
  return std::nullopt;
}
std::optional<ns::Dictionary> PXDUploadRequest::sendInitmultiuploadRequestWithRequest(const std::shared_ptr<PXDUploadRequest>&) {
  return std::nullopt;
}
std::optional<ns::Dictionary> PXDUploadRequest::sendUploadpartRequest_withRequest(const ns::Dictionary&,
                                                                                  const std::shared_ptr<PXDUploadRequest>&) {
  return std::nullopt;
}
ns::Data PXDUploadRequest::sendPartCompleteRequest_withRequest(const ns::Dictionary&, const std::shared_ptr<PXDUploadRequest>&) {
  return receivedData();
}
std::optional<ns::Dictionary> PXDUploadRequest::sendFinishedRequest_withRequest(const ns::Dictionary&,
                                                                                const std::shared_ptr<PXDUploadRequest>&) {
  return std::nullopt;
}
bool PXDUploadRequest::sendAuthRequest_bodyData_withCacheUrl_withRequest(const ns::Dictionary&, const std::optional<ns::Data>&,
                                                                         const std::optional<std::string>&,
                                                                         const std::shared_ptr<PXDUploadRequest>&) {
  return false;
}
bool PXDUploadRequest::sendAuthRequest_bodyData_withRequest(const ns::Dictionary& answer, const ns::Data& body,
                                                            const std::shared_ptr<PXDUploadRequest>& request) {
  return sendAuthRequest_bodyData_withCacheUrl_withRequest(answer, body, std::nullopt, request);
}
std::optional<ns::Dictionary> PXDUploadRequest::sendPartsFinishRequest_bodyData_withRequest(
    const ns::Dictionary&, const ns::Data&, const std::shared_ptr<PXDUploadRequest>&) {
  return std::nullopt;
}

#include "newgen/transfer/PXDUploadRequest.h"

void PXDUploadRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                 const ns::URLResponsePtr& response,
                                                                 const ns::ErrorPtr& error) {
  PXDBaseRequest::checkDataException_withResponse_withError(data, response, error);
}
void PXDUploadRequest::delayGetIsUp() {}

#include "newgen/requests/metadata/PXDGetDocWaterConfigRequest.h"

#include "newgen/requests/account/PXDKorpCall.h"

kit::ClassTokenPtr PXDGetDocWaterConfigRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDGetDocWaterConfigRequest>("PXDGetDocWaterConfigRequest");
  return token;
}

std::string PXDGetDocWaterConfigRequest::urlString() const {
  return PXDKorpCall::urlString(*this, "/config", ns::Dictionary{{"method", "getdocwatermarkconfig"}});
}

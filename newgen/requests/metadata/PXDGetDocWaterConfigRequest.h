// The server's document watermark configuration: "/config" method
// "getdocwatermarkconfig" on the KORP port, with neither the user's nor the
// token's id (it asks about the server, not a session).
#pragma once

#include <memory>
#include <string>

#include "newgen/requests/metadata/PXDCommonCheckedKorpRequest.h"

class PXDGetDocWaterConfigRequest : public PXDCommonCheckedKorpRequest {
 public:
  static std::shared_ptr<PXDGetDocWaterConfigRequest> init() { return std::make_shared<PXDGetDocWaterConfigRequest>(); }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetDocWaterConfigRequest"; }

 protected:
  std::string urlString() const override;
};

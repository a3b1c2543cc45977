// The server's clock: "/auth" method "servertime" on the KORP port with the
// session's ids. Its answer's "time" is the server's time in microseconds
// since 1970; the checking runner (where 200 and 201 are success) runs it.
#pragma once

#include <memory>
#include <string>

#include "newgen/requests/metadata/PXDCommonCheckedKorpRequest.h"

class PXDServerTimeRequest : public PXDCommonCheckedKorpRequest {
 public:
  static std::shared_ptr<PXDServerTimeRequest> init() { return std::make_shared<PXDServerTimeRequest>(); }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDServerTimeRequest"; }

 protected:
  std::string urlString() const override;
};

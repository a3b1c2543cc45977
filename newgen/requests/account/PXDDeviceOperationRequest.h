// Tells the server that a remote erase has been carried out: POST "/device"
// method "onerasesuc" with the session's "userid" and "tokenid" (the user id
// goes to servers of every version) and {"udid": the device's vendor
// identifier}, 3 seconds. The caller runs the built request with the plain
// runner and hands a failure to the class's check.
#pragma once

#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDDeviceOperationRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 3;

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDDeviceOperationRequest"; }

  // Registers the request as live (the run takes it off); [URL text, body
  // dictionary].
  ns::Array beforeSend();
  // The request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // The common mapping, except: a transport failure without an answer shows
  // nothing; 401001 only signs out (clearing the cache); 401031 and 404027
  // do nothing; the password and file classes get the plain alert of the
  // server's text.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};

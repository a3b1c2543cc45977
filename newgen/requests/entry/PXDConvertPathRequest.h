// Turns a document id into its name path: a POST of "/file" method
// "convertpath" with "docid", sent and waited for. No check of its own: the
// caller gets the answer, the server's "errcode" and "errmsg", or nothing,
// and decides.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDConvertPathRequest : public PXDBaseRequest {
 public:
  explicit PXDConvertPathRequest(std::string gns);
  static std::shared_ptr<PXDConvertPathRequest> initWithGNS(std::string gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDConvertPathRequest"; }

  std::string gns() const;
  void setGns(std::string gns);

  // Registers the request as live; [URL text, body dictionary].
  ns::Array beforeSend();
  // The synchronous send (the base's sendRequestNativeSync names the built
  // request, so this class's answering form has its own name), with the
  // builder's 3 seconds: the answer on 200, the error pair otherwise, nothing
  // without an answer or for an empty id (then nothing is sent).
  std::optional<ns::Value> sendRequestNativeSyncResult();

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
};

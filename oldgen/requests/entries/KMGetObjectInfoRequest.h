// The old server's object information of one entry: a POST of "/file"
// method "metadata" with the session in the query and {"docid"} as the
// body, on the file-service port. Built here and sent by the caller; the
// request flag and the file name travel with it for the failure report.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMGetObjectInfoRequest : public KMBaseRequest {
 public:
  KMGetObjectInfoRequest(std::optional<std::string> gns, std::optional<std::string> requestFlag,
                         std::optional<std::string> fileName);
  static std::shared_ptr<KMGetObjectInfoRequest> initWithGNS_withRequestFlag_withFileName(
      std::optional<std::string> gns, std::optional<std::string> requestFlag, std::optional<std::string> fileName);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetObjectInfoRequest"; }

  std::optional<std::string> gns() const;

  // The request (15 seconds), registered with the old manager's live
  // requests; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // A failed answer through the old base mapping (messages, sign-outs).
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  mutable std::mutex fieldsMutex_;
  std::optional<std::string> gns_;
};

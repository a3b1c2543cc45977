// The old server's object information of one entry: a POST of "/file"
// method "metadata" with {"docid"} on the file service. Built here (15
// seconds) and sent by the caller, or sent on the connection road; the
// request flag and the file name travel with it for the failure report: a
// notice, an alert, nothing, or in a download of several files a warning
// that holds the checking thread until the user has answered it.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMGetObjectInfoRequest : public KMTableCheckedRequest {
 public:
  KMGetObjectInfoRequest(std::optional<std::string> gns, std::optional<std::string> requestFlag,
                         std::optional<std::string> fileName);
  static std::shared_ptr<KMGetObjectInfoRequest> initWithGNS_withRequestFlag_withFileName(
      std::optional<std::string> gns, std::optional<std::string> requestFlag, std::optional<std::string> fileName);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetObjectInfoRequest"; }

  std::optional<std::string> gns() const;
  void setGns(std::optional<std::string> gns);

  // The request (15 seconds), registered as live; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  // The connection road (the builder's 3 seconds): offline it throws
  // KMConnectionFailedException before sending; the parsed answer of a
  // connection that succeeded, otherwise nothing.
  std::optional<ns::Value> sendRequest() override;
  // The given data, or what the connection received, parsed (nothing when
  // it does not parse); the request leaves the live list.
  std::optional<ns::Value> afterSend(const std::optional<ns::Data>& data);

  // The old entry map with the flag map; the map leaves the live list alone.
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override;
  // The log lines and the multi-download's holding warnings.
  void afterCheck(const ErrorDecision& decision) override;

 private:
  mutable std::mutex fieldsMutex_;
  std::optional<std::string> gns_;
};

// Asks the access-control service on which ports the streaming service
// serves a media document: a POST of "/redirect" method "gethostinfo" with
// "docid", an empty "rev" and "definition" "sd" (always). The answer's
// "port" and "https_port" go into the play address.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/request/PlayCalls.h"
#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDVideoOLPlayPortRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = PlayCalls::kTimeout;

  explicit PXDVideoOLPlayPortRequest(std::string gns);
  static std::shared_ptr<PXDVideoOLPlayPortRequest> initWithGNS(std::string gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDVideoOLPlayPortRequest"; }

  std::string gns() const;
  void setGns(std::string gns);

  // Registers the request as live; [URL text, body dictionary].
  ns::Array beforeSendss();
  // The request, 7 seconds; nothing is sent.
  std::optional<ns::URLRequest> creatURLRequestWithFlag(const std::optional<std::string>& flag) override;
  // Sends and waits: the parsed answer of a 200, or nothing (any other
  // status has gone through the check). The block is never called; the
  // answer is the result. On the main thread the wait is bounded by the
  // time-out.
  std::optional<ns::Value> sendRequestNativeSyncWithCompletionss(std::function<void(ns::Value)> block = nullptr);

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  ns::URLRequest buildRequest();

  mutable std::mutex fieldsMutex_;
  std::string gns_;
};

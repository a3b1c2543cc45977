// The user's messages since a stamp (0: all): a POST of "/message" method
// "get" on the KORP port, body {"stamp"}, 15 seconds. Built here; the caller
// runs it. The answer's "msgs" list holds the messages ("type", "isread").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDGetMessageRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  explicit PXDGetMessageRequest(std::int64_t stamp) : stamp_(stamp) {}
  static std::shared_ptr<PXDGetMessageRequest> initWithStamp(std::int64_t stamp) {
    return std::make_shared<PXDGetMessageRequest>(stamp);
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetMessageRequest"; }

  std::int64_t stamp() const { return stamp_; }
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  const std::int64_t stamp_;
};

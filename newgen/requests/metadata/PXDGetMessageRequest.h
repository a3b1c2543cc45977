// The user's messages since a stamp (0: all): a POST of "/message" method
// "get" on the KORP port, body {"stamp"}, 15 seconds. Built here; the caller
// runs it. The answer's "msgs" list holds the messages ("type", "isread").
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDGetMessageRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  explicit PXDGetMessageRequest(std::optional<std::int64_t> stamp) : stamp_(stamp) {}
  static std::shared_ptr<PXDGetMessageRequest> initWithStamp(std::optional<std::int64_t> stamp) {
    return std::make_shared<PXDGetMessageRequest>(stamp);
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetMessageRequest"; }

  // Nothing until set; beforeSend makes a missing stamp 0.
  std::optional<std::int64_t> stamp() const;
  void setStamp(std::optional<std::int64_t> stamp);

  // Registers the request as live; [URL text, body dictionary].
  ns::Array beforeSend();
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The common mapping with the sharing and comment codes as fixed alerts,
  // "该文件或目录不存在" for a missing entry whatever the request is for, no
  // password, frozen-account or internal-error rows of its own, and 401033
  // only while signed in.
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  mutable std::mutex stampMutex_;
  std::optional<std::int64_t> stamp_;
};

// The user's messages since a stamp (0: all), for the old generation: a POST
// of "/message" method "get" on the KORP port, body {"stamp"}, 15 seconds.
// Built here; the caller runs it. The answer's "msgs" list holds the
// messages ("type", "isread"). Its callers so far read only answers of
// status 200, so it keeps the base class's check.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMGetMessageRequest : public KMBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  explicit KMGetMessageRequest(std::int64_t stamp) : stamp_(stamp) {}
  static std::shared_ptr<KMGetMessageRequest> initWithStamp(std::int64_t stamp) {
    return std::make_shared<KMGetMessageRequest>(stamp);
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetMessageRequest"; }

  std::int64_t stamp() const { return stamp_; }
  // Registers the request as live; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;

 private:
  const std::int64_t stamp_;
};

// The user's messages since a stamp (0: all), for the old generation: a
// POST of "/message" method "get" on the KORP port, body {"stamp"}, 15
// seconds. Built here; the callers run it. The answer's "msgs" list holds
// the messages ("type", "isread", "time"); a failed run the message centre
// does not show itself goes to the message check.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/request/MetadataCalls.h"
#include "oldgen/requests/KMTableCheckedRequest.h"

class KMGetMessageRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = MetadataCalls::kMessageTimeout;

  explicit KMGetMessageRequest(std::optional<std::int64_t> stamp) : stamp_(stamp) {}
  static std::shared_ptr<KMGetMessageRequest> initWithStamp(std::optional<std::int64_t> stamp) {
    return std::make_shared<KMGetMessageRequest>(stamp);
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetMessageRequest"; }

  // Nothing until set; building sends 0 for nothing and keeps it.
  std::optional<std::int64_t> stamp() const;
  void setStamp(std::optional<std::int64_t> stamp);

  // Registers the request as live (again at every call); nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }

 private:
  mutable std::mutex stampMutex_;
  mutable std::optional<std::int64_t> stamp_;
};

// Marks messages read on the old server: a POST of "/message" method
// "read2" on the KORP port with {"msgids"} (an empty list for none), 15
// seconds. Built here; the message centre runs it and hands every outcome
// but a 200 to the check.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/request/MetadataCalls.h"
#include "oldgen/requests/KMTableCheckedRequest.h"

class KMReadMessageRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = MetadataCalls::kMessageTimeout;

  explicit KMReadMessageRequest(std::optional<std::vector<std::string>> msgidArr) : msgidArr_(std::move(msgidArr)) {}
  static std::shared_ptr<KMReadMessageRequest> initWithMsgidArr(std::optional<std::vector<std::string>> msgidArr) {
    return std::make_shared<KMReadMessageRequest>(std::move(msgidArr));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMReadMessageRequest"; }

  // Nothing until set; building sends an empty list for nothing and keeps it.
  std::optional<std::vector<std::string>> msgidArr() const;
  void setMsgidArr(std::optional<std::vector<std::string>> msgidArr);

  // Registers the request as live (again at every call); nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }

 private:
  mutable std::mutex fieldsMutex_;
  mutable std::optional<std::vector<std::string>> msgidArr_;
};

// How much storage the signed-in user may use and has used, on the old
// server: a POST of "/quota" method "getuserquota" on the KORP port, no
// body, 15 seconds, built by sendRequestNativeSync and sent by the caller
// on the session road (MetadataCalls::readQuota reads a 200 or a 201).
// Every beforeSend puts the request on the live list once more; its check
// leaves it there.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/request/MetadataCalls.h"
#include "oldgen/requests/KMTableCheckedRequest.h"

class KMQuotaRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = MetadataCalls::kQuotaTimeout;

  KMQuotaRequest() = default;
  static std::shared_ptr<KMQuotaRequest> init() { return std::make_shared<KMQuotaRequest>(); }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMQuotaRequest"; }

  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  // The connection road, with the builder's 3 seconds: offline it throws
  // KMConnectionFailedException before sending, a failed connection throws
  // the failure it kept; otherwise nothing (the answer is not given back).
  std::optional<ns::Value> sendRequest() override;
  // The object, unchanged.
  static std::optional<ns::Value> afterSend(std::optional<ns::Value> answer) { return answer; }

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override { return MetadataCalls::quota(accessControlPort()); }
  double timeout() const override { return kTimeout; }
};

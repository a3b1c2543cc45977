// How much storage the signed-in user may use and has used: a POST of
// "/quota" method "getuserquota" on the KORP port, no body, 15 seconds,
// built by sendRequestNativeSync and sent by the caller on the data-task
// road. Every beforeSend puts the request on the live list once more, and
// nothing takes it off. Its check is the old generation's synchronous
// mapping with the rows in which a quota question differs (quotaTable).
#pragma once

#include <memory>
#include <optional>

#include "common/request/MetadataCalls.h"
#include "newgen/requests/PXDTableCheckedRequest.h"

class PXDQuotaRequest : public PXDTableCheckedRequest {
 public:
  static constexpr double kTimeout = MetadataCalls::kQuotaTimeout;

  PXDQuotaRequest() = default;
  static std::shared_ptr<PXDQuotaRequest> init() { return std::make_shared<PXDQuotaRequest>(); }

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDQuotaRequest"; }

  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  // The answer, unchanged.
  static ns::Value afterSend(const ns::Value& answer) { return answer; }

  std::shared_ptr<const ErrorTable> errorTable() const override { return quotaTable(); }
  // The old synchronous mapping where a quota question differs: an expired
  // session, a bound device, an address range and scarce server resources
  // are silent; a disabled or erased device only keeps its message; a
  // disabled account logs the device out first; a sign-out code is like any
  // other; a time-out reads "您的请求已超时" only off Wi-Fi; and only the
  // connection, sign-in, refused-client, changed-network and server-failure
  // classes have presentations of their own (every other class is an alert
  // of its reason).
  static std::shared_ptr<const ErrorTable> quotaTable();

 protected:
  Call call() const override { return MetadataCalls::quota(accessControlPort()); }
  double timeout() const override { return kTimeout; }
};

// The old generation's user-information request, in its least form: POST
// "/user" with "method" "get" and the request manager's user id and token id
// in the query, no body, 15 seconds; built for the caller to send. The
// answer is the user record ("name", "account", ...).
#pragma once

#include <memory>
#include <optional>

#include "oldgen/request/KMBaseRequest.h"

class KMGetUserAccountMessageRequest : public KMBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  // The flag is kept for the caller; the response check does not read it.
  static std::shared_ptr<KMGetUserAccountMessageRequest> initWithIsNeedNotice(bool isNeedNotice);
  bool isNeedNotice() const { return isNeedNotice_; }

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetUserAccountMessageRequest"; }

  ns::URLRequest getMutableURLRequtest();

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  bool isNeedNotice_ = false;
};

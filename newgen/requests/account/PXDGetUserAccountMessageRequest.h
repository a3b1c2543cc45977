// The signed-in user's information ("name", "account", ...): a POST of
// "/user" method "get" on the KORP port, 15 seconds. Built here; the caller
// runs it and hands a failure to the class's check.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDGetUserAccountMessageRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  explicit PXDGetUserAccountMessageRequest(bool isNeedNotice) : isNeedNotice_(isNeedNotice) {}
  static std::shared_ptr<PXDGetUserAccountMessageRequest> initWithIsNeedNotice(bool isNeedNotice) {
    return std::make_shared<PXDGetUserAccountMessageRequest>(isNeedNotice);
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetUserAccountMessageRequest"; }

  // Matters only to the class's own sending operations.
  bool isNeedNotice() const { return isNeedNotice_; }
  // The request; nothing is sent.
  std::optional<ns::URLRequest> getMutableURLRequtest();
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return getMutableURLRequtest(); }
  // Reports the failure through the error mapping.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  const bool isNeedNotice_;
};

// Whether the user holds a permission on an entry: a POST of "/perm1" method
// "check" on the KORP port with {"docid", "userid", "perm"}, 15 seconds.
// Built here; the caller runs it. The answer's "result" is 0 when the user
// holds the permission.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

namespace cd {
class ManagedObject;
}

class PXDAuthorityCheckRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  PXDAuthorityCheckRequest(std::string gns, std::int64_t perm, std::optional<std::string> flag,
                           std::shared_ptr<cd::ManagedObject> docRelation);
  static std::shared_ptr<PXDAuthorityCheckRequest> initWithGNS_withPerm_withFlag_withDocRelation(
      std::string gns, std::int64_t perm, std::optional<std::string> flag,
      std::shared_ptr<cd::ManagedObject> docRelation);
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDAuthorityCheckRequest"; }

  const std::string& gns() const { return gns_; }
  std::int64_t perm() const { return perm_; }
  std::shared_ptr<cd::ManagedObject> docRelation() const { return docRelation_; }

  // The request; nothing is sent.
  std::optional<ns::URLRequest> getMutableURLRequtest();
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return getMutableURLRequtest(); }
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  const std::string gns_;
  const std::int64_t perm_;
  const std::shared_ptr<cd::ManagedObject> docRelation_;
};

// Whether the user holds a permission on an entry: a POST of "/perm1" method
// "check" on the KORP port with {"docid", "userid", "perm"}. Built for a
// caller that runs it (15 seconds), or sent and waited for (7 seconds). The
// answer's "result" is 0 when the user holds the permission. The request
// flag ("open", "download", ...) picks the wording of a missing entry.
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
struct ErrorTable;

class PXDAuthorityCheckRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;
  static constexpr double kWaitedTimeout = 7;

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
  // The same request with the waited form's time-out.
  ns::URLRequest buildRequest(double timeout);
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return getMutableURLRequtest(); }
  // Sends the check (7 seconds) and waits for it: the parsed answer, or
  // nothing. A transport error or a status other than 200 sets the store's
  // checkFailed and, unless the flag is "move" or "copy", goes through the
  // check; an empty or unreadable 200 is nothing, silently.
  std::optional<ns::Value> sendRequestNativeSyncResult();
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  const std::string gns_;
  const std::int64_t perm_;
  const std::shared_ptr<cd::ManagedObject> docRelation_;
};

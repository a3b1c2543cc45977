// Whether the user holds a permission bit on an entry, for the old
// generation: a POST of "/perm1" method "check" on the KORP port with the
// user and token in the query and {"docid", "perm", "userid"} as the body,
// 15 seconds. Built here; the caller runs it. The answer's "result" is 0 when
// the user holds the bit. A failure goes to the class's check, worded by the
// purpose (requestFlag).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class DocRelation;
struct ErrorTable;

class KMAuthorityCheckRequest : public KMBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  KMAuthorityCheckRequest(std::string gns, std::int64_t perm, std::optional<std::string> flag,
                          std::shared_ptr<DocRelation> docRelation);
  static std::shared_ptr<KMAuthorityCheckRequest> initWithGNS_withPerm_withFlag_withDocRelation(
      std::string gns, std::int64_t perm, std::optional<std::string> flag, std::shared_ptr<DocRelation> docRelation);
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMAuthorityCheckRequest"; }

  const std::string& gns() const { return gns_; }
  std::int64_t perm() const { return perm_; }
  std::shared_ptr<DocRelation> docRelation() const { return docRelation_; }

  // Registers the request as live; nothing is sent.
  ns::URLRequest getMutableURLRequtest();
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  const std::string gns_;
  const std::int64_t perm_;
  const std::shared_ptr<DocRelation> docRelation_;
};

// Whether the user holds a permission bit on an entry: a POST of "/perm1"
// method "check" on the KORP port with {"docid", "perm", "userid"} ("userid"
// also when the query leaves it out; a missing id sends the placeholder).
// The answer's "result" is 0 when the user holds the bit.
//
// Two forms: the built request (15 seconds) that a caller runs itself, and
// the waiting send (7 seconds) that returns the parsed answer. A failure
// goes to the class's check, worded by the purpose (requestFlag); the copy
// and move purposes show nothing and go on without an answer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

namespace cd {
class ManagedObject;
}
struct ErrorTable;
namespace TransferAnswers {
struct Row;
}

class PXDAuthorityCheckRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;
  static constexpr double kWaitTimeout = 7;

  PXDAuthorityCheckRequest(std::optional<std::string> gns, std::int64_t perm, std::optional<std::string> flag,
                           std::shared_ptr<cd::ManagedObject> docRelation);
  static std::shared_ptr<PXDAuthorityCheckRequest> initWithGNS_withPerm_withFlag_withDocRelation(
      std::optional<std::string> gns, std::int64_t perm, std::optional<std::string> flag,
      std::shared_ptr<cd::ManagedObject> docRelation);
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDAuthorityCheckRequest"; }

  const std::optional<std::string>& gns() const { return gns_; }
  std::int64_t perm() const { return perm_; }
  std::shared_ptr<cd::ManagedObject> docRelation() const { return docRelation_; }

  // Registers the request as live (again at every call); [URL text, body].
  ns::Array beforeSend();
  // The built request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> getMutableURLRequtest();
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return getMutableURLRequtest(); }
  // Sends with a 7-second time-out and waits (bounded on the main thread),
  // read by the rights check row: the parsed object of a 200 (the server's
  // error object too), nothing otherwise.
  std::optional<ns::Value> sendRequestNativeSyncResult();
  // The same for a caller that cannot go on without its answer: a 200 that
  // is not what `proof` asks for (RequestAnswer::judgeAction) is told as
  // well.
  std::optional<ns::Value> sendRequestNativeSyncResult(bool (*proof)(const ns::Dictionary& answer));
  // The same read by a judge row: a failure the row tells goes to the
  // check (nothing back); an answer it does not tell comes back parsed for
  // the caller to read (nothing for one that is no JSON object).
  std::optional<ns::Value> sendRequestNativeSyncResult(const TransferAnswers::Row& row);
  // Takes the request off the live list; the data unchanged.
  std::optional<ns::Data> afterSend(std::optional<ns::Data> data);
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  ns::URLRequest buildRequest(double timeout);

  const std::optional<std::string> gns_;
  const std::int64_t perm_;
  const std::shared_ptr<cd::ManagedObject> docRelation_;
};

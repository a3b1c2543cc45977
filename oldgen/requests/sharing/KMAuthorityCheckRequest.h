// Whether the user holds a permission bit on an entry, for the old
// generation: a POST of "/perm1" method "check" on the KORP port with the
// user and token in the query and {"docid", "perm", "userid"} as the body (a
// missing id sends the placeholder). The answer's "result" is 0 when the
// user holds the bit.
//
// Three sends: the built request (15 seconds) that a caller runs itself,
// the waiting send (7 seconds) that returns the parsed answer, and the
// connection road (the builder's 3 seconds). A failure goes to the class's
// check, worded by the purpose (requestFlag); the waiting send leaves the
// copy and move purposes without any check (their own requests meet the
// server's).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class DocRelation;

namespace TransferAnswers {
struct Row;
}

class KMAuthorityCheckRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = 15;
  static constexpr double kWaitTimeout = 7;

  KMAuthorityCheckRequest(std::optional<std::string> gns, std::int64_t perm, std::optional<std::string> flag,
                          std::shared_ptr<DocRelation> docRelation);
  static std::shared_ptr<KMAuthorityCheckRequest> initWithGNS_withPerm_withFlag_withDocRelation(
      std::optional<std::string> gns, std::int64_t perm, std::optional<std::string> flag,
      std::shared_ptr<DocRelation> docRelation);
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMAuthorityCheckRequest"; }

  const std::optional<std::string>& gns() const { return gns_; }
  std::int64_t perm() const { return perm_; }
  std::shared_ptr<DocRelation> docRelation() const { return docRelation_; }

  // The built request, 15 seconds; the request is live once more; nothing
  // is sent.
  ns::URLRequest getMutableURLRequtest();
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return getMutableURLRequtest(); }
  // Sends with a 7-second time-out and waits, read by the rights check row:
  // the parsed object of a 200 (the server's error object too; nothing for
  // an empty body, and then the request leaves the live list), nothing
  // otherwise.
  std::optional<ns::Value> sendRequestNativeSyncResult();
  // The same for a caller that cannot go on without its answer: a 200 that
  // is not what `proof` asks for (RequestAnswer::judgeAction) is told as
  // well.
  std::optional<ns::Value> sendRequestNativeSyncResult(bool (*proof)(const ns::Dictionary& answer));
  // The same read by a judge row: a failure the row tells goes to the
  // check (nothing back); an answer it does not tell comes back parsed for
  // the caller to read (nothing for one that is no JSON object).
  std::optional<ns::Value> sendRequestNativeSyncResult(const TransferAnswers::Row& row);
  // The connection road, 3 seconds: offline it throws
  // KMConnectionFailedException before sending; otherwise it waits for the
  // end of the run (a failed connection is thrown, as the frame's road
  // does) and returns nothing.
  std::optional<ns::Value> sendRequest() override;
  // Takes the request off the live list; the data unchanged.
  std::optional<ns::Data> afterSend(std::optional<ns::Data> data);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
  RequestTableCheck::Context checkContext() const override;

 private:
  const std::optional<std::string> gns_;
  const std::int64_t perm_;
  const std::shared_ptr<DocRelation> docRelation_;
};

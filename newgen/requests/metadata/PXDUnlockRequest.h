// Releases a file's lock: "/autolock" method "unlock" on the KORP port with
// {"docid"}, 7 seconds. It sends itself; the completion tells success by a
// missing error dictionary.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/request/HandedOnAnswer.h"
#include "newgen/requests/metadata/PXDAutolockRequest.h"

class PXDUnlockRequest : public PXDAutolockRequest {
 public:
  static constexpr double kTimeout = 7;

  explicit PXDUnlockRequest(std::string docID) : PXDAutolockRequest(std::move(docID)) {}
  static std::shared_ptr<PXDUnlockRequest> initWithGNS(std::string docID) {
    return std::make_shared<PXDUnlockRequest>(std::move(docID));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDUnlockRequest"; }

  std::string docID() const { return docid(); }
  void setDocID(std::string docID) { setDocid(std::move(docID)); }

  // The answer and the error, read by the unlock's judge row: (the parsed
  // body or nothing, nothing) for a 200 without a transport error, the
  // server's error object too (answerUnlocks reads it); (nothing, {}) for
  // every other outcome, after the check has told it.
  using UnlockCompletion = std::function<void(std::optional<ns::Value> answer, std::optional<ns::Dictionary> error)>;
  void sendAsyncRequestWithCompletion(UnlockCompletion completion);
  // The same, the error dropped.
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  // After a completion without an error: whether its answer is the
  // server's unlock (any 200 but its error object). An error object goes
  // to the request's check, which tells why, and gives false; the
  // completion itself hands every 200 on as it came.
  bool answerUnlocks();
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 protected:
  std::string lockMethod() const override { return "unlock"; }

 private:
  HandedOnAnswer answered_;
};

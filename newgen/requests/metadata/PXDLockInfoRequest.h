// Whether a file is locked and by whom: "/autolock" method "getlockinfo" on
// the KORP port with {"docid"}, 7 seconds. It sends itself; the caller reads
// "islocked" and "lockerid".
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/request/HandedOnAnswer.h"
#include "newgen/requests/metadata/PXDAutolockRequest.h"

class PXDLockInfoRequest : public PXDAutolockRequest {
 public:
  static constexpr double kTimeout = 7;

  explicit PXDLockInfoRequest(std::string docID) : PXDAutolockRequest(std::move(docID)) {}
  static std::shared_ptr<PXDLockInfoRequest> initWithGNS(std::string docID) {
    return std::make_shared<PXDLockInfoRequest>(std::move(docID));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDLockInfoRequest"; }

  std::string docID() const { return docid(); }
  void setDocID(std::string docID) { setDocid(std::move(docID)); }

  // As the lock request's: the parsed answer of a 200 (an error object as it
  // came), or nothing after the failure was told; once.
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  // After the completion: whether its answer is the lock state (the
  // server's object; "{}" is a file not locked); an error object handed on
  // goes to the request's check, which tells it.
  bool answerIsTheLockState();
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 protected:
  std::string lockMethod() const override { return "getlockinfo"; }

 private:
  HandedOnAnswer answered_;
};

// Locks a file for the signed-in user, or with force takes over another
// user's lock: "/autolock" method "trylock" on the KORP port with {"docid",
// "force"} ("force" a JSON boolean), 7 seconds. It sends itself; the answer's
// "issucceed" and "lokerid" tell the caller what happened.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/requests/metadata/PXDAutolockRequest.h"

class PXDLockRequest : public PXDAutolockRequest {
 public:
  static constexpr double kTimeout = 7;

  PXDLockRequest(std::string docID, bool force) : PXDAutolockRequest(std::move(docID)), force_(force) {}
  static std::shared_ptr<PXDLockRequest> initWithGNS_force(std::string docID, bool force) {
    return std::make_shared<PXDLockRequest>(std::move(docID), force);
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDLockRequest"; }

  std::string docID() const { return docid(); }
  void setDocID(std::string docID) { setDocid(std::move(docID)); }
  bool force() const;
  void setForce(bool force);

  // Sends the request; the completion runs once: with the parsed answer of
  // a 200 (an "errcode" in it included; nothing for a body that is no JSON),
  // or with nothing after the failure was told.
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 protected:
  std::string lockMethod() const override { return "trylock"; }
  ns::Dictionary body() const override;

 private:
  mutable std::mutex forceMutex_;
  bool force_ = false;
};

// The owners of a document: a POST of "/owner" on the KORP port with
// {"docid"}; method "check" answers "isowner" (is the signed-in user an
// owner), "get" answers "ownerinfos" ("userid", "name", "inheritpath" each).
// Built (15 seconds) for a caller that runs it, or sent by the class itself
// (7 seconds) with the parsed answer handed to a completion. Without the id
// or the method nothing is built. Failures go to the sharing queries' map,
// where a frozen account is an alert.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "newgen/requests/sharing/PXDSharingRequest.h"

class PXDOwnerInfoRequset : public PXDSharingRequest {
 public:
  static constexpr double kTimeout = 15;
  static constexpr double kSendTimeout = 7;

  PXDOwnerInfoRequset(std::string gns, std::string method) : gns_(std::move(gns)), method_(std::move(method)) {}
  static std::shared_ptr<PXDOwnerInfoRequset> initWithGNS_AndMethod(std::string gns, std::string method);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDOwnerInfoRequset"; }

  std::string gns() const;
  void setGns(std::string gns);
  std::string method() const;
  void setMethod(std::string method);

  // Sends and hands the parsed answer of a 200 to the completion, nothing
  // otherwise (a failure first goes to the check); exactly once, at once
  // when nothing can be built.
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
  bool canBuild() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string method_;
};

// The administrator's external-link policy from an old server: a body-less
// POST of "/perm1" method "getexternallinktemplate" on the KORP port, the
// builder's 3 seconds. Built here; the caller runs it and takes its
// template by its judge row (templateOf; the fallback where the server does
// not offer the query). Its check is the template map, which leaves the
// request on the live list.
#pragma once

#include <memory>
#include <string>

#include "common/sharing/LinkTemplateAnswers.h"
#include "oldgen/requests/KMTableCheckedRequest.h"

struct RequestOutcome;

class KMGetShareLinkTemplateRequest : public KMTableCheckedRequest {
 public:
  static std::shared_ptr<KMGetShareLinkTemplateRequest> init() {
    return std::make_shared<KMGetShareLinkTemplateRequest>();
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetShareLinkTemplateRequest"; }

  // [URL text]; the request is live once more.
  ns::Array beforeSend_setExternalSharedLinkTemplate() { return beforeSend(); }
  // The request; nothing is sent.
  ns::URLRequest sendRequestNativeSync_setExternalSharedLinkTemplate() { return *buildURLRequest(); }

  std::shared_ptr<const ErrorTable> errorTable() const override;

  // A run's template, read by its row of the judge
  // (TransferAnswers::kLinkTemplate).
  using Template = LinkTemplateAnswers::ExternalTemplate;
  // `tells`: any other failure goes to the request's check.
  Template templateOf(const RequestOutcome& outcome, bool tells);

 protected:
  Call call() const override;
};

// The administrator's internal-link template from an old server: a
// body-less POST of "/perm1" method "getinternallinktemplate" on the KORP
// port, 15 seconds, answered with "allowperm", "defaultperm", "allowowner",
// "defaultowner", "allowexpiredays" and "limitexpiredays". Built here; the
// caller runs it and takes the built-in template for any answer it cannot
// use (common/sharing/LinkTemplateAnswers.h). Its check is the old requests'
// copy for it, which takes the request off the live list.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMGetInterLinkTemplateRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = 15;

  static std::shared_ptr<KMGetInterLinkTemplateRequest> init() {
    return std::make_shared<KMGetInterLinkTemplateRequest>();
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetInterLinkTemplateRequest"; }

  // The request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
};

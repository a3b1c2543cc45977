// The sign-in request's response check: ErrorTables::signIn for the screen
// in front (PXDData's isLoginPage, read at the run) and the second factor,
// carried out through the new data store, then the steps only the sign-in
// knows (the code settings' "authway", the delegate's goToLoginController)
// and its clean-up ("sendinterval" of authvcodeDic emptied on every exit).
//
// PXDLoginRequest's checkDataException:withResponse:withError: is
//   PXDSignInChecks::checkLoginRequest(*this, data, response, error,
//       {isSms(), delegateAnswersGoToLoginController ? [weak delegate]{...} : nullptr});
#pragma once

#include <functional>
#include <optional>

#include "common/errors/ErrorMapping.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDSignInChecks {
 public:
  struct LoginContext {
    // The second factor in use is the text-message code.
    bool isSms = false;
    // The login delegate's goToLoginController, empty when the delegate
    // does not answer it; called on the main queue.
    std::function<void()> goToLoginController;
  };

  static ErrorDecision checkLoginRequest(PXDBaseRequest& request, const std::optional<ns::Data>& data,
                                         const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                         const LoginContext& context);
};

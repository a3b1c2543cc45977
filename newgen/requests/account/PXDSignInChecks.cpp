#include "newgen/requests/account/PXDSignInChecks.h"

#include <algorithm>

#include "common/errors/ErrorTables.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"

namespace {

// Changes one key of the code settings in place; nothing while there are none.
void emptyCodeSetting(const char* key) {
  auto data = PXDData::sharedInstance();
  std::optional<ns::Dictionary> settings = data->authvcodeDic();
  if (!settings) return;
  settings->set(key, ns::Value(std::string()));
  data->setAuthvcodeDic(std::move(settings));
}

bool has(const std::vector<std::string>& steps, const char* step) {
  return std::find(steps.begin(), steps.end(), step) != steps.end();
}

}  // namespace

ErrorDecision PXDSignInChecks::checkLoginRequest(PXDBaseRequest& request, const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                                 const LoginContext& context) {
  const bool isLoginPage = PXDData::sharedInstance()->isLoginPage();
  ErrorDecision decision;
  try {
    decision = PXDRequestTableCheck::check(request, ErrorTables::signIn(isLoginPage, context.isSms), data, response,
                                           error);
  } catch (...) {
    emptyCodeSetting("sendinterval");
    throw;
  }
  if (has(decision.followUps, "clearAuthway")) emptyCodeSetting("authway");
  if (has(decision.followUps, "goToLoginController") && context.goToLoginController) {
    ns::DispatchQueue::main()->async(context.goToLoginController);
  }
  emptyCodeSetting("sendinterval");
  return decision;
}

#include "newgen/requests/account/PXDKorpCall.h"

#include "common/errors/ErrorTables.h"
#include "common/errors/TextPlaceholders.h"
#include "newgen/request/PXDRequestManager.h"
#include "common/request/AnswerReading.h"
#include "platform/foundation/Dispatch.h"

namespace PXDKorpCall {

std::string urlString(const PXDBaseRequest& request, std::string_view resource, const ns::Dictionary& query) {
  auto manager = PXDRequestManager::sharedManager();
  return request.requestStringWithRequestMethod_port_params_isNew(
      PXDBaseRequest::openapiVersion() + std::string(resource), static_cast<std::int64_t>(manager->sPortKORP()), query,
      true);
}

ns::URLRequest post(const std::string& urlString, const ns::Dictionary& body,
                    const std::optional<ns::Dictionary>& headFields, double timeout) {
  ns::URLRequest built = PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(
      urlString, 0, headFields, PXDBaseRequest::bodyDataWithJsonParams(body));
  built.setTimeoutInterval(timeout);
  return built;
}

ns::Array pair(std::string urlString, ns::Dictionary body) {
  return ns::Array{ns::Value(std::move(urlString)), ns::Value(std::move(body))};
}

void sendForAnswer(const std::shared_ptr<PXDBaseRequest>& request, const ns::URLRequest& built, bool onMainQueue,
                   PXDBaseRequest::AnswerCompletion completion) {
  auto finish = [request, completion](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
    std::optional<ns::Value> answer;
    if (PXDRequestOutcome{data, response, error}.isSuccess()) {
      answer = RequestAnswer::parse(data);
    } else {
      request->checkDataException_withResponse_withError(data, response, error);
    }
    if (completion) completion(answer);
  };
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::nullopt, std::nullopt,
      [finish, onMainQueue](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (!onMainQueue) {
          finish(std::move(data), std::move(response), std::move(error));
          return;
        }
        ns::DispatchQueue::main()->async([finish, data, response, error] { finish(data, response, error); });
      });
}

TextSpec lockedAccountText() {
  return TextSpec::composed([](const TextInputs& in) {
    return fillTextPlaceholders(in.localize("账号已被锁定，锁定后的%@内无法登录，请稍后重试"),
                                {ErrorTables::remainLockTimeText(in, false)});
  });
}

}  // namespace PXDKorpCall

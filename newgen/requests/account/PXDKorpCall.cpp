/*
 * Collects the steps that requests on the KORP port share, as free functions without state of
 * their own. A caller makes the address with urlString, turns it and a JSON body into a request
 * with post, and hands that to sendForAnswer, which has it judged by the named row.
 */
#include "newgen/requests/account/PXDKorpCall.h"

#include "common/errors/ErrorTables.h"
#include "common/errors/TextPlaceholders.h"
#include "newgen/request/PXDRequestManager.h"
#include "common/request/AnswerSend.h"
#include "newgen/transfer/PXDTransferAnswers.h"

namespace PXDKorpCall {

// The resource is joined directly to the API version, so it must bring its own leading "/", as in
// "/auth1". The port is read from the manager at each call.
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
  // Set after building, so the caller's value replaces whatever time-out the builder chose.
  built.setTimeoutInterval(timeout);
  return built;
}

// URL at index 0, body at index 1: readers pick the parts by position.
ns::Array pair(std::string urlString, ns::Dictionary body) {
  return ns::Array{ns::Value(std::move(urlString)), ns::Value(std::move(body))};
}

void sendForAnswer(const std::shared_ptr<PXDBaseRequest>& request, const ns::URLRequest& built, bool onMainQueue,
                   std::string_view judgeRow, PXDBaseRequest::AnswerCompletion completion) {
  AnswerSend::sendForAnswer(request, built, onMainQueue, PXDTransferAnswers::table().row(judgeRow),
                            std::move(completion));
}

// Differs from the overload above only in kept, which is passed through by reference and not
// touched here.
void sendForAnswer(const std::shared_ptr<PXDBaseRequest>& request, const ns::URLRequest& built, bool onMainQueue,
                   std::string_view judgeRow, HandedOnAnswer& kept, PXDBaseRequest::AnswerCompletion completion) {
  AnswerSend::sendForAnswer(request, built, onMainQueue, PXDTransferAnswers::table().row(judgeRow), kept,
                            std::move(completion));
}

// The text is put together when it is needed, so the remaining lock time is that of the failure
// being shown.
TextSpec lockedAccountText() {
  return TextSpec::composed([](const TextInputs& in) {
    return fillTextPlaceholders(in.localize("账号已被锁定，锁定后的%@内无法登录，请稍后重试"),
                                {ErrorTables::remainLockTimeText(in, false)});
  });
}

}  // namespace PXDKorpCall

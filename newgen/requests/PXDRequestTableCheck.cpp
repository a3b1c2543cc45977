#include "newgen/requests/PXDRequestTableCheck.h"

#include <mutex>

#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"

namespace {

std::mutex& performerMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<ErrorDecisionPerformer>& installedPerformer() {
  static std::shared_ptr<ErrorDecisionPerformer> performer;
  return performer;
}

}  // namespace

std::shared_ptr<ErrorDecisionPerformer> PXDRequestTableCheck::performer() {
  {
    std::lock_guard lock(performerMutex());
    if (installedPerformer()) return installedPerformer();
  }
  return PXDDataErrorPerformer::sharedPerformer();
}

void PXDRequestTableCheck::setPerformer(std::shared_ptr<ErrorDecisionPerformer> performer) {
  std::lock_guard lock(performerMutex());
  installedPerformer() = std::move(performer);
}

std::optional<std::int64_t> PXDRequestTableCheck::errcodeOf(const std::optional<ns::Data>& data) {
  if (!data) return std::nullopt;
  auto json = ns::JSONSerialization::JSONObjectWithData_options_error(*data);
  if (!json || !json->isDictionary()) return std::nullopt;
  const ns::Value& code = (*json)["errcode"];
  if (code.isNilOrNull()) return std::nullopt;
  return code.integerValue();
}

void PXDRequestTableCheck::markIPDisabledFor(const std::optional<ns::Data>& data,
                                             std::initializer_list<std::int64_t> codes) {
  markIPDisabledFor(data, std::vector<std::int64_t>(codes));
}

void PXDRequestTableCheck::markIPDisabledFor(const std::optional<ns::Data>& data,
                                             const std::vector<std::int64_t>& codes) {
  if (codes.empty()) return;
  auto code = errcodeOf(data);
  if (!code) return;
  for (std::int64_t c : codes)
    if (*code == c) PXDData::sharedInstance()->setIsIPDisabled(true);
}

ErrorDecision PXDRequestTableCheck::check(PXDBaseRequest& request, std::shared_ptr<const ErrorTable> table,
                                          const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                          const ns::ErrorPtr& error, const Context& context) {
  markIPDisabledFor(data, context.marksIPDisabled);
  ErrorAnswer answer;
  answer.data = data;
  answer.statusCode = PXDRequestOutcome{std::nullopt, response, nullptr}.statusCode();
  answer.error = error;
  answer.requestKinds = {request.className(), "PXDBaseRequest"};
  answer.requestFlag = request.requestFlag();
  answer.isFolder = context.isFolder;
  answer.arguments = context.arguments;
  answer.strDeviceMsg = request.strDeviceMsg();

  const bool leavesList = table->removesRequestFromLiveList;
  ErrorDecision decision;
  try {
    ErrorChecker checker(std::move(table), context.performer ? context.performer : performer());
    checker.setBatchDelegate(context.batchDelegate);
    decision = checker.check(std::move(answer));
    if (decision.setsErrorMessage) request.setErrorMessage(decision.errorMessage);
    if (decision.strDeviceMsg) request.setStrDeviceMsg(decision.strDeviceMsg);
  } catch (const std::exception& e) {
    // Nothing leaves a check: its callers wait for their completions, which
    // an escaping error would never reach. The exchange failed all the same.
    ns::Log(request.className() + ": the response check failed: " + e.what());
    decision.outcome = ErrorDecision::Outcome::Caught;
  } catch (...) {
    ns::Log(request.className() + ": the response check failed");
    decision.outcome = ErrorDecision::Outcome::Caught;
  }
  if (leavesList) PXDRequestManager::sharedManager()->removeRequest(&request);
  return decision;
}

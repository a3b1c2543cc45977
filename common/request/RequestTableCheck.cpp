/*
 * Judges a request's answer against an error table and writes the result back to the request. The
 * check gathers the body, status, error and request facts into one ErrorAnswer, lets an
 * ErrorChecker decide, copies the message fields over and finally takes the request off the live
 * list if the table asks for it. The errcode helpers read the body separately for the IP-disabled
 * step, which runs before the checker.
 */
#include "common/request/RequestTableCheck.h"

#include <algorithm>

#include "common/request/AnswerReading.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/BodyStart.h"
#include "common/request/RequestManagerCore.h"
#include "platform/foundation/Log.h"

std::shared_ptr<ErrorDecisionPerformer> PerformerSlot::get() const {
  {
    std::lock_guard lock(mutex_);
    if (installed_) return installed_;
  }
  // Called after the lock is released, so storeOwn_ can use this slot itself without deadlocking
  // on the non-recursive mutex.
  return storeOwn_();
}

// Setting null empties the slot, and get goes back to storeOwn_.
void PerformerSlot::set(std::shared_ptr<ErrorDecisionPerformer> performer) {
  std::lock_guard lock(mutex_);
  installed_ = std::move(performer);
}

std::optional<std::int64_t> RequestTableCheck::errcodeOf(const std::optional<ns::Data>& data) {
  // Only an object carries one: a long list (a folder's favourite marks) is
  // not read whole to learn that.
  if (RequestAnswer::firstCharacter(data) != '{') return std::nullopt;
  auto json = RequestAnswer::dictionary(data);
  if (!json) return std::nullopt;
  const ns::Value& code = json->get("errcode");
  // A null "errcode" counts as none, so it is not mistaken for a code of 0.
  if (code.isNilOrNull()) return std::nullopt;
  return code.integerValue();
}

bool RequestTableCheck::hasErrcodeIn(const std::optional<ns::Data>& data, const std::vector<std::int64_t>& codes) {
  // With no codes to look for, the body is not parsed at all.
  if (codes.empty()) return false;
  auto code = errcodeOf(data);
  return code && std::find(codes.begin(), codes.end(), *code) != codes.end();
}

ErrorDecision RequestTableCheck::check(BaseRequestCore& request, const Generation& generation,
                                       std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                                       const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                       const Context& context) {
  if (generation.markIPDisabled && hasErrcodeIn(data, context.marksIPDisabled)) generation.markIPDisabled();
  ErrorAnswer answer;
  answer.data = data;
  answer.statusCode = RequestOutcome{std::nullopt, response, nullptr}.statusCode();
  answer.error = error;
  answer.requestKinds = {request.className(), generation.baseKind};
  answer.requestFlag = request.requestFlag();
  answer.answerForm = request.answerForm();
  answer.isFolder = context.isFolder;
  answer.arguments = context.arguments;
  answer.strDeviceMsg = request.strDeviceMsg();

  // Read before the table is moved into the checker, because the pointer is empty afterwards. The
  // table must not be null.
  const bool leavesList = table->removesRequestFromLiveList;
  ErrorDecision decision;
  try {
    ErrorChecker checker(std::move(table), context.performer ? context.performer : generation.performer,
                         generation.store);
    checker.setBatchDelegate(context.batchDelegate);
    decision = checker.check(std::move(answer));
    // Without this flag the request keeps the message it already had.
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
  // Placed after the try block so that a caught failure also takes the request off the list.
  if (leavesList && generation.liveList) generation.liveList->removeRequest(&request);
  return decision;
}

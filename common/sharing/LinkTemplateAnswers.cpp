/*
 * Turns the outcome of a template request into the dictionary its caller works with. External
 * outcomes are read by the caller's judge row, and the built-in policy stands in only for two
 * error codes; internal ones must name both rights, and anything else ends in the built-in
 * template.
 */
#include "common/sharing/LinkTemplateAnswers.h"

#include "common/request/AnswerReading.h"
#include "common/request/AnsweredSuccess.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/RequestTableCheck.h"
#include "common/sharing/InternalLinkRules.h"
#include "common/transfer/JudgedReading.h"

namespace LinkTemplateAnswers {

ns::Dictionary externalFallback() {
  return ns::Dictionary{{"limitexpiredays", false}, {"allowexpiredays", 30},     {"allowperm", 7},
                        {"defaultperm", 3},         {"limitaccesstimes", false}, {"allowaccesstimes", 10},
                        {"accesspassword", false}};
}

ExternalTemplate externalTemplateOf(const TransferAnswers::Row& row, const RequestOutcome& outcome,
                                    const std::function<void(const RequestOutcome&)>& tell) {
  ExternalTemplate taken;
  // Any failure naming one of them, under any status, a row that hands the
  // error object on as well.
  const auto notOffered = [](const RequestOutcome& failed) {
    return RequestTableCheck::hasErrcodeIn(failed.data, {400003, 501002});
  };
  // A server without the query is kept from tell because the fallback below replaces its answer.
  // An empty tell is tested first, since calling an empty std::function throws.
  const TransferAnswers::Reading reading = TransferAnswers::read(row, outcome, [&](const RequestOutcome& failed) {
    if (tell && !notOffered(failed)) tell(failed);
  });
  // The row's verdict comes first; the codes count only when it is no success. Code 400003 then
  // gives builtIn with the fallback, while any other failure leaves both flags false and goesOn()
  // false.
  if (reading.succeeded()) {
    taken.answered = true;
    taken.linkTemplate = reading.object;
  } else if (notOffered(outcome)) {
    taken.builtIn = true;
    taken.linkTemplate = externalFallback();
  }
  return taken;
}

ns::Dictionary internalBuiltIn() { return InternalLinkRules::fallbackTemplate(); }

bool namesRights(const ns::Dictionary& answer) {
  // Only the type is tested, not the value.
  return answer.get("allowperm").isNumber() && answer.get("defaultperm").isNumber();
}

std::optional<ns::Dictionary> internalTemplateIn(const RequestOutcome& outcome) {
  if (!RequestAnswer::judgeAction(outcome, namesRights).succeeded) return std::nullopt;
  return RequestAnswer::dictionary(outcome.data);
}

ns::Dictionary internalTemplateOf(const RequestOutcome& outcome) {
  // Failures are not reported here: the caller can't tell a received template from the built-in
  // one, and needs internalTemplateIn for that.
  return internalTemplateIn(outcome).value_or(internalBuiltIn());
}

}  // namespace LinkTemplateAnswers

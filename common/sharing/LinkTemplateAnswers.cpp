#include "common/sharing/LinkTemplateAnswers.h"

#include "common/request/AnswerReading.h"
#include "common/request/AnsweredSuccess.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/RequestTableCheck.h"
#include "common/sharing/InternalLinkRules.h"

namespace LinkTemplateAnswers {

ns::Dictionary externalFallback() {
  return ns::Dictionary{{"limitexpiredays", false}, {"allowexpiredays", 30},     {"allowperm", 7},
                        {"defaultperm", 3},         {"limitaccesstimes", false}, {"allowaccesstimes", 10},
                        {"accesspassword", false}};
}

// A 200 that names an error is the server's refusal, no template.
std::optional<ns::Dictionary> externalTemplateOf(const RequestOutcome& outcome) {
  if (RequestAnswer::answeredSuccess(outcome)) return RequestAnswer::dictionary(outcome.data);
  if (RequestTableCheck::hasErrcodeIn(outcome.data, {400003, 501002})) return externalFallback();
  return std::nullopt;
}

ns::Dictionary internalBuiltIn() { return InternalLinkRules::fallbackTemplate(); }

bool namesRights(const ns::Dictionary& answer) {
  return answer.get("allowperm").isNumber() && answer.get("defaultperm").isNumber();
}

std::optional<ns::Dictionary> internalTemplateIn(const RequestOutcome& outcome) {
  if (!RequestAnswer::judgeAction(outcome, namesRights).succeeded) return std::nullopt;
  return RequestAnswer::dictionary(outcome.data);
}

ns::Dictionary internalTemplateOf(const RequestOutcome& outcome) {
  return internalTemplateIn(outcome).value_or(internalBuiltIn());
}

}  // namespace LinkTemplateAnswers

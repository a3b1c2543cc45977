// What the callers of both generations' template requests take from a run:
// the administrator's external-link policy and internal-link template, or
// the built-in values a server that does not offer the query leaves them.
#pragma once

#include <functional>
#include <optional>

#include "platform/foundation/Value.h"

struct RequestOutcome;
namespace TransferAnswers {
struct Row;
}

namespace LinkTemplateAnswers {

// A template, external or internal, names the rights a visitor may be given
// and is given at first ("allowperm", "defaultperm"); an object without them
// ("{}", an error object) would give visitors none.
bool namesRights(const ns::Dictionary& answer);

// The external-link policy when the server offers none: preview and
// download for 30 days, no open-count limit (at most 10), no password.
ns::Dictionary externalFallback();
// A run's external template as its caller's row of the judge reads it.
struct ExternalTemplate {
  // The row's success: the template came from the server.
  bool answered = false;
  // The server does not offer the query (400003, 501002).
  bool builtIn = false;
  // The answer's object, or the fallback; none for a success that is no
  // object, or a failure.
  std::optional<ns::Dictionary> linkTemplate;
  bool goesOn() const { return answered || builtIn; }
};
// `tell` (none: nothing told) gets every failure but a server's without
// the query.
ExternalTemplate externalTemplateOf(const TransferAnswers::Row& row, const RequestOutcome& outcome,
                                    const std::function<void(const RequestOutcome&)>& tell);

// The internal-link template when none was received: every bit and the
// owner role may be granted, new visitors get display, preview, download
// and copy (71) for ever, nothing is limited.
ns::Dictionary internalBuiltIn();
// The template a run answered: an object without an error that names the
// rights ("allowperm", "defaultperm"); nothing for anything else.
std::optional<ns::Dictionary> internalTemplateIn(const RequestOutcome& outcome);
// The same, or the built-in template.
ns::Dictionary internalTemplateOf(const RequestOutcome& outcome);

}  // namespace LinkTemplateAnswers

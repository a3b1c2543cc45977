// What the callers of both generations' template requests take from a run:
// the administrator's external-link policy and internal-link template, or
// the built-in values a server that does not offer the query leaves them.
#pragma once

#include <optional>

#include "platform/foundation/Value.h"

struct RequestOutcome;

namespace LinkTemplateAnswers {

// A template, external or internal, names the rights a visitor may be given
// and is given at first ("allowperm", "defaultperm"); an object without them
// ("{}", an error object) would give visitors none.
bool namesRights(const ns::Dictionary& answer);

// The external-link policy when the server offers none: preview and
// download for 30 days, no open-count limit (at most 10), no password.
ns::Dictionary externalFallback();
// The answer's object of a 200 without an error (nothing for a body that is
// no object), the fallback for a failure with 400003 or 501002, nothing for
// any other failure (the request's check tells it).
std::optional<ns::Dictionary> externalTemplateOf(const RequestOutcome& outcome);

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

// What the password change does after the user has read that too many wrong
// old passwords locked the account: a signed-in user gets a new sign-in
// screen as the window's root (with the server's outside sign-in settings),
// otherwise the screen presented over the root is closed.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "platform/foundation/Value.h"

namespace PXDLockOutFollowUp {

// The follow-up itself, queued on the main queue.
void run();

// The given performer, except that the cancel button ("好") of the alert it
// shows also starts run(). For a check whose decision shows one alert.
std::shared_ptr<ErrorDecisionPerformer> performerFollowingAlertWith(std::shared_ptr<ErrorDecisionPerformer> inner);

}  // namespace PXDLockOutFollowUp

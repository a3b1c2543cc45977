// The body both generations' ticket sign-ins send ("getbythirdparty"):
// {"thirdpartyid", "params": ticket, "deviceinfo"}, or for the Hexmoor and
// Nordvale editions' hosts, unless the server is known to be
// kDeviceRecordVersion or later, the two-key form {"thirdpartyid",
// "params": {"ostype": 1, "ticket": ticket}}. The body holds the ticket and
// is never logged.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace TicketSignInBody {

// Servers from this version on take the device record from the edition
// hosts too.
inline constexpr const char* kDeviceRecordVersion = "5.0.12-20170413-5571";

// The host is one of the editions' (compared exactly) and the version is
// none or before kDeviceRecordVersion.
bool isTicketOnlyFor(const std::optional<std::string>& host, const std::optional<std::string>& serverVersion);

// Nothing without a ticket or an outside system's id.
std::optional<ns::Dictionary> body(const std::optional<ns::Dictionary>& ticket,
                                   const std::optional<std::string>& certifyType, bool ticketOnly);

}  // namespace TicketSignInBody

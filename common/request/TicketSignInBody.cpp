/*
 * Decides which of two JSON shapes a ticket sign-in sends and builds it. The two functions are
 * separate steps: isTicketOnlyFor gives the flag from host and server version, and body takes that
 * flag as its last argument.
 */
#include "common/request/TicketSignInBody.h"

#include "common/helpers/PXUtility.h"
#include "common/helpers/PackageConfig.h"
#include "common/request/DeviceInfo.h"

namespace TicketSignInBody {

bool isTicketOnlyFor(const std::optional<std::string>& host, const std::optional<std::string>& serverVersion) {
  if (!host) return false;
  // The host must equal an edition's host as a whole string; another spelling of it gets the full
  // form.
  if (host != editionServerHost("Hexmoor") && host != editionServerHost("Nordvale")) return false;
  // An edition host with no known version counts as ticket-only, so the shorter form is the
  // default there.
  return !serverVersion ||
         !PXUtility::compareVersionIsBiggerFirstNumBer_SecondNumber(serverVersion, std::string(kDeviceRecordVersion));
}

std::optional<ns::Dictionary> body(const std::optional<ns::Dictionary>& ticket,
                                   const std::optional<std::string>& certifyType, bool ticketOnly) {
  if (!ticket || !certifyType) return std::nullopt;
  // With the id "x" and the ticket {"a": 1} this gives {"thirdpartyid": "x", "params": {"ostype":
  // 1, "ticket": {"a": 1}}}; the full form below puts {"a": 1} directly under "params".
  if (ticketOnly) {
    return ns::Dictionary{{"thirdpartyid", *certifyType}, {"params", ns::Dictionary{{"ostype", 1}, {"ticket", *ticket}}}};
  }
  return ns::Dictionary{{"thirdpartyid", *certifyType}, {"params", *ticket}, {"deviceinfo", RequestDeviceInfo::record()}};
}

}  // namespace TicketSignInBody

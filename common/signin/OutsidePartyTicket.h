// The outside party's sign-in page as both generations run it: the address
// it loads, the navigation that carries the service's ticket back, and the
// exchange of that ticket for a session with the generation's own requests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace outsideparty {

// Servers before this version take the older ticket sign-in for the
// "wisedu" kinds.
inline constexpr const char* kThirdPartyVersion = "5.0.12-20170413-5571";

// authURL with "platform=iOS" added to its query (a fragment stays last).
std::string pageURLOf(const std::string& authURL);
// The query items after the first "?" split at "&": key before the first
// "=", value after it, "#" removed from both; pieces without "=" skipped;
// nothing is percent-decoded.
ns::Dictionary ticketDictionaryOf(const std::string& url);

// The navigation decision: an address holding matchURL is the answer at
// once; of the addresses with "ticket=", the second of each two is, and
// indexTicket counts them (1 or 2).
bool isAnswer(const std::string& url, const std::optional<std::string>& matchURL, std::int64_t& indexTicket);

// The "wisedu" kinds on a server of no known version or one before
// kThirdPartyVersion sign in by ticket; everything else by certification.
bool signsInByTicket(const std::optional<std::string>& authType, const std::optional<std::string>& serverVersion);

// What the generation sends; each waits for its answer and gives nothing
// after a failure (which its own check has reported).
struct Requests {
  // The sign-in by ticket (the ticket carries "service").
  std::function<std::optional<ns::Dictionary>(const ns::Dictionary& ticket)> byTicket;
  // The outside-party certification of the kind, for the server's version.
  std::function<std::optional<ns::Dictionary>(const ns::Dictionary& ticket)> byCertification;
  // The "account" of the user record of the new session; nothing without one.
  std::function<std::optional<std::string>(const std::string& userid, const std::string& tokenid)> accountOf;
};

struct Session {
  ns::Dictionary answer;                // the server's, with "userid" and "tokenid"
  std::optional<std::string> account;   // from the user record, never the ticket
};

// The ticket of an answer address exchanged for a session; nothing for an
// address without "?", a refused sign-in, an answer with "errcode" or one
// without the session's two ids.
std::optional<Session> exchangeTicket(const std::string& url, const std::optional<std::string>& authType,
                                      const std::optional<std::string>& serviceURL,
                                      const std::optional<std::string>& serverVersion, const Requests& requests);

}  // namespace outsideparty

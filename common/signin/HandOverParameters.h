// The parameters of a sign-in another app hands over through a URL, as both
// generations' hand-over views and the hand-over screen read them, and the
// ticket they make for the server's outside-party sign-in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace handover {

// The toasts of the hand-over (source texts).
inline constexpr const char* kMalformedParametersText = "登录失败,参数有误";
inline constexpr const char* kNoThirdAuthText = "当前服务器未开启第三方认证";
inline constexpr const char* kFailureFace = "哭脸";

struct Parsed {
  ns::Dictionary params;
  // Pieces without "=" (or, where the form asks for exactly one "=", with
  // another count): each would have its own toast.
  std::size_t badPieces = 0;
  bool malformed() const { return badPieces > 0; }
};

// ---- the view's reading: escapes removed, JSON or pairs
// The query of the view's URL text: after the first "?"; without one, after
// the last "//" when the URL came back through the back scheme; else nothing.
std::optional<std::string> viewQuery(std::string_view text, bool fromBackScheme);
// A JSON object, else "&" pieces: through the back scheme only "uid" (text
// after the last "=") and "token" (after the first "="); otherwise
// "key=value" (a second "=" cuts the value), a piece without "=" is bad.
Parsed parseViewQuery(std::string_view query, bool fromBackScheme);

// ---- the screen's reading: as written, road by key names
enum class Road { Token, ServerTicket, CertifiedTicket };
// By plain substring tests on the whole URL text.
Road screenRoad(std::string_view urlText);
// "&" pairs split at "=". Token and server-ticket roads: exactly one "=";
// certified-ticket road: "iportal.signature" dropped, the value ends at a
// second "=", a pair without "=" is bad.
Parsed parseScreenQuery(std::string_view query, Road road);

// ---- both
// "ip", "korpport" and "vlspport" from the customer's certification
// settings, replacing the handed-over ones.
void takeServerFrom(ns::Dictionary& params, const ns::Dictionary& customerSettings);
// The parameters carry "userid" and "tokenid".
bool carriesSession(const ns::Dictionary& params);
// The outside-party id of a configuration answer's "thirdauth"; nothing
// when absent or null.
std::optional<std::string> thirdAuthID(const ns::Dictionary& config);
// The parameters without the server's three keys. With unpack: a "ticket"
// that is a JSON object (or its text) replaces it, then an inner "params"
// does.
ns::Dictionary ticketOf(const ns::Dictionary& params, bool unpack);
// "userid" and "tokenid" of an outside-party sign-in answer into the
// parameters; a key the answer lacks is removed.
void takeSessionFrom(ns::Dictionary& params, const ns::Dictionary& answer);
// The integer value of a port key (text or number); 0 when absent.
std::int64_t portOf(const ns::Dictionary& params, const char* key);

}  // namespace handover

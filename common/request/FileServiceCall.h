// The pieces every signed-in call of the file and access-control services is
// built from, for the request bases of both generations: a generation hands
// in its manager (the session) and the way its base writes a URL.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"

class RequestManagerCore;

namespace FileServiceCall {

// The builder's time-out, the same in both bases.
constexpr double kBuilderTimeout = 3;

// How a generation's base writes path, port and query as URL text (the new
// base also applies its "userid" rule there).
using URLWriter = std::function<std::string(std::string_view path, std::int64_t port, const ns::Dictionary& query)>;

// One call: where it goes and what it carries.
struct Call {
  std::string resource;
  std::string method;
  std::uint64_t port = 0;
  // Nothing: a call without a body.
  std::optional<ns::Dictionary> body;
};

// "openapi_version" + resource on the port, with "method" and the manager's
// "userid" and "tokenid" (a missing one is left out), then the further
// query pairs.
std::string urlString(const RequestManagerCore& manager, const URLWriter& write, std::string_view resource,
                      std::string_view method, std::uint64_t port, const ns::Dictionary& extraQuery = {});
// [URL text, body dictionary] of the call; [URL text] for one without a body.
ns::Array pairOf(const RequestManagerCore& manager, const URLWriter& write, Call call);
// A POST of the dictionary as its JSON body, no header fields of its own,
// the builder's time-out.
ns::URLRequest post(const std::string& urlString, const ns::Dictionary& body);
// The pair a beforeSend returns (URL text, body) as such a POST; the
// builder's time-out unless another is given.
ns::URLRequest postPair(const ns::Array& pair, std::optional<double> timeout = std::nullopt);
// A POST without a body or header fields of its own, with this time-out.
ns::URLRequest bodilessPost(const std::string& urlString, double timeout);
// The POST of a pair or of a lone URL text (bodiless), with this time-out.
ns::URLRequest postOf(const ns::Array& built, double timeout);

}  // namespace FileServiceCall

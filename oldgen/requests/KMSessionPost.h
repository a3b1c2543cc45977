// The old request classes' POST on the session: the service's path of the
// interface version on the port, "method" with the store's user and token in
// the query, the JSON body when given, and the class's time-out. Building
// puts the request on the old manager's live list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

namespace KMSessionPost {

ns::URLRequest build(KMBaseRequest& request, const std::string& path, std::int64_t port, const std::string& method,
                     const std::optional<ns::Dictionary>& body, double timeout);

}  // namespace KMSessionPost

// Routes of the local test server that a package page reaches with fetch: the
// page's origin is its file, so every answer (and the preflight) carries the
// cross-origin permission a browser asks for.
#pragma once

#include <string>

#include "tests/support/TestServer.h"

namespace corvane::test {

void onCrossOrigin(TestServer& server, std::string resource, std::string method, Handler handler);

}  // namespace corvane::test

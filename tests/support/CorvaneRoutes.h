// The routes of the two Corvane services as the server interface gives them,
// one row each (RouteRules.h says how a row reads). TestCorvane makes its two
// servers strict with these tables. A subsystem that adds requests adds its
// routes here as rows.
#pragma once

#include "tests/support/RouteRules.h"

namespace corvane::test {

// The access-control service (KORP).
RouteTable korpRoutes();
// The file service.
RouteTable vlspRoutes();
// The cloud edition's account service: the team query, a form of "uuid" and
// "token" posted to "/user/getuserop".
RouteRule cloudTeamQueryRoute();

}  // namespace corvane::test

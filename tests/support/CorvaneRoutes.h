// The routes of the two Corvane services as the server interface gives them,
// one row each (RouteRules.h says how a row reads). TestCorvane makes its two
// servers strict with these tables. A subsystem that adds requests adds its
// routes here as rows.
#pragma once

#include <cstddef>

#include "tests/support/RouteRules.h"

namespace corvane::test {

// The access-control service (KORP).
RouteTable korpRoutes();
// The file service.
RouteTable vlspRoutes();
// The file service's "/file" "play" as the file-service play address calls
// it (a GET with the document in the query), besides the play method's body
// form of vlspRoutes.
RouteRule filePlayRoute();
// The streaming service: the play addresses on its port (the progressive
// and the HLS form) and the segments of its playlists.
RouteTable streamRoutes();
// A playlist's segment there ("/segment/<index>.ts", the session's ids and
// "docid"): one row per index the playlists name.
RouteRule playSegmentRoute(std::size_t index);
// The cloud edition's account service: the team query, a form of "uuid" and
// "token" posted to "/user/getuserop".
RouteRule cloudTeamQueryRoute();

}  // namespace corvane::test

// The routes of the Corvane services as the server interface gives them,
// one row each (RouteRules.h says how a row reads). TestCorvane makes its
// servers strict with these tables. A subsystem that adds requests adds its
// routes here as rows.
#pragma once

#include <string>
#include <vector>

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
// and the HLS form) and the segments of its playlists
// ("/segment/<index>.ts", the session's ids and "docid").
RouteTable streamRoutes();
// The storage service the file service's tickets sign requests for: an
// upload's part PUT and its join POST, an object's GET (the whole object,
// or with "Range" a range of it) and the watermark stage's GET. Every
// request carries the signed address's "KeyId", "Expires" and "Signature"
// and no session ids; the storage's own check of the signature is its
// handlers'.
RouteTable storageRoutes();
// The cloud edition's account service: the team query, a form of "uuid" and
// "token" posted to "/user/getuserop".
RouteRule cloudTeamQueryRoute();

// Every service's table, named as reports name the service: "korp" (the
// access-control service), "vlsp" (the file service), "stream", "storage"
// and "cloud" (the cloud edition's account service). What walks every route
// takes its list here, so that a row added to a table joins it by itself.
struct ServiceRoutes {
  std::string service;
  RouteTable table;
};
std::vector<ServiceRoutes> everyServiceRoutes();

}  // namespace corvane::test

// What a Corvane service accepts on each of its routes, as data: the HTTP
// verb, the query keys, the JSON body's keys and any further check a route
// needs. A strict TestServer (one given a RouteTable) checks every request
// against its route's rule before anything answers it; a request that breaks
// its rule is answered 400 with kViolationErrcode and recorded as a violation,
// which fails the test unless the test takes it (TestServer::takeViolations).
//
// A route declares itself with one row:
//
//   {.resource = "/dir", .method = "list", .ids = SessionIds::ByVersion,
//    .body = BodyRule::json({"docid", "attr"})}
//
// - resource: the path after the service's prefix ("/dir"); with
//   `fullPath`, the whole path instead (the file service's bare "/ping").
//   A resource ending in "*" names every path that starts with the rest
//   (the storage's "/objects/*"); an exact row wins over it, a longer
//   pattern over a shorter one.
// - method: the value of the "method" query key; "" for a route without one.
// - verb: "POST" unless the route says otherwise.
// - ids: how the session's "userid" and "tokenid" travel in the query (below).
// - query: further query keys the route requires; no other key is accepted.
// - body: BodyRule::none() (no body at all), BodyRule::json(keys) (a JSON
//   object with exactly these keys; "a.b" names a key of the object under
//   "a", a trailing "?" makes a key optional; BodyRule::jsonOneOf for
//   several accepted shapes; BodyRule::noneOrJson for a route called with
//   and without a body) or BodyRule::any() (not looked at: forms,
//   multipart bodies, routes whose body is handed over unchanged).
// - check: the route's own further checks, appending one line per problem.
// - otherForms: rows for the same route called another way.
// - header: the row of the route's requests that carry this header (the
//   storage's reads of a range); a request without it goes to the route's
//   row without one.
//
// The Corvane services' rows are in CorvaneRoutes.h; a test that talks to a
// route of its own declares it with TestServer::declareRoute.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace corvane::test {

struct ServerRequest;

// The errcode of the local server's refusal of a request that breaks its
// route's rule. No Corvane server uses it.
constexpr long kViolationErrcode = 400990;

// How a route carries the session's ids in its query.
enum class SessionIds {
  None,       // neither "userid" nor "tokenid": calls made before sign-in
  ByVersion,  // "tokenid"; "userid" only on servers before 6.0.7
  Always,     // "tokenid" and "userid" on every server version
};

struct BodyRule {
  enum class Kind { None, JSON, Any } kind = Kind::None;
  // For JSON: the accepted key sets (dotted paths, "?" for optional keys).
  std::vector<std::vector<std::string>> shapes;
  // For JSON: a call without any body is accepted too.
  bool mayBeAbsent = false;

  static BodyRule none() { return {}; }
  static BodyRule any() { return {Kind::Any, {}}; }
  static BodyRule json(std::vector<std::string> keys) { return {Kind::JSON, {std::move(keys)}}; }
  static BodyRule jsonOneOf(std::vector<std::vector<std::string>> shapes) {
    return {Kind::JSON, std::move(shapes)};
  }
  // No body at all, or a JSON object with these keys.
  static BodyRule noneOrJson(std::vector<std::string> keys) { return {Kind::JSON, {std::move(keys)}, true}; }
};

using RouteCheck = std::function<void(const ServerRequest&, std::vector<std::string>& problems)>;

struct RouteRule {
  std::string resource{};
  std::string method{};
  std::string verb = "POST";
  SessionIds ids = SessionIds::ByVersion;
  std::vector<std::string> query{};
  BodyRule body = BodyRule::none();
  RouteCheck check{};
  bool fullPath = false;
  // Servers below `version` take `body` in place of the rule's (an older
  // form of the call); a server of unknown version takes either.
  struct OlderBody {
    std::string version;
    BodyRule body;
  };
  std::optional<OlderBody> olderBody{};
  // The same route called in other forms (another verb, other query keys
  // or body), each a row of its own: a request that passes one of them
  // passes the route.
  std::vector<RouteRule> otherForms{};
  std::string header{};
};

// A row's name in reports and test names: "korp /auth1 getconfig" without
// the service, e.g. "/file osdownload", "PUT /multipart/part-*",
// "GET /objects/* Range".
std::string routeName(const RouteRule& rule);
// Whether two rows name the same route (resource, method, header, path kind).
bool sameRoute(const RouteRule& a, const RouteRule& b);

// The rows of one service, found by resource (or full path) and method.
class RouteTable {
 public:
  RouteTable() = default;
  RouteTable(std::vector<RouteRule> rows);
  // A later row for the same route replaces the earlier one.
  void add(RouteRule row);
  // The rule of a request: by its resource under the prefix, else by its
  // full path; nothing when no row names it.
  const RouteRule* find(const ServerRequest& request) const;
  std::size_t size() const { return rows_.size() + pathRows_.size(); }
  // Every row: those under the prefix, then those by full path, each in the
  // order of resource, method and header.
  std::vector<RouteRule> rows() const;

 private:
  using Key = std::tuple<std::string, std::string, std::string>;  // resource, method, header
  static const RouteRule* findIn(const std::map<Key, RouteRule>& table, const std::string& key,
                                 const ServerRequest& request);
  std::map<Key, RouteRule> rows_, pathRows_;
};

// What is wrong with a request by its rule, one line per problem; empty when
// nothing is. `serverVersion` decides the "userid" rule ("" for unknown: then
// either form passes).
std::vector<std::string> ruleProblems(const RouteRule& rule, const ServerRequest& request,
                                      const std::string& serverVersion);

// Whether a version text ("6.0.10-20200101-1000") is at least `reference`,
// part by part, "-" read as ".". The server's own reading of its version.
bool versionAtLeast(const std::string& version, const std::string& reference);

// Checks shared by route rows: a header that must be a device id (UUID text,
// 8-4-4-4-12 hexadecimal digits), and a Base64 text written in lines of
// `lineLength` characters ended by line feeds (0: one line).
bool isDeviceIdText(const std::string& text);
bool isBase64InLines(const std::string& text, std::size_t lineLength);

}  // namespace corvane::test

/*
 * Finds the route rule a request falls under and tells, as a list of readable problems, where the
 * request departs from it. RouteTable keeps its rows in two ordered maps, one matched against the
 * request's resource and one against its full path, and a lookup tries them in that order.
 * ruleProblems then has formProblems check path, verb, query, body and the rule's own check, and
 * turns to the rule's other forms only while problems remain. An empty list means that the request
 * fits.
 */
#include "tests/support/RouteRules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "tests/support/TestServer.h"

namespace corvane::test {

namespace {

// One level of a body shape: the keys an object holds, each optional or not,
// with the shape of the object under it when the rule names keys there.
struct ShapeNode {
  // Set by a "?" at the end of the key's own path. A key named only on the way to a deeper one
  // stays required.
  bool optional = false;
  // Empty for a key whose value is not looked into.
  std::map<std::string, ShapeNode> keys;
};

// Builds the tree from dotted paths: {"a.b?", "c"} gives a required "a" holding an optional "b",
// and a required "c". Paths that share a beginning share its nodes, so "a?" beside "a.b" makes "a"
// optional, and "b" required once "a" is there.
ShapeNode shapeOf(const std::vector<std::string>& paths) {
  ShapeNode root;
  for (std::string path : paths) {
    const bool optional = !path.empty() && path.back() == '?';
    if (optional) path.pop_back();
    ShapeNode* node = &root;
    std::size_t start = 0;
    for (;;) {
      std::size_t dot = path.find('.', start);
      node = &node->keys[path.substr(start, dot == std::string::npos ? std::string::npos : dot - start)];
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    node->optional = optional;
  }
  return root;
}

// Appends a problem for each required key that is missing and each key the shape does not name,
// going down the tree. "where" is the dotted path so far, empty at the top. A value that is no
// object gives one problem and ends its branch.
void compareShape(const ShapeNode& shape, const ns::Value& value, const std::string& where,
                  std::vector<std::string>& problems) {
  if (!value.isDictionary()) {
    problems.push_back((where.empty() ? std::string("the body") : "\"" + where + "\"") + " is not a JSON object");
    return;
  }
  const ns::Dictionary& object = value.dictionary();
  for (const auto& [key, sub] : shape.keys) {
    const std::string path = where.empty() ? key : where + "." + key;
    const ns::Value* found = object.find(key);
    if (!found) {
      if (!sub.optional) problems.push_back("body key \"" + path + "\" missing");
      continue;
    }
    // Without keys named below it, a key takes a value of any type.
    if (!sub.keys.empty()) compareShape(sub, *found, path, problems);
  }
  for (const auto& [key, v] : object) {
    (void)v;
    if (!shape.keys.count(key))
      problems.push_back("body key \"" + (where.empty() ? key : where + "." + key) + "\" not taken by the route");
  }
}

// Splits at dots and dashes: "6.0.7-12" gives {6, 0, 7, 12}. A part that does not start with a
// number counts as 0, and so does an empty one, so the result has at least one part.
std::vector<long long> versionParts(const std::string& version) {
  std::vector<long long> parts;
  std::size_t start = 0;
  while (start <= version.size()) {
    std::size_t end = version.find_first_of(".-", start);
    if (end == std::string::npos) end = version.size();
    parts.push_back(std::atoll(version.substr(start, end - start).c_str()));
    start = end + 1;
  }
  return parts;
}

}  // namespace

RouteTable::RouteTable(std::vector<RouteRule> rows) {
  for (RouteRule& row : rows) add(std::move(row));
}

// A later row with the same resource, method and header replaces the earlier one. The key takes
// copies because the row is moved from right after.
void RouteTable::add(RouteRule row) {
  auto& table = row.fullPath ? pathRows_ : rows_;
  Key key{row.resource, row.method, row.header};
  table.insert_or_assign(std::move(key), std::move(row));
}

const RouteRule* RouteTable::findIn(const std::map<Key, RouteRule>& table, const std::string& key,
                                    const ServerRequest& request) {
  if (key.empty()) return nullptr;
  const std::string method = request.apiMethod();
  // The rows of one resource and method lie together, the one without a
  // header first.
  auto rowOf = [&](const std::string& resource) -> const RouteRule* {
    const RouteRule* plain = nullptr;
    // An empty header sorts before any other, so this starts at the first row of the resource and
    // method. A row whose header the request carries wins over the plain one.
    for (auto it = table.lower_bound({resource, method, ""});
         it != table.end() && std::get<0>(it->first) == resource && std::get<1>(it->first) == method; ++it) {
      if (it->second.header.empty())
        plain = &it->second;
      else if (request.hasHeader(it->second.header))
        return &it->second;
    }
    return plain;
  };
  if (const RouteRule* exact = rowOf(key)) return exact;
  const RouteRule* best = nullptr;
  for (const auto& [k, row] : table) {
    const std::string& resource = std::get<0>(k);
    if (resource.empty() || resource.back() != '*' || std::get<1>(k) != method) continue;
    // Compares the text before the star, so a lone "*" takes any key.
    if (key.compare(0, resource.size() - 1, resource, 0, resource.size() - 1) != 0) continue;
    if (best && best->resource.size() >= resource.size()) continue;
    best = rowOf(resource);
  }
  return best;
}

// Null when neither map has a row. The pointer leads into the table, so it must not outlive it.
const RouteRule* RouteTable::find(const ServerRequest& request) const {
  if (const RouteRule* row = findIn(rows_, request.resource, request)) return row;
  return findIn(pathRows_, request.path, request);
}

// Copies in key order, not in the order of adding, with the full-path rows last.
std::vector<RouteRule> RouteTable::rows() const {
  std::vector<RouteRule> all;
  for (const auto* table : {&rows_, &pathRows_})
    for (const auto& [key, row] : *table) all.push_back(row);
  return all;
}

std::string routeName(const RouteRule& rule) {
  std::string name = rule.resource;
  if (!rule.method.empty()) name += " " + rule.method;
  // The verb tells apart routes that have no method of their own.
  if (rule.method.empty() && rule.verb != "POST") name = rule.verb + " " + name;
  if (!rule.header.empty()) name += " " + rule.header;
  return name;
}

// Compares just what decides a row's place in RouteTable; verb, query and body do not count.
bool sameRoute(const RouteRule& a, const RouteRule& b) {
  return a.fullPath == b.fullPath && a.resource == b.resource && a.method == b.method && a.header == b.header;
}

// Parts compare as numbers, so "6.0.10" is above "6.0.7". The shorter version is filled up with
// zeros, which makes "6.0" equal to "6.0.0".
bool versionAtLeast(const std::string& version, const std::string& reference) {
  std::vector<long long> a = versionParts(version), b = versionParts(reference);
  const std::size_t n = std::max(a.size(), b.size());
  a.resize(n, 0);
  b.resize(n, 0);
  return a >= b;
}

// Takes hex digits of either case in groups of 8-4-4-4-12.
bool isDeviceIdText(const std::string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

bool isBase64InLines(const std::string& text, std::size_t lineLength) {
  if (text.empty()) return false;
  std::string joined;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string::npos;
    std::string line = text.substr(start, last ? std::string::npos : end - start);
    if (line.empty()) return false;
    // With a lineLength of 0 the text must be a single line. Otherwise each line but the last has
    // exactly that length and the last may be shorter: for 4, "abcd\nef==" passes. A newline at
    // the end fails above, as it leaves an empty last line.
    if (lineLength == 0 ? !last : (last ? line.size() > lineLength : line.size() != lineLength)) return false;
    joined += line;
    if (last) break;
    start = end + 1;
  }
  if (joined.size() % 4 != 0) return false;
  // For a text of nothing but "=", the search gives npos and the unsigned sum wraps to the full
  // length, at least 4 here, so it is turned down below.
  const std::size_t padding = joined.size() - joined.find_last_not_of('=') - 1;
  if (padding > 2) return false;
  return std::all_of(joined.begin(), joined.end() - static_cast<std::ptrdiff_t>(padding), [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '/';
  });
}

namespace {
std::vector<std::string> formProblems(const RouteRule& rule, const ServerRequest& request,
                                      const std::string& serverVersion);
}

// One fitting form is enough. When none fits, the problems returned are those of the main rule,
// not of the other forms, whose own otherForms are not followed.
std::vector<std::string> ruleProblems(const RouteRule& rule, const ServerRequest& request,
                                      const std::string& serverVersion) {
  std::vector<std::string> problems = formProblems(rule, request, serverVersion);
  for (const RouteRule& other : rule.otherForms) {
    if (problems.empty()) break;
    if (formProblems(other, request, serverVersion).empty()) problems.clear();
  }
  return problems;
}

namespace {
std::vector<std::string> formProblems(const RouteRule& rule, const ServerRequest& request,
                                      const std::string& serverVersion) {
  std::vector<std::string> problems;
  const std::string sentPath = request.target.substr(0, request.target.find('?'));
  if (sentPath.find("//") != std::string::npos) problems.push_back("doubled slash in the path " + sentPath);
  if (request.httpMethod != rule.verb)
    problems.push_back("verb " + request.httpMethod + " where the route takes " + rule.verb);

  // The query: "method", the ids the route carries, its own keys, nothing else.
  std::vector<std::string> allowed = rule.query;
  if (!rule.method.empty()) allowed.push_back("method");
  const bool hasUser = request.hasQuery("userid"), hasToken = request.hasQuery("tokenid");
  switch (rule.ids) {
    case SessionIds::None:
      if (hasUser || hasToken) problems.push_back("session ids in the query of a call that sends none");
      allowed.insert(allowed.end(), {"userid", "tokenid"});  // told once, above
      break;
    case SessionIds::ByVersion:
      allowed.insert(allowed.end(), {"userid", "tokenid"});
      if (!hasToken) problems.push_back("no \"tokenid\" in the query");
      if (!serverVersion.empty()) {
        // From 6.0.7 on the token goes alone; an older server needs the user id too. With an
        // unknown version, the user id may be there or not.
        const bool newServer = versionAtLeast(serverVersion, "6.0.7");
        if (newServer && hasUser) problems.push_back("\"userid\" in the query to a server of " + serverVersion);
        // Asks for the token as well, so that a query without either id is reported once.
        if (!newServer && !hasUser && hasToken)
          problems.push_back("no \"userid\" in the query to a server of " + serverVersion);
      }
      break;
    case SessionIds::Always:
      allowed.insert(allowed.end(), {"userid", "tokenid"});
      if (!hasUser || !hasToken) problems.push_back("the query lacks \"userid\" or \"tokenid\"");
      break;
  }
  // The rule's own keys are required, not just allowed.
  for (const std::string& key : rule.query)
    if (!request.hasQuery(key)) problems.push_back("query key \"" + key + "\" missing");
  for (const auto& [key, value] : request.query) {
    (void)value;
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      problems.push_back("query key \"" + key + "\" not taken by the route");
  }

  // A copy, since shapes may be added. A server known to be older than olderBody's version gets
  // the older body rule whole. With an unknown version the shapes of both are accepted, while kind
  // and mayBeAbsent stay the newer rule's.
  BodyRule body = rule.body;
  if (rule.olderBody && !serverVersion.empty() && !versionAtLeast(serverVersion, rule.olderBody->version))
    body = rule.olderBody->body;
  else if (rule.olderBody && serverVersion.empty())
    body.shapes.insert(body.shapes.end(), rule.olderBody->body.shapes.begin(), rule.olderBody->body.shapes.end());
  switch (body.kind) {
    case BodyRule::Kind::None:
      if (!request.body.empty()) problems.push_back("a body on a call that sends none");
      break;
    case BodyRule::Kind::Any:
      break;
    case BodyRule::Kind::JSON: {
      if (body.mayBeAbsent && request.body.empty()) break;
      // The closest accepted shape tells what is wrong.
      std::optional<std::vector<std::string>> closest;
      for (const auto& keys : body.shapes) {
        std::vector<std::string> found;
        compareShape(shapeOf(keys), request.json, "", found);
        // A fitting shape leaves an empty list, which nothing can beat; on a tie the earlier shape
        // stays. A rule without shapes reports nothing about the body.
        if (!closest || found.size() < closest->size()) closest = std::move(found);
      }
      if (closest) problems.insert(problems.end(), closest->begin(), closest->end());
      break;
    }
  }
  // Runs even when problems were found before it, and adds its own to the same list.
  if (rule.check) rule.check(request, problems);
  return problems;
}
}  // namespace

}  // namespace corvane::test

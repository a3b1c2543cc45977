/*
 * Splits and compares paths as plain text, and cuts a reply held between boundaries into its
 * content and its metadata. The two free path functions carry the node and parent checks, while
 * the reply parser works on byte offsets and copies out the parts it hands back.
 */
#include "common/helpers/Common.h"

#include <algorithm>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

std::vector<std::string> pathComponentsOfPath(const std::string& path) {
  std::vector<std::string> parts;
  if (path.empty()) return parts;
  if (path.front() == '/') parts.push_back("/");
  std::size_t start = 0;
  // start may equal the size for one last empty pass, which adds nothing. "/a//b/" gives "/", "a",
  // "b" and, from the check after the loop, "/".
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (path.size() > 1 && path.back() == '/') parts.push_back("/");
  return parts;
}

std::string lastPathComponentOfPath(const std::string& path) {
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return path.empty() ? "" : "/";
  std::size_t slash = path.rfind('/', end);
  // For "/a/b//" end is 3 and slash is 2, so one character from 3 on is taken: "b".
  return path.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash == std::string::npos ? 0 : slash + 1) + 1);
}

bool Common::isParentPathSame_withPath(const std::string& path, const std::string& otherPath) {
  auto parent = [](const std::string& p) {
    return ns::stringByReplacingOccurrencesOfString(p, lastPathComponentOfPath(p), "");
  };
  return parent(path) == parent(otherPath);
}

std::optional<std::string> Common::getRootPath() {
  auto bundle = ns::Bundle::mainBundle();
  if (!bundle) return std::nullopt;
  auto resource = bundle->pathForResource_ofType("corvane", "sqlite");
  if (!resource) return std::nullopt;
  std::size_t slash = resource->rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : resource->substr(0, slash + 1);
  return folder + "DocRoot/";
}

// The leading "/" counts as a component: "/a" has 2 and gives true, "/a/b" has 3 and gives false.
bool Common::isUndeleteNode(const std::string& path) { return pathComponentsOfPath(path).size() < 3; }

std::optional<ns::Data> Common::getDataWithBoundary_data_metaData(const std::string& boundary, const ns::Data& data,
                                                                  ns::Value* metaData) {
  if (boundary.empty() || data.size() < boundary.size()) return std::nullopt;
  auto begin = data.begin();
  auto matchesAt = [&](std::size_t at) { return std::equal(boundary.begin(), boundary.end(), begin + at); };
  if (!matchesAt(0)) return std::nullopt;
  // The last two boundaries, searched from the end.
  auto lastBefore = [&](std::size_t limit) -> std::optional<std::size_t> {
    // A boundary that ends at or before limit.
    if (limit < boundary.size()) return std::nullopt;
    // The first place tried is limit less the boundary's size, so a match never overlaps the one
    // that begins at limit.
    for (std::size_t at = limit - boundary.size() + 1; at-- > 0;) {
      if (matchesAt(at)) return at;
    }
    return std::nullopt;
  };
  auto third = lastBefore(data.size());
  // A match at 0 is the opening boundary itself, so the reply holds fewer than three.
  if (!third || *third == 0) return std::nullopt;
  auto second = lastBefore(*third);
  if (!second || *second == 0) return std::nullopt;
  std::size_t contentStart = boundary.size() + 2;
  // Leaves room for both line breaks, so contentEnd is never below contentStart; equal ends give
  // empty content.
  if (*second < contentStart + 2) return std::nullopt;
  // With "--b" and "--b\r\nHi\r\n--b{}--b", second is 9 and third is 14: the content is bytes 5 to
  // 6, the metadata bytes 12 to 13.
  std::size_t contentEnd = *second - 2;
  ns::Data meta(begin + static_cast<std::ptrdiff_t>(*second + boundary.size()), begin + static_cast<std::ptrdiff_t>(*third));
  if (metaData) {
    auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(
        meta, ns::JSONReadingMutableContainers | ns::JSONReadingMutableLeaves);
    *metaData = parsed ? std::move(*parsed) : ns::Value();
  }
  return ns::Data(begin + static_cast<std::ptrdiff_t>(contentStart), begin + static_cast<std::ptrdiff_t>(contentEnd));
}

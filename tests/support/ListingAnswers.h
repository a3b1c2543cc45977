// Folder listings as a server that breaks the rules would send them: the
// organisation's entries of the folder, then entries written as given
// (their texts may hold anything, also bytes that are no UTF-8).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "common/errors/ErrorTables.h"
#include "platform/foundation/JSON.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

inline std::string folderListingWith(const Organisation& org, const std::string& folderID,
                                     const std::vector<std::string>& writtenEntries) {
  ns::Array dirs, files;
  for (const auto& e : org.children(folderID)) (e.isFolder ? dirs : files).push_back(ns::Value(TestCorvane::entryInfo(e)));
  const bool noFiles = files.empty();
  std::string text = *ns::JSONSerialization::stringWithJSONObject_options(
      ns::Value(ns::Dictionary{{"dirs", std::move(dirs)}, {"files", std::move(files)}}));
  std::string added;
  for (const auto& e : writtenEntries) added += (added.empty() && noFiles ? "" : ",") + e;
  // Keys are written sorted: "files" is the last array.
  text.insert(text.rfind(']'), added);
  return text;
}

// A listing of the folder a hostile server sends: the folder's own entries,
// then one whose name holds bytes FF FE, one with a 64 MiB name (past every
// path the device keeps) and one without an id. Only the first of those can
// be kept; it reads as kRepairedName.
inline constexpr const char* kRepairedName = "bad\xEF\xBF\xBD\xEF\xBF\xBD" "name.txt";
inline void answerHostileListing(TestCorvane& server, const std::string& folderID) {
  const std::string huge(64u << 20, 'n');
  const std::string answer = folderListingWith(
      server.organisation(), folderID,
      {"{\"docid\":\"" + folderID + "/BADUTF8\",\"name\":\"bad\xFF\xFEname.txt\",\"rev\":\"r1\",\"size\":3}",
       "{\"docid\":\"" + folderID + "/HUGE\",\"name\":\"" + huge + ".txt\",\"rev\":\"r1\",\"size\":3}",
       "{\"name\":\"nameless.txt\",\"rev\":\"r1\",\"size\":3}"});
  server.vlsp().on("/dir", "list", [answer](const ServerRequest&, ServerResponse& out) { out.jsonText(answer); });
}

// What the listing suites of either generation read of its store (PXDData,
// KMData): how a server's error is told, and a folder's stored children.
template <class Store>
struct ListingReads {
  static std::string serverErrorNotice(Store& store) {
    return "notice:" + store.getLocalizableStringForKey_withTable(ErrorTables::serverInternalErrorRow().message.key) +
           "|哭脸";
  }
  static std::size_t storedChildren(const std::string& folderID) {
    return Store::getFetchResultWithFetchName_withFetchVariables("FETCH_CHILD_BY_PARENT",
                                                                 ns::Dictionary{{"DOCID", folderID}})
        .size();
  }
  static bool holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

}  // namespace corvane::test

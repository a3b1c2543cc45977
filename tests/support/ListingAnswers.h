// Folder listings as a server that breaks the rules would send them: the
// organisation's entries of the folder, then entries written as given
// (their texts may hold anything, also bytes that are no UTF-8).
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorTables.h"
#include "common/request/AnswerReading.h"
#include "platform/foundation/JSON.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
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
// path the device keeps) and one without an id. The first reads as
// kRepairedName, the second is kept with its name cut to the longest path
// (kHugeNameCut: the first 1011 letters, "…", the extension); the third is
// left out.
inline constexpr const char* kRepairedName = "bad\xEF\xBF\xBD\xEF\xBF\xBD" "name.txt";
inline const std::string kHugeNameCut = std::string(1011, 'n') + "\xE2\x80\xA6.txt";
inline void answerHostileListing(TestCorvane& server, const std::string& folderID) {
  const std::string huge(64u << 20, 'n');
  const std::string answer = folderListingWith(
      server.organisation(), folderID,
      {"{\"docid\":\"" + folderID + "/BADUTF8\",\"name\":\"bad\xFF\xFEname.txt\",\"rev\":\"r1\",\"size\":3}",
       "{\"docid\":\"" + folderID + "/HUGE\",\"name\":\"" + huge + ".txt\",\"rev\":\"r1\",\"size\":3}",
       "{\"name\":\"nameless.txt\",\"rev\":\"r1\",\"size\":3}"});
  server.vlsp().on("/dir", "list", [answer](const ServerRequest&, ServerResponse& out) { out.jsonText(answer); });
}

// A listing of the folder longer than any answer a request reads
// (RequestAnswer::kLongestJSONAnswer): its own entries and one picture more
// whose name is that long. Read whole it would be a good listing, that
// row's name cut.
inline std::string listingTooLongToRead(const Organisation& org, const std::string& folderID) {
  const std::string marker = "@NAME@";
  const std::string shape = folderListingWith(
      org, folderID, {"{\"docid\":\"" + folderID + "/VAST\",\"name\":\"" + marker + ".jpg\",\"rev\":\"r1\",\"size\":3}"});
  const std::size_t at = shape.find(marker);
  std::string answer;
  answer.reserve(shape.size() + static_cast<std::size_t>(RequestAnswer::kLongestJSONAnswer));
  answer.append(shape, 0, at);
  answer.append(static_cast<std::size_t>(RequestAnswer::kLongestJSONAnswer), 'v');
  answer.append(shape, at + marker.size());
  return answer;
}
// Every listing of the file service gets it until the faults are cleared.
inline void answerListingsTooLongToRead(TestCorvane& server, const std::string& folderID) {
  server.vlsp().failWith("/dir", "list", 200, ns::Value(listingTooLongToRead(server.organisation(), folderID)),
                         "application/json");
}

// 200 answers to a listing or a search that hold none. `errmsg`: the
// server's text that the row of the answer's errcode (404006, a vanished
// entry) shows; none: the answer is told in the table's base text.
struct NoListingAnswer {
  const char* what;
  std::string body;
  std::optional<std::string> errmsg;
};
inline const std::vector<NoListingAnswer>& answersThatAreNoListing() {
  static const std::vector<NoListingAnswer> answers = {
      {"an error object", R"({"errcode":404006,"errmsg":"该文件或目录已不存在"})", "该文件或目录已不存在"},
      {"an empty object", "{}", std::nullopt},
      {"lists of null", R"({"dirs":null,"files":null})", std::nullopt},
      {"a JSON array", "[1,2,3]", std::nullopt},
      {"a network's sign-in page", "<!DOCTYPE html><html><body><h1>Sign in</h1></body></html>", std::nullopt},
  };
  return answers;
}
// The empty folder's own answer.
inline constexpr const char* kEmptyFolderAnswer = R"({"dirs":[],"files":[]})";

// The folder's own entries and three more: one whose size is out of range
// (left out), one whose name holds NUL, ESC, a tab, a line break and a line
// separator (kept with its bytes, drawn on one line with marks), and one
// whose name is longer than any path the device keeps (kept, the name cut).
inline constexpr const char* kOutOfRangeName = "huge.txt";
inline const std::string kControlName("nul\0and\x1B" "esc\ttab\r\nline\xE2\x80\xA8" "sep.txt", 31);
inline constexpr const char* kControlNameShown =
    "nul<U+0000>and<U+001B>esc<U+0009>tab<U+000D><U+000A>line<U+2028>sep.txt";
// A name far longer than any path the device keeps (2 MiB).
inline const std::string kOverlongName = std::string(2 * 1024 * 1024, 'a') + ".txt";
inline void answerHostileRows(TestCorvane& server, const std::string& folderID) {
  const std::string answer = folderListingWith(
      server.organisation(), folderID,
      {"{\"docid\":\"" + folderID + "/HUGE\",\"name\":\"" + kOutOfRangeName + "\",\"rev\":\"r1\",\"size\":1e400}",
       "{\"docid\":\"" + folderID +
           "/CTRL\",\"name\":\"nul\\u0000and\\u001besc\\ttab\\r\\nline\\u2028sep.txt\",\"rev\":\"r1\",\"size\":3}",
       "{\"docid\":\"" + folderID + "/LONG\",\"name\":\"" + kOverlongName + "\",\"rev\":\"r1\",\"size\":4}"});
  server.vlsp().on("/dir", "list", [answer](const ServerRequest&, ServerResponse& out) { out.jsonText(answer); });
}

// Whether an alert with the message is up, as a person sees it; its button
// is then picked, so the next case starts without it.
inline bool alertShownAndDismissed(const std::string& message) {
  const std::vector<std::string> buttons = ui::ListAutomation::alertButtonTitles();
  if (buttons.empty()) return false;
  const bool shown = ui::Automation::findOrNull(ui::ViewQuery::text(message)) != nullptr;
  ui::ListAutomation::pickAlertButton(buttons.front());
  return shown;
}

// What the listing suites of either generation read of its store (PXDData,
// KMData): how a server's error is told, and a folder's stored children.
template <class Store>
struct ListingReads {
  static std::string serverErrorNotice(Store& store) { return "notice:" + baseToast(store); }
  // The toast of the base text, as the store shows it.
  static std::string baseToast(Store& store) {
    return store.getLocalizableStringForKey_withTable(store.answeredFailureText()) + "|哭脸";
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

// The faults the local server can answer any one route with
// (TestServer::faultRoute): what a broken server, a storage in front of the
// file service, a proxy or a captive portal gives back instead of the route's
// answer. Each kind is a row with a stem for test names and the routes it
// belongs to; kAnswerFaults lists them all. The faults that put a 200 body
// in place of an answer are what every row of a generation's judge table
// (TransferAnswers) is tried with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/transfer/TransferAnswers.h"
#include "platform/foundation/Value.h"

namespace corvane::test {

enum class AnswerFault {
  ErrcodeWithOK,    // 200 with the server's error object (errcode 500001)
  EmptyObject,      // 200 "{}"
  XmlError,         // 200 with a storage's XML error document
  HtmlPage,         // 200 with a portal's sign-in page
  EmptyBody,        // 200 and no body
  Endless,          // 200 with a body that never ends (the server stops at kEndlessAnswerBytes)
  WithoutETag,      // the route's own answer, its ETag taken away (storage)
  AlreadyComplete,  // 403 with errcode 403014
  NoSuchFile,       // 404 with errcode 404006 (the check after an upload's end)
  NoSuchFileWithOK, // 200 with errcode 404006
  RangeIgnored,     // the route answers as if the request had no Range (storage reads of a range)
  Status500,        // 500 with the server's error object
  Reset,            // the connection ends without an answer
  NoAnswer,         // the request is never answered (until the server stops)
  CutMidway,        // the route's own answer, the connection ended after half its body
};

// Where a fault belongs: a file service's JSON route, a storage route, a
// storage route read with a Range.
enum class FaultScope : std::uint8_t { Any, Service, Storage, Ranged };

struct AnswerFaultRow {
  const char* stem;
  AnswerFault fault;
  FaultScope scope;
  // A 200 whose body stands in place of the route's answer and proves
  // nothing of it.
  bool bodyInPlace = false;
};

inline constexpr AnswerFaultRow kAnswerFaults[] = {
    {"errcode", AnswerFault::ErrcodeWithOK, FaultScope::Any, true},
    {"emptyobj", AnswerFault::EmptyObject, FaultScope::Any, true},
    {"xml", AnswerFault::XmlError, FaultScope::Any, true},
    {"html", AnswerFault::HtmlPage, FaultScope::Any, true},
    {"empty", AnswerFault::EmptyBody, FaultScope::Any, true},
    {"endless", AnswerFault::Endless, FaultScope::Any},
    {"noetag", AnswerFault::WithoutETag, FaultScope::Storage},
    {"e403014", AnswerFault::AlreadyComplete, FaultScope::Service},
    {"e404006", AnswerFault::NoSuchFile, FaultScope::Service},
    {"ok404006", AnswerFault::NoSuchFileWithOK, FaultScope::Service},
    {"norange", AnswerFault::RangeIgnored, FaultScope::Ranged},
    {"s500", AnswerFault::Status500, FaultScope::Any},
    {"reset", AnswerFault::Reset, FaultScope::Any},
    {"noanswer", AnswerFault::NoAnswer, FaultScope::Any},
    {"cut", AnswerFault::CutMidway, FaultScope::Any},
};

// What an endless answer sends before the server gives up on a client that
// keeps reading: well past any bound an answer read into memory may have.
inline constexpr std::uint64_t kEndlessAnswerBytes = 400ull << 20;

// Named by its stem where a test is named by its row.
inline void PrintTo(const AnswerFaultRow& row, std::ostream* out) { *out << row.stem; }

inline const AnswerFaultRow& answerFaultRow(AnswerFault fault) {
  for (const auto& row : kAnswerFaults)
    if (row.fault == fault) return row;
  return kAnswerFaults[0];
}

inline std::string_view answerFaultStem(AnswerFault fault) { return answerFaultRow(fault).stem; }

// The rows of kAnswerFaults whose 200 body stands in place of the answer.
inline std::vector<AnswerFaultRow> bodiesInPlaceOfAnswers() {
  std::vector<AnswerFaultRow> rows;
  for (const auto& row : kAnswerFaults)
    if (row.bodyInPlace) rows.push_back(row);
  return rows;
}

// The 200s in place of an answer, and the 200 that names a missing file:
// what a request's caller may be handed instead of its success.
inline std::vector<AnswerFaultRow> bodiesOf200() {
  std::vector<AnswerFaultRow> rows = bodiesInPlaceOfAnswers();
  rows.push_back(answerFaultRow(AnswerFault::NoSuchFileWithOK));
  return rows;
}

// The 200s of bodiesOf200 and, last, "{}" under 201 (no fault, an answer
// in the route's place): for a request whose success only a 200 is.
struct AnswerCase {
  std::string stem;
  std::optional<AnswerFault> fault;  // none: "{}" under 201
};
inline std::vector<AnswerCase> bodiesOf200AndAnObjectUnder201() {
  std::vector<AnswerCase> cases;
  for (const auto& row : bodiesOf200()) cases.push_back({row.stem, row.fault});
  cases.push_back({"an empty object under 201", std::nullopt});
  return cases;
}
// Puts the case on the server's route of the resource and method.
template <class Server>
void answerWith(Server& server, const std::string& resource, const std::string& method, const AnswerCase& answer) {
  if (answer.fault)
    server.faultRoute(server.routeRow(resource, method), *answer.fault);
  else
    server.failWith(resource, method, 201, ns::Value(ns::Dictionary{}));
}

// ---- a judge table's rows, each tried with each body in place
// (TestCorvane::answerJudgedRequestWith puts one on the row's route)

// A test name of a row (its request's name has spaces) and a file name of
// a row and a body.
inline std::string judgeTestName(const TransferAnswers::Row& row) {
  std::string name(row.request);
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}
inline std::string judgeFileName(const TransferAnswers::Row& row, const AnswerFaultRow& body, const char* extension) {
  return judgeTestName(row) + "-" + body.stem + extension;
}

// What the person is told once the road comes to rest: the server said
// there is no such file (the end's own row), or the road's failure text;
// the server answered, so never a failed connection's.
inline std::string judgeNotice(const TransferAnswers::Row& row, const AnswerFaultRow& body,
                               const std::string& failureText) {
  if (body.fault == AnswerFault::ErrcodeWithOK && row.request == TransferAnswers::kEndedFileCheck)
    return "notice:上传失败，目标文件夹不存在|哭脸";
  return "notice:" + failureText + "|哭脸";
}

}  // namespace corvane::test

// Tests are named by the row's request.
namespace TransferAnswers {
inline void PrintTo(const Row& row, std::ostream* out) { *out << row.request; }
}  // namespace TransferAnswers

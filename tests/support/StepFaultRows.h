// One table for every upload road of both generations (share-in and album
// backup): each file-service step answered, for as long as the test says,
// with one fault, and what that fault must come to. An answer a row of the
// step's error table names (a 500 or a 200 carrying the server's errcode)
// goes through that row; a connection cut is the network's; anything else
// that is no answer of the step (an empty object, a storage's XML error, an
// empty body, a portal's page, an answer longer than any the step has) is
// tried UploadParts::kJoinAttempts times in all, with a growing wait, and
// then given up with the road's own failure text (the server answered, so
// never the failed connection's). Nothing is sent on a
// fixed loop and no file enters a folder.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "common/transfer/UploadParts.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

enum class StepFault { Status500, ErrcodeWithOK, Reset, EmptyObject, XmlError, EmptyBody, HtmlPage, Oversized };

// How a road comes to rest with the fault lasting.
enum class StepFaultEnd {
  // The step's row: the road's failure text of the server's 500001,
  // once; the road stops where the row says (share-in: the row paused;
  // album backup: the backup paused).
  Row,
  // The network's way: share-in pauses with the failed connection's text;
  // the album backup's probe finds the server, and the step is tried again
  // like an unusable answer.
  Network,
  // Tried again with a growing wait, then given up with the road's failure
  // text (share-in: the row failed; album backup: the picture failed and
  // the next one goes).
  TriedThenGivenUp,
};

struct StepFaultRow {
  const char* stem;
  StepFault fault;
  StepFaultEnd end;
};
inline constexpr StepFaultRow kStepFaultRows[] = {
    {"s500", StepFault::Status500, StepFaultEnd::Row},
    {"errcode", StepFault::ErrcodeWithOK, StepFaultEnd::Row},
    {"reset", StepFault::Reset, StepFaultEnd::Network},
    {"emptyobj", StepFault::EmptyObject, StepFaultEnd::TriedThenGivenUp},
    {"xml", StepFault::XmlError, StepFaultEnd::TriedThenGivenUp},
    {"nothing", StepFault::EmptyBody, StepFaultEnd::TriedThenGivenUp},
    {"html", StepFault::HtmlPage, StepFaultEnd::TriedThenGivenUp},
    {"oversized", StepFault::Oversized, StepFaultEnd::TriedThenGivenUp},
};

struct FaultedStepRow {
  const char* stem;
  TestCorvane::UploadStep step;
};
// Named by its stem where a test is named by its row.
inline void PrintTo(const FaultedStepRow& row, std::ostream* out) { *out << row.stem; }
inline constexpr FaultedStepRow kFaultedSteps[] = {
    {"size", TestCorvane::UploadStep::PartMinSize},     {"open", TestCorvane::UploadStep::InitMultiUpload},
    {"part", TestCorvane::UploadStep::UploadPart},      {"complete", TestCorvane::UploadStep::CompleteUpload},
    {"end", TestCorvane::UploadStep::EndUpload},
};

// The step answers with the fault until clearStepFaults (or, with `times`,
// for that many requests).
inline void faultStep(TestCorvane& corvane, TestCorvane::UploadStep step, StepFault fault,
                      std::optional<std::size_t> times = std::nullopt) {
  using Unusable = TestCorvane::UnusableAnswer;
  auto unusable = [&](Unusable answer, long errcode = 0) {
    corvane.answerUploadStepUnusably(step, {answer, times, errcode});
  };
  switch (fault) {
    case StepFault::Status500: corvane.failUploadStep(step, {500001, "server busy", {}, times}); break;
    case StepFault::ErrcodeWithOK: unusable(Unusable::ErrorWithOK, 500001); break;
    case StepFault::Reset: corvane.vlsp().dropConnections("/file", TestCorvane::uploadStepMethod(step)); break;
    case StepFault::EmptyObject: unusable(Unusable::EmptyObject); break;
    case StepFault::XmlError: unusable(Unusable::XmlError); break;
    case StepFault::EmptyBody: unusable(Unusable::Empty); break;
    case StepFault::HtmlPage: unusable(Unusable::HtmlPage); break;
    case StepFault::Oversized: unusable(Unusable::Oversized); break;
  }
}

// What the person is told once a share-in road comes to rest: a cut
// connection the failed connection's text, anything the server answered
// the road's own failure text.
inline std::string stepFaultNotice(StepFaultEnd end, const std::string& failureText) {
  return "notice:" + std::string(end == StepFaultEnd::Network ? "无法连接服务器" : failureText) + "|哭脸";
}

inline void clearStepFaults(TestCorvane& corvane) {
  corvane.clearUploadFailures();
  corvane.vlsp().clearFaults();
}

// The requests of the step the road sends with the fault lasting, from the
// first on: one for a row's answer, the tries for an answer the step cannot
// use.
inline std::size_t requestsUntilRest(StepFaultEnd end, bool networkTriesAgain) {
  if (end == StepFaultEnd::Row || (end == StepFaultEnd::Network && !networkTriesAgain)) return 1;
  return static_cast<std::size_t>(UploadParts::kJoinAttempts);
}

// Virtual seconds within which the road comes to rest from the first
// request of the step on: the waits between the tries and the map's
// follow-up.
inline double restWithin() {
  double within = 2;
  for (int failures = 1; failures < UploadParts::kJoinAttempts; ++failures) within += UploadParts::joinRetryDelay(failures);
  return within;
}

}  // namespace corvane::test

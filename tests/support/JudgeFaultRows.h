// The answers that prove nothing, for every row of a generation's judge
// table of its upload roads (TransferAnswers): each kind of failing 200 body
// put on the local server's route of that row's request. A row the table
// gains without a route here fails its test (routeOfRow), so no request of
// the table goes untried.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "common/transfer/TransferAnswers.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadSteps.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

enum class JudgeBody { XmlError, Errcode, EmptyObject, HtmlPage, Empty };

struct JudgeBodyRow {
  const char* stem;
  JudgeBody body;
};
inline constexpr JudgeBodyRow kJudgeBodies[] = {
    {"xml", JudgeBody::XmlError},   {"errcode", JudgeBody::Errcode}, {"emptyobj", JudgeBody::EmptyObject},
    {"html", JudgeBody::HtmlPage},  {"empty", JudgeBody::Empty},
};

// The errcode a row's errcode body carries: the check after the end is told
// there is no such file, every other request the server's internal error.
inline std::int64_t judgeErrcodeOf(std::string_view request) {
  return request == TransferAnswers::kEndedFileCheck ? UploadControl::kNoSuchFile : 500001;
}

// Where the local server answers a row's request: its service and its
// resource and method (the storage: a path pattern and "").
struct JudgeRoute {
  bool storage = false;
  std::string resource;
  std::string method;
};
inline JudgeRoute routeOfRow(std::string_view request) {
  for (std::string_view step : {UploadSteps::kPartMinSize, UploadSteps::kInitMultiUpload, UploadSteps::kUploadPart,
                                UploadSteps::kCompleteUpload, UploadSteps::kEndUpload,
                                TransferAnswers::kEndedFileCheck})
    if (request == step) return {false, std::string(UploadSteps::kResource), std::string(step)};
  if (request == TransferAnswers::kStoragePart) return {true, TestCorvane::uploadPartPattern(), ""};
  if (request == TransferAnswers::kStorageJoin) return {true, TestCorvane::uploadCompletionPattern(), ""};
  throw std::logic_error("no route of the local server for the judge row " + std::string(request));
}

// The row's request answers 200 with the body, in place of its route, until
// the faults are cleared (the storage answers it without an ETag).
inline void answerRowWith(TestCorvane& corvane, std::string_view request, JudgeBody body) {
  const JudgeRoute route = routeOfRow(request);
  TestServer& server = route.storage ? corvane.storage() : corvane.vlsp();
  switch (body) {
    case JudgeBody::XmlError:
      server.failWith(route.resource, route.method, 200,
                      ns::Value("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>InternalError</Code>"
                                "<Message>We encountered an internal error.</Message></Error>\n"),
                      "application/xml");
      break;
    case JudgeBody::Errcode:
      server.failWith(route.resource, route.method, 200,
                      ns::Value(ns::Dictionary{{"errcode", judgeErrcodeOf(request)}, {"errmsg", "server refuses"}}));
      break;
    case JudgeBody::EmptyObject: server.failWith(route.resource, route.method, 200, ns::Value(ns::Dictionary{})); break;
    case JudgeBody::HtmlPage:
      server.failWith(route.resource, route.method, 200,
                      ns::Value("<!DOCTYPE html><html><head><title>Sign in</title></head><body>portal</body></html>"),
                      "text/html");
      break;
    case JudgeBody::Empty: server.failWith(route.resource, route.method, 200, ns::Value(std::string())); break;
  }
}

// A file name and a test name of a row (its request's name has spaces).
inline std::string judgeTestName(const TransferAnswers::Row& row) {
  std::string name(row.request);
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}
inline std::string judgeFileName(const TransferAnswers::Row& row, const JudgeBodyRow& body, const char* extension) {
  return judgeTestName(row) + "-" + body.stem + extension;
}

// What the person is told once the road comes to rest: the server said
// there is no such file (the end's own row), or the road's failure text;
// the server answered, so never a failed connection's.
inline std::string judgeNotice(const TransferAnswers::Row& row, const JudgeBodyRow& body,
                               const std::string& failureText) {
  if (body.body == JudgeBody::Errcode && row.request == TransferAnswers::kEndedFileCheck)
    return "notice:上传失败，目标文件夹不存在|哭脸";
  return "notice:" + failureText + "|哭脸";
}

inline void clearJudgeFaults(TestCorvane& corvane) {
  corvane.vlsp().clearFaults();
  corvane.storage().clearFaults();
}

}  // namespace corvane::test

// Tests are named by the row's request.
namespace TransferAnswers {
inline void PrintTo(const Row& row, std::ostream* out) { *out << row.request; }
}  // namespace TransferAnswers

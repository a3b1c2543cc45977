// The checks both generations' tables of requests whose 200 may be no JSON
// (NonJSONAnswers) go through: a maker for every row, each request's run
// answered with a portal's page by a server of its own, and what the
// person was told of it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/request/BaseRequestCore.h"
#include "common/request/NonJSONAnswers.h"
#include "tests/support/TestServer.h"

namespace corvane::test {

// A server that answers "/page" with a portal's page under 200, and nothing
// else.
class PortalPage {
 public:
  PortalPage() {
    server_.on("/page", "", [](const ServerRequest&, ServerResponse& out) { out.portalPage(200); });
  }
  ns::URLRequest request() const { return ns::URLRequest(server_.url("/page")); }

 private:
  TestServer server_{TestServerOptions{.name = "portal"}};
};

// The outcome of a request's run and what the person was told after its
// check ran on it.
using PageAnswer = std::pair<RequestOutcome, std::vector<std::string>>;

// Every row of the table has a maker, and its request reads the page as an
// answer with no object, and tells nothing of it.
template <class Request>
void expectListedRequestsReadAPageAndTellNothing(
    NonJSONAnswers::Table table, const std::map<std::string, std::function<std::shared_ptr<Request>()>>& makers,
    const std::function<PageAnswer(const std::shared_ptr<Request>&)>& answerWithPage) {
  ASSERT_FALSE(table.empty());
  for (const NonJSONAnswers::Row& row : table) {
    SCOPED_TRACE(std::string(row.request));
    auto maker = makers.find(std::string(row.request));
    ASSERT_NE(maker, makers.end()) << "the table's row has no maker in this test";
    auto request = maker->second();
    ASSERT_EQ(request->className(), row.request);
    if (!row.answerRow.empty()) {
      // An entry of one of the class's requests (its own send reads the
      // page, its tests show it) leaves the class's runs on the session
      // road as they are: a page there is the server's failure, told.
      SCOPED_TRACE(std::string(row.answerRow));
      EXPECT_NE(request->answerForm(), RequestAnswer::Form::ReadByCaller);
      auto [outcome, told] = answerWithPage(request);
      EXPECT_TRUE(RequestAnswer::isUnreadableAnswerError(outcome.error));
      EXPECT_EQ(told.size(), 1u);
      continue;
    }
    EXPECT_EQ(request->answerForm(), RequestAnswer::Form::ReadByCaller);
    auto [outcome, told] = answerWithPage(request);
    EXPECT_FALSE(outcome.error) << outcome.error->localizedDescription();
    EXPECT_EQ(outcome.statusCode(), 200);
    EXPECT_FALSE(RequestAnswer::parse(outcome.data));
    EXPECT_TRUE(told.empty()) << told.front();
  }
  EXPECT_EQ(makers.size(), table.size());
}

// A request the table does not list takes the page for the server's
// failure, and its check tells it once, in the generation's words for a
// server that answered (never a failed connection's).
template <class Request>
void expectUnlistedRequestTellsThePage(NonJSONAnswers::Table table, const std::shared_ptr<Request>& request,
                                       const std::function<PageAnswer(const std::shared_ptr<Request>&)>& answerWithPage,
                                       const std::string& generationWords) {
  ASSERT_FALSE(NonJSONAnswers::find(table, request->className()));
  ASSERT_FALSE(generationWords.empty());
  auto [outcome, told] = answerWithPage(request);
  EXPECT_TRUE(RequestAnswer::isUnreadableAnswerError(outcome.error));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told.front().find(generationWords), std::string::npos) << told.front();
  EXPECT_EQ(told.front().find("无法连接服务器"), std::string::npos) << told.front();
}

// A rename answered with a page is no rename: it is not in the table, and
// its examination of the page's outcome finds nothing renamed.
template <class Rename>
bool renameTakesThePageForDone(NonJSONAnswers::Table table, const std::shared_ptr<Rename>& request,
                               const PortalPage& portal) {
  EXPECT_FALSE(NonJSONAnswers::find(table, request->className()));
  const ns::URLRequest built = portal.request();
  RequestOutcome outcome = request->sendRequestAndWait(built);
  return request
      ->sendSynchronousRequest_rename_data_error_response_relation(built, outcome.data, outcome.error, outcome.response,
                                                                    nullptr)
      .renamed;
}

}  // namespace corvane::test

// An action's answer read through a row of a generation's judge table
// (RequestAnswer::judgeAction) against the one reader (JudgedReading.h):
// for every row of the table and every answer that is no success of it,
// the action succeeds when the reader does, its check gets what the
// reader's check gets, and RequestAnswer::answeredSuccess fails exactly the
// answers every row refuses. A row added to the table joins by itself.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/request/AnswerReading.h"
#include "common/request/AnsweredSuccess.h"
#include "common/transfer/JudgedReading.h"
#include "common/transfer/TransferAnswers.h"
#include "platform/foundation/Error.h"
#include "tests/support/AccountJudgeRows.h"
#include "tests/support/AnswerFaults.h"

namespace corvane::test::actionjudge {

struct NamedOutcome {
  std::string name;
  RequestOutcome outcome;
};

inline RequestOutcome withStatus(RequestOutcome outcome, int status) {
  outcome.response = std::make_shared<ns::HTTPURLResponse>("http://127.0.0.1/v1/file", status, "HTTP/1.1",
                                                           ns::HTTPHeaderFields());
  return outcome;
}

// Every 200 body in place of an answer, the same bodies under 201, a
// refusal and a server failure under their own statuses, a run without an
// answer, and a 200 the run itself could not read.
inline std::vector<NamedOutcome> outcomesToJudge() {
  std::vector<NamedOutcome> all;
  for (const AnswerFaultRow& body : bodiesOf200()) {
    const RequestOutcome outcome = accountjudge::answeredWith(body);
    all.push_back({std::string("200 ") + body.stem, outcome});
    all.push_back({std::string("201 ") + body.stem, withStatus(outcome, 201)});
  }
  const RequestOutcome errcode = accountjudge::answeredWith(answerFaultRow(AnswerFault::ErrcodeWithOK));
  all.push_back({"403 errcode", withStatus(errcode, 403)});
  all.push_back({"500 errcode", withStatus(errcode, 500)});
  RequestOutcome failed;
  failed.error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, -1001, {});
  all.push_back({"timed out", failed});
  all.push_back({"unreadable", accountjudge::answeredWith(answerFaultRow(AnswerFault::HtmlPage)).asUnreadable()});
  return all;
}

inline void expectEveryRowsActionAnswerIsItsReading(const TransferAnswers::Table& table) {
  using TransferAnswers::Verdict;
  ASSERT_FALSE(table.rows.empty());
  const std::vector<NamedOutcome> outcomes = outcomesToJudge();
  for (const NamedOutcome& named : outcomes) {
    const RequestOutcome& outcome = named.outcome;
    // No row takes an answer that answeredSuccess fails.
    bool someRowTakesIt = false;
    bool everyRowRefusesIt = true;
    for (const TransferAnswers::Row& row : table.rows) {
      SCOPED_TRACE(std::string(table.generation) + " " + std::string(row.request) + " answered " + named.name);
      std::optional<RequestOutcome> toldByReader;
      const TransferAnswers::Reading reading =
          TransferAnswers::read(row, outcome, [&toldByReader](const RequestOutcome& told) { toldByReader = told; },
                                {.checksFailures = true, .checksErrcodeUnder200 = true, .checksUnproven = true});
      const RequestAnswer::ActionAnswer action = RequestAnswer::judgeAction(row, outcome);
      EXPECT_EQ(action.succeeded, reading.succeeded());
      EXPECT_EQ(RequestAnswer::judgedAction(&row, outcome).succeeded, action.succeeded);
      EXPECT_EQ(action.refusedUnder200, reading.verdict == Verdict::Refused && outcome.statusCode() >= 200 &&
                                            outcome.statusCode() < 300);
      if (reading.succeeded()) {
        if (!row.statusOnly) someRowTakesIt = true;
        EXPECT_FALSE(toldByReader);
      } else {
        ASSERT_TRUE(toldByReader);
        EXPECT_EQ(action.forCheck.data, toldByReader->data);
        EXPECT_EQ(action.forCheck.statusCode(), toldByReader->statusCode());
        EXPECT_EQ(RequestAnswer::isUnreadableAnswerError(action.forCheck.error),
                  RequestAnswer::isUnreadableAnswerError(toldByReader->error));
        // Only an answer that proves nothing is marked; the rest go as they came.
        EXPECT_EQ(RequestAnswer::isUnreadableAnswerError(action.forCheck.error), reading.verdict == Verdict::Unproven);
        if (reading.verdict != Verdict::Unproven) {
          EXPECT_EQ(action.forCheck.error, outcome.error);
        }
      }
      // A row that reads the status alone reads no body: the widest reading
      // of a body says nothing of it.
      if (row.statusOnly) continue;
      if (reading.verdict != Verdict::Refused && reading.verdict != Verdict::NoAnswer) everyRowRefusesIt = false;
    }
    SCOPED_TRACE(named.name);
    // The widest reading fails what every row refuses or never got, and an
    // answer the run could not read; it takes all the rest.
    const bool runCouldNotRead = RequestAnswer::isUnreadableAnswerError(outcome.error);
    EXPECT_EQ(RequestAnswer::answeredSuccess(outcome), !everyRowRefusesIt && !runCouldNotRead);
    if (someRowTakesIt) {
      EXPECT_TRUE(RequestAnswer::answeredSuccess(outcome));
    }
  }
}

}  // namespace corvane::test::actionjudge

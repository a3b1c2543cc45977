// The sign-in and account requests' rows of a generation's judge table,
// checked against the local server's own route tables: every account route
// has a row (or is listed here, with why it needs none), and no row takes a
// body that stands in place of its answer for the request's success. A
// route added to the tables, or a row added to a judge table, joins by
// itself.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/request/AnswerReading.h"
#include "common/request/BaseRequestCore.h"
#include "common/transfer/JudgedReading.h"
#include "common/transfer/TransferAnswers.h"
#include "platform/foundation/URLResponse.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/CorvaneRoutes.h"

namespace corvane::test::accountjudge {

struct Listed {
  const char* route;
  const char* why;
};

// The resources of the access-control service whose routes are the sign-in
// and account requests; the cloud account service is all account routes.
inline bool isAccountRoute(const std::string& service, const RouteRule& rule) {
  if (service == "cloud") return true;
  if (service != "korp") return false;
  static const std::set<std::string> resources{"/auth1", "/auth", "/user", "/quota", "/config", "/device", "/update"};
  return resources.count(rule.resource) > 0;
}

// Account routes that need no row, each with why.
inline const std::vector<Listed>& withoutRow() {
  static const std::vector<Listed> listed{
      {"/auth servertime", "not an account request: the server time of the lock and message requests"},
      {"/config getdocwatermarkconfig", "not an account request: the watermark requests' own table reads it"},
      {"/user/sendsmsv2", "a form of the cloud registration page, which reads its answer itself"},
      {"/user/registed", "a form of the cloud registration page, which reads its answer itself"},
      {"/user/findpasswordsms", "a form of the cloud recovery page, which reads its answer itself"},
      {"/api/user/findpassword", "a form of the cloud recovery page, which reads its answer itself"},
  };
  return listed;
}

// Rows whose request takes any body of a 200 but an error object (their
// answer's content is not read), each with why.
inline const std::vector<Listed>& takingAnyBody() {
  static const std::vector<Listed> listed{
      {"/auth1 refreshtoken", "nothing of a refresh's answer is read"},
      {"/auth1 sendauthvcode", "any 200 sends the code; a body that is no JSON names no destination"},
      {"/auth1 modifypassword", "a body, its content not read, is the change done"},
      {"/device onerasesuc", "a body, its content not read, lets the revocation follow"},
      {"/auth1 revoketoken", "sent without waiting: nothing of its answer is read"},
  };
  return listed;
}

// Rows whose request reads the status alone: any 200 is the success,
// whatever its body holds, the server's error object too.
inline const std::vector<Listed>& readingTheStatusAlone() {
  static const std::vector<Listed> listed{
      {"/auth1 logout", "a 200 is the sign-out's success whatever its body holds"},
  };
  return listed;
}

// Rows whose request takes any JSON object: every member its callers read
// is optional to them, so an empty object is an answer without any.
inline const std::vector<Listed>& takingAnyObject() {
  static const std::vector<Listed> listed{
      {"/auth1 getconfig", "no outside sign-in, no image-code rule, the remembered generation"},
      {"/user get", "a record without \"name\" keeps the stored name"},
      {"/auth1 getvcode", "the screen shows no picture and keeps the code field"},
      {"/auth1 validatesecuritydevice", "no true \"result\": the wrong code's notice"},
      {"/auth1 getextappinfo", "no \"value\".\"url\": nothing opens"},
      {"/auth getoauthinfo", "handed to its caller as it is; nothing reads it"},
      {"/config getoemconfigbysection", "no \"autoPopUserAgreement\": no terms to accept"},
      {"/update check", "no newer version named"},
      {"/update download", "no package address named"},
      {"/user/getuserop", "no team named"},
  };
  return listed;
}

// Rows whose request hands a 200 with an "errcode" to its caller as it
// came, nothing told, each with what the caller then does.
inline const std::vector<Listed>& handingOnAnErrcode() {
  static const std::vector<Listed> listed{
      {"/auth1 getbythirdparty", "the sign-in screen reads the answer: no session, no sign-in"},
      {"/auth1 getvcode", "the screen shows no picture and keeps the code field"},
      {"/auth1 sendauthvcode", "any 200 is the code sent: the code screen follows"},
      {"/auth1 validatesecuritydevice", "no true \"result\": the wrong code's notice"},
      {"/auth1 getextappinfo", "no \"value\".\"url\": nothing opens"},
      {"/auth getoauthinfo", "handed to its caller as it is"},
      {"/config getoemconfigbysection", "no \"autoPopUserAgreement\": no terms to accept"},
      {"/device onerasesuc", "a body: the revocation follows"},
      {"/update check", "no newer version named"},
      {"/update download", "no package address named"},
      {"/user/getuserop", "no \"isBelongTeam\": the flag stays"},
      {"/user agreedtotermsofuse", "no \"result\" \"ok\": the terms page stays as it is"},
      {"/auth1 revoketoken", "sent without waiting: its sender reads nothing of it"},
  };
  return listed;
}

inline bool listedIn(const std::vector<Listed>& list, const std::string& route) {
  for (const Listed& l : list)
    if (route == l.route) return true;
  return false;
}

inline void expectEveryAccountRouteHasARow(const TransferAnswers::Table& table) {
  std::set<std::string> routes;
  for (const ServiceRoutes& service : everyServiceRoutes())
    for (const RouteRule& rule : service.table.rows()) {
      if (!isAccountRoute(service.service, rule)) continue;
      const std::string route = routeName(rule);
      routes.insert(route);
      const TransferAnswers::Row* row = table.find(route);
      if (listedIn(withoutRow(), route)) {
        EXPECT_FALSE(row) << route << " has a row now: take it off the list";
        continue;
      }
      ASSERT_TRUE(row) << table.generation << ": no judge row for the account route " << service.service << " "
                       << route;
      EXPECT_EQ(row->road, TransferAnswers::Road::Account) << route;
      EXPECT_TRUE(row->proves) << route;
    }
  for (const Listed& l : withoutRow()) EXPECT_TRUE(routes.count(l.route)) << "no route " << l.route;
  for (const TransferAnswers::Row& row : table.rowsOf(TransferAnswers::Road::Account))
    EXPECT_TRUE(routes.count(std::string(row.request))) << "the row " << row.request << " names no account route";
}

// A 200 with each body that stands in place of an answer.
inline RequestOutcome answeredWith(const AnswerFaultRow& body) {
  std::string text, type = "application/json";
  switch (body.fault) {
    case AnswerFault::ErrcodeWithOK: text = R"({"errcode":500001,"errmsg":"server busy"})"; break;
    case AnswerFault::NoSuchFileWithOK: text = R"({"errcode":404006,"errmsg":"file not exist"})"; break;
    case AnswerFault::EmptyObject: text = "{}"; break;
    case AnswerFault::XmlError:
      text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>InternalError</Code></Error>\n";
      type = "application/xml";
      break;
    case AnswerFault::HtmlPage:
      text = "<!DOCTYPE html><html><head><title>Sign in</title></head><body>portal</body></html>";
      type = "text/html";
      break;
    case AnswerFault::EmptyBody: break;
    default: ADD_FAILURE() << body.stem << " is no body in place of an answer";
  }
  ns::HTTPHeaderFields fields;
  fields.set("Content-Type", type);
  RequestOutcome outcome;
  outcome.data = ns::Data(text.begin(), text.end());
  outcome.response = std::make_shared<ns::HTTPURLResponse>("http://127.0.0.1/v1/auth1", 200, "HTTP/1.1", fields);
  return outcome;
}

inline void expectNoRowTakesWhatIsNoAnswer(const TransferAnswers::Table& table) {
  std::vector<AnswerFaultRow> bodies = bodiesInPlaceOfAnswers();
  bodies.push_back(answerFaultRow(AnswerFault::NoSuchFileWithOK));
  for (const TransferAnswers::Row& row : table.rowsOf(TransferAnswers::Road::Account)) {
    const bool anyBody = listedIn(takingAnyBody(), std::string(row.request));
    const bool anyObject = listedIn(takingAnyObject(), std::string(row.request));
    const bool statusAlone = listedIn(readingTheStatusAlone(), std::string(row.request));
    EXPECT_EQ(statusAlone, row.statusOnly) << row.request;
    for (const AnswerFaultRow& body : bodies) {
      SCOPED_TRACE(std::string(row.request) + " answered " + body.stem);
      const TransferAnswers::Verdict verdict = TransferAnswers::judge(row, answeredWith(body));
      const bool errcode = body.fault == AnswerFault::ErrcodeWithOK || body.fault == AnswerFault::NoSuchFileWithOK;
      if (statusAlone)
        EXPECT_EQ(verdict, TransferAnswers::Verdict::Success);
      else if (errcode)
        EXPECT_EQ(verdict, TransferAnswers::Verdict::Refused);
      else if (anyObject && body.fault == AnswerFault::EmptyObject)
        EXPECT_EQ(verdict, TransferAnswers::Verdict::Success);
      else if (!anyBody)
        EXPECT_EQ(verdict, TransferAnswers::Verdict::Unproven);
    }
  }
  for (const auto* list : {&takingAnyBody(), &takingAnyObject(), &readingTheStatusAlone()})
    for (const Listed& l : *list) EXPECT_TRUE(table.find(l.route)) << "no row " << l.route;
}

// Each row read through the one reader (JudgedReading.h) as the row says:
// a success gives the caller its object; a 200 with an "errcode" is told by
// the request's check, or handed on as it came where the row hands it on
// (and only rows listed with why do); an answer that proves nothing gives
// nothing, told where the row tells it; an answer the run could not read,
// a refusal of any other status and no answer at all are told by every row.
inline void expectEveryRowReadsAsItSays(const TransferAnswers::Table& table) {
  using TransferAnswers::Verdict;
  std::vector<AnswerFaultRow> bodies = bodiesInPlaceOfAnswers();
  bodies.push_back(answerFaultRow(AnswerFault::NoSuchFileWithOK));
  for (const TransferAnswers::Row& row : table.rowsOf(TransferAnswers::Road::Account)) {
    const bool handsOn = row.errcodeUnder200 == TransferAnswers::ErrcodeUnder200::HandedOn;
    EXPECT_EQ(handsOn, listedIn(handingOnAnErrcode(), std::string(row.request)))
        << row.request << (handsOn ? " hands an errcode on unlisted" : " is listed as handing an errcode on");
    auto readWith = [&row](const RequestOutcome& outcome, int& told) {
      told = 0;
      return TransferAnswers::read(row, outcome, [&told](const RequestOutcome&) { ++told; });
    };
    int told = 0;
    for (const AnswerFaultRow& body : bodies) {
      SCOPED_TRACE(std::string(row.request) + " answered 200 " + body.stem);
      const RequestOutcome outcome = answeredWith(body);
      const TransferAnswers::Reading reading = readWith(outcome, told);
      EXPECT_EQ(reading.verdict, TransferAnswers::judge(row, outcome));
      switch (reading.verdict) {
        case Verdict::Success:
          EXPECT_EQ(told, 0);
          EXPECT_TRUE(reading.answered());
          EXPECT_EQ(reading.object, RequestAnswer::dictionary(outcome.data));
          break;
        case Verdict::Refused:
          EXPECT_EQ(told, handsOn ? 0 : 1);
          EXPECT_EQ(reading.handedOn, handsOn);
          if (handsOn) {
            ASSERT_TRUE(reading.object);
            EXPECT_TRUE(reading.object->contains("errcode"));
            EXPECT_TRUE(TransferAnswers::answerOf(reading));
          } else {
            EXPECT_FALSE(TransferAnswers::answerOf(reading));
          }
          break;
        case Verdict::Unproven:
          EXPECT_EQ(told, row.tellsUnproven ? 1 : 0);
          EXPECT_FALSE(reading.answered());
          EXPECT_FALSE(TransferAnswers::answerOf(reading));
          break;
        case Verdict::NoAnswer: ADD_FAILURE() << "an answer read as none"; break;
      }
      // The same body the run could not read (cut at its bound).
      const TransferAnswers::Reading unreadable = readWith(outcome.asUnreadable(), told);
      EXPECT_EQ(told, 1);
      EXPECT_FALSE(TransferAnswers::answerOf(unreadable));
    }
    // A refusal under another status, an error object or not, and no answer.
    for (long status : {401L, 500L}) {
      RequestOutcome refused = answeredWith(answerFaultRow(AnswerFault::ErrcodeWithOK));
      refused.response = std::make_shared<ns::HTTPURLResponse>("http://127.0.0.1/v1/auth1", status, "HTTP/1.1",
                                                               ns::HTTPHeaderFields{});
      const TransferAnswers::Reading reading = readWith(refused, told);
      EXPECT_EQ(reading.verdict, Verdict::Refused) << row.request << " " << status;
      EXPECT_EQ(told, 1) << row.request << " " << status;
      EXPECT_FALSE(TransferAnswers::answerOf(reading)) << row.request << " " << status;
    }
    RequestOutcome none;
    none.error = ns::Error::errorWithDomain_code_userInfo("NSURLErrorDomain", -1001);
    const TransferAnswers::Reading reading = readWith(none, told);
    EXPECT_EQ(reading.verdict, Verdict::NoAnswer) << row.request;
    EXPECT_EQ(told, 1) << row.request;
  }
  for (const Listed& l : handingOnAnErrcode()) EXPECT_TRUE(table.find(l.route)) << "no row " << l.route;
}

}  // namespace corvane::test::accountjudge

// The judge of an action's answer: which answers are the action's success,
// which go to the request's check as they came (the server's refusal, a
// failed run) and which go there marked unreadable (a 200 that is no answer),
// for every proof the actions use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/request/AnsweredSuccess.h"
#include "platform/foundation/Error.h"

namespace {

using RequestAnswer::ActionProof;

// Runs a table of response bodies against a table of proofs and checks the verdict for each pair.
// outcomeOf turns a body row into a finished request, judgeAction gives the real answer, and
// expected works out the same verdict on its own from the status, the row's name and the proof's
// list. The tables are joined by the name strings alone, so a body row that is renamed must be
// renamed in the lists too. The last test feeds in a run that ended in an error without a
// response.
enum class Judged { Success, AsItCame, Unreadable };

struct Body {
  const char* name;
  int status;
  // nullopt leaves the outcome's data unassigned, while an empty string assigns zero bytes; the
  // first two rows keep these two inputs apart.
  std::optional<std::string> text;
};

// The failed-run test takes row 0 by index, and expected singles out the row named "errcode", so
// neither can be moved or renamed alone.
const std::vector<Body> kBodies = {
    {"none", 200, std::nullopt},
    {"empty", 200, std::string()},
    {"emptyObject", 200, std::string("{}")},
    {"html", 200, std::string("<html><body>sign in</body></html>")},
    {"xml", 200, std::string("<?xml version=\"1.0\"?><Error><Code>AccessDenied</Code></Error>")},
    {"array", 200, std::string("[1,2]")},
    {"errcode", 200, std::string("{\"errcode\":404006,\"errmsg\":\"gone\"}")},
    {"entry", 200, std::string("{\"docid\":\"gns://A/B\",\"name\":\"b.txt\"}")},
    {"tags", 200, std::string("{\"tags\":[\"q\"]}")},
    {"messages", 200, std::string("{\"msgs\":[]}")},
    {"lockState", 200, std::string("{\"islocked\":false}")},
    {"verdict", 200, std::string("{\"result\":0}")},
    {"size", 200, std::string("{\"totalsize\":12,\"filenum\":1}")},
    {"wordySize", 200, std::string("{\"totalsize\":\"12\"}")},
    {"days", 200, std::string("{\"days\":30}")},
    {"refused", 403, std::string("{\"errcode\":403002,\"errmsg\":\"no\"}")},
    {"serverError", 500, std::string("<html>500</html>")},
};

struct ProofRow {
  const char* name;
  ActionProof proof;
  // The bodies of kBodies with status 200 and no "errcode" that the proof
  // takes.
  std::vector<std::string> takes;
};

// A name left out of a list is a claim too: that body must come out as Unreadable. "array" is in
// no list, so valid JSON that is not an object is refused by each proof, and "emptyObject" is what
// separates anyObject from filledObject.
const std::vector<ProofRow> kProofs = {
    {"anyObject",
     RequestAnswer::anyObject,
     {"emptyObject", "entry", "tags", "messages", "lockState", "verdict", "size", "wordySize", "days"}},
    {"filledObject", RequestAnswer::filledObject, {"entry", "tags", "messages", "lockState", "verdict", "size", "wordySize", "days"}},
    {"namesTags", RequestAnswer::namesTags, {"tags"}},
    {"namesMessages", RequestAnswer::namesMessages, {"messages"}},
    {"namesLockState", RequestAnswer::namesLockState, {"lockState"}},
    {"namesResult", RequestAnswer::namesResult, {"verdict"}},
};

RequestOutcome outcomeOf(const Body& body) {
  RequestOutcome out;
  if (body.text) out.data = ns::Data(body.text->begin(), body.text->end());
  out.response = std::make_shared<ns::HTTPURLResponse>("http://127.0.0.1/v1/file", body.status, "HTTP/1.1",
                                                       ns::HTTPHeaderFields());
  return out;
}

Judged expected(const ProofRow& proof, const Body& body) {
  const std::string name = body.name;
  // Comes before the lists because a refusal outranks the proof: the "errcode" body is a filled
  // object under status 200, yet it must go on as it came even for anyObject.
  if (body.status != 200 || name == "errcode") return Judged::AsItCame;
  for (const auto& taken : proof.takes)
    if (taken == name) return Judged::Success;
  return Judged::Unreadable;
}

TEST(ActionAnswer, EveryBodyIsJudgedByTheProofOfItsAction) {
  for (const ProofRow& proof : kProofs)
    for (const Body& body : kBodies) {
      SCOPED_TRACE(std::string(proof.name) + " / " + body.name);
      const RequestOutcome outcome = outcomeOf(body);
      const RequestAnswer::ActionAnswer judged = RequestAnswer::judgeAction(outcome, proof.proof);
      switch (expected(proof, body)) {
        case Judged::Success:
          EXPECT_TRUE(judged.succeeded);
          EXPECT_FALSE(judged.forCheck.error);
          break;
        case Judged::AsItCame:
          EXPECT_FALSE(judged.succeeded);
          EXPECT_FALSE(RequestAnswer::isUnreadableAnswerError(judged.forCheck.error));
          // Tells the two kinds of refusal apart: true for the "errcode" row with status 200,
          // false for the 403 and 500 rows.
          EXPECT_EQ(judged.refusedUnder200, body.status == 200);
          break;
        case Judged::Unreadable:
          EXPECT_FALSE(judged.succeeded);
          EXPECT_FALSE(judged.refusedUnder200);
          EXPECT_TRUE(RequestAnswer::isUnreadableAnswerError(judged.forCheck.error));
          break;
      }
      // The widest reading of the same judge fails only what goes as it came.
      EXPECT_EQ(RequestAnswer::answeredSuccess(outcome), expected(proof, body) != Judged::AsItCame);
      // The check always sees the body and the status that came.
      EXPECT_EQ(judged.forCheck.data, outcome.data);
      EXPECT_EQ(judged.forCheck.statusCode(), body.status);
    }
}

TEST(ActionAnswer, AFailedRunGoesToTheCheckWithItsOwnError) {
  RequestOutcome failed = outcomeOf(kBodies[0]);
  // With no response there is no status to judge by, so the error alone has to decide.
  failed.response = nullptr;
  failed.error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, -1001, {});
  const RequestAnswer::ActionAnswer judged = RequestAnswer::judgeAction(failed);
  EXPECT_FALSE(judged.succeeded);
  EXPECT_EQ(judged.forCheck.error, failed.error);
}

}  // namespace

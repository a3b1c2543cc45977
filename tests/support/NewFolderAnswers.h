// A browser's new folder answered with each 200 body and "{}" under 201, as
// both generations' more menus read it: a 200 without a body or "{}" makes
// the folder and lists the level again, nothing told; anything else (a page,
// the server's error object, a 201) is told once by the create request's
// check, and the level is not listed again for a folder never made.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/support/AnswerFaults.h"

namespace corvane::test {

// What a generation's fixture does for the check.
struct NewFolderRoad {
  // "新建文件夹", "plans" and "新建", then 0.6 s on and the run settled.
  std::function<void()> create;
  // The names the server was asked to create.
  std::function<std::vector<std::string>()> createdNames;
  // What the checks told since `forget`.
  std::function<std::vector<std::string>()> told;
  std::function<void()> forget;
  // Until the screen's listing has ended.
  std::function<void()> waitForListing;
  std::function<void()> dismissAlert;
};

template <class Server>
void expectOnlyA200ThatIsNoRefusalListsTheLevelAgain(Server& vlsp, const NewFolderRoad& road) {
  for (const auto& answer : bodiesOf200AndAnObjectUnder201()) {
    SCOPED_TRACE(answer.stem);
    const bool made = answer.fault == AnswerFault::EmptyBody || answer.fault == AnswerFault::EmptyObject;
    answerWith(vlsp, "/dir", "create", answer);
    vlsp.clearRequests();
    road.forget();
    road.create();
    vlsp.clearFaults();
    ASSERT_EQ(road.createdNames(), std::vector<std::string>{"plans"});
    if (made) {
      ns::RunLoop::main().runUntil([&] { return !vlsp.requestsFor("/dir", "list").empty(); });
      road.waitForListing();
      EXPECT_TRUE(road.told().empty()) << testing::PrintToString(road.told());
      continue;
    }
    EXPECT_TRUE(vlsp.requestsFor("/dir", "list").empty()) << "listed again for a folder not made";
    const std::vector<std::string> told = road.told();
    ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
    if (answer.fault == AnswerFault::NoSuchFileWithOK) EXPECT_NE(told[0].find("file not exist"), std::string::npos);
    road.dismissAlert();
  }
}

}  // namespace corvane::test

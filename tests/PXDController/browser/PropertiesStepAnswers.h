// The answers the properties chains of the folder and favourites screens
// read by their steps' own rules: the lock step stores what its answer
// parses to and goes on (nothing for a page, the server's error object as
// it came); the metadata step's error object under 200 is told, never shown
// as the file's properties.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Value.h"
#include "tests/support/AnswerFaults.h"

namespace browsertest {

struct StepAnswerCase {
  const char* name;
  const char* resource;
  const char* method;
  bool korp;
  const char* body;
  bool shows;
  // What the properties screen gets under the step's key; nullptr: nothing.
  const char* stored;
  bool told;
};

inline const StepAnswerCase kStepAnswers[] = {
    {"LockHolderPage", "/autolock", "getlockinfo", true, "<!DOCTYPE html><html>portal</html>", true, nullptr, false},
    {"LockHolderErrorObject", "/autolock", "getlockinfo", true, R"({"errcode":404006,"errmsg":"gone"})", true,
     "errcode", false},
    {"MetadataErrorObject", "/file", "metadata", false, R"({"errcode":404006,"errmsg":"gone"})", false, nullptr,
     true},
};

// What the properties screen was handed for the case's step.
inline void expectStepStored(const ns::Dictionary& p, const StepAnswerCase& c) {
  const std::string key = std::string(c.resource) == "/autolock" ? "lock" : "metadata";
  if (c.stored)
    EXPECT_TRUE(p.get(key).isDictionary() && p.get(key).dictionary().contains(c.stored)) << key;
  else
    EXPECT_FALSE(p.contains(key)) << key;
  EXPECT_TRUE(p.contains("metadata"));
}

// The classification step's answers: only the status counts, so any 200,
// the server's error object too, goes on to the lock step with nothing told
// and no levels kept; an exchange cut short is no answer at all, told, and
// the chain ends as after a failed status.
struct LevelAnswerCase {
  const char* name;
  corvane::test::AnswerFault fault;
  bool goesOn;
};

inline const LevelAnswerCase kLevelAnswers[] = {
    {"ErrorObject", corvane::test::AnswerFault::ErrcodeWithOK, true},
    {"Page", corvane::test::AnswerFault::HtmlPage, true},
    {"NoBody", corvane::test::AnswerFault::EmptyBody, true},
    {"Status500", corvane::test::AnswerFault::Status500, false},
    {"CutShort", corvane::test::AnswerFault::CutMidway, false},
};

}  // namespace browsertest

// The answers the properties chains of the folder and favourites screens
// read by their steps' own rules: the lock step stores what its answer
// parses to and goes on (nothing for a page, the server's error object as
// it came); the metadata step's error object under 200 is told, never shown
// as the file's properties.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Value.h"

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

}  // namespace browsertest

// The application a fresh process has, at the start of each test of a
// program that asks for it (one line in one of its sources):
//   [[maybe_unused]] const bool kFreshApplicationEachTest = corvane::test::freshApplicationEachTest();
// Run whole, its tests then find the application ctest's one test a process
// finds, whatever the test before launched, showed or left editing.
#pragma once

#include <gtest/gtest.h>

#include "platform/uikit/Application.h"

namespace corvane::test {

class FreshApplication : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { ui::Application::resetForTesting(); }
};

inline bool freshApplicationEachTest() {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshApplication);
  return true;
}

}  // namespace corvane::test

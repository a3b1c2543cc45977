// What a fresh process has, at the start of each test of a program that
// asks for it (one line in one of its sources):
//   [[maybe_unused]] const bool kFreshProcessEachTest = corvane::test::freshProcessEachTest();
// the application (FreshApplication.h), a home of the test's own and the
// stores and utility made from it anew (FreshStores.h). For programs whose
// tests each launch or sign in as a new process would; not for one that
// makes a store before its tests on purpose.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/uikit/Application.h"
#include "tests/support/FreshStores.h"

namespace corvane::test {

class FreshProcess : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    ui::Application::resetForTesting();
    stores_ = std::make_unique<FreshStores>();
  }
  // After the test's fixture has gone.
  void OnTestEnd(const testing::TestInfo&) override {
    stores_.reset();
    ui::Application::resetForTesting();
  }
  std::unique_ptr<FreshStores> stores_;
};

inline bool freshProcessEachTest() {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshProcess);
  return true;
}

}  // namespace corvane::test

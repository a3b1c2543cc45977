// Each test starts with the application, home and stores a fresh process has.
#include "tests/support/FreshProcessEachTest.h"

namespace {
[[maybe_unused]] const bool kFreshProcessEachTest = corvane::test::freshProcessEachTest();
}  // namespace

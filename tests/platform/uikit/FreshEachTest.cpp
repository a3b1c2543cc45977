// Each test starts with the application a fresh process has.
#include "tests/support/FreshApplication.h"

namespace {
[[maybe_unused]] const bool kFreshApplicationEachTest = corvane::test::freshApplicationEachTest();
}  // namespace

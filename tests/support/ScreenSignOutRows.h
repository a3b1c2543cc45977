// Who signs in after a person's sign-out on the settings screen, for both
// generations' stop tables: the same account again, and another one (whose
// own library the test adds).
#pragma once

#include <ostream>

#include "tests/support/Organisation.h"

namespace corvane::test {

enum class NextAccount { Same, Another };

struct ScreenSignOutRow {
  NextAccount next;
  const char* name;
  const char* account;
  const char* password;
};

inline void PrintTo(const ScreenSignOutRow& row, std::ostream* os) { *os << row.name; }

inline constexpr ScreenSignOutRow kScreenSignOutRows[] = {
    {NextAccount::Same, "SameAccount", "alice", Organisation::kDefaultTestPassword},
    {NextAccount::Another, "AnotherAccount", "bob", "bob-test-fixture-1"},
};

}  // namespace corvane::test

// The permission check's answers that give a tapped file no decision, which
// both browsers' suites answer an opening with: each stops the opening and
// is told by the check, none read as a "result" of 0.
#pragma once

#include <vector>

#include "platform/foundation/Value.h"

namespace corvane::test {

struct UndecidedPermission {
  const char* what;
  int status;
  ns::Value body;
  // The server's error object: told in its code's words.
  bool errorObject = false;
  // Told as the server's failure, in the generation's words.
  bool serverFailure = false;
};

inline const std::vector<UndecidedPermission>& undecidedPermissionAnswers() {
  static const std::vector<UndecidedPermission> answers{
      {"the server's error object", 200, ns::Value(ns::Dictionary{{"errcode", 404006}, {"errmsg", "file not exist"}}),
       true},
      {"an empty object", 200, ns::Value(ns::Dictionary{}), false, true},
      {"no body", 200, ns::Value(std::string()), false, true},
      {"a grant under 201", 201, ns::Value(ns::Dictionary{{"result", 0}})},
  };
  return answers;
}

}  // namespace corvane::test

#include "tests/support/TestCorvane.h"

namespace corvane::test {

void TestCorvane::addSigningInClientResources(std::string privateKeyPem) {
  addSignInResources(std::move(privateKeyPem));
  addConfigResources();
  addEntryResources();
  addPermissionAndMessageResources();
  korp().answerJSON("/update", "check", ns::Value(ns::Dictionary{{"result", "ok"}}));
}

}  // namespace corvane::test

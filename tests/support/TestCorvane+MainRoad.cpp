#include "tests/support/TestCorvane.h"

namespace corvane::test {

void TestCorvane::addSigningInClientResources(std::string privateKeyPem) {
  addSignInResources(std::move(privateKeyPem));
  addConfigResources();
  addEntryResources();
  addPermissionAndMessageResources();
  addMediaResources();
  addBrowsingResources();
  addMetadataResources();
  addLockAndTagResources();
}

}  // namespace corvane::test

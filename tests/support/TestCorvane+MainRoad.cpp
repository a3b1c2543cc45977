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
  addQuotaResources({{10737418240, 1073741824}});
}

}  // namespace corvane::test

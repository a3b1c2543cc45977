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
  // The favourites page lists alice's one favourite.
  addFavoriteResources();
  if (auto alice = org_->userByAccount("alice"))
    if (auto plan = org_->entryAtNamePath("Alice/Documents/plan.docx")) org_->addFavourite(alice->id, plan->docid);
}

}  // namespace corvane::test

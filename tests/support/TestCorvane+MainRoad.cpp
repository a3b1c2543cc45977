/*
 * Registers the handlers the main client road needs and then adds the one favourite its favourites
 * page shows. Handlers go on first and the favourite last, straight into the organisation those
 * handlers answer from.
 */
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
  // The old road signs out from the me tab.
  addSignOutResources();
  // The favourites page lists alice's one favourite.
  addFavoriteResources();
  // Without the account or the file no favourite is added, and the setup goes on without failing.
  if (auto alice = org_->userByAccount("alice"))
    if (auto plan = org_->entryAtNamePath("Alice/Documents/plan.docx")) org_->addFavourite(alice->id, plan->docid);
}

void TestCorvane::addSignOutResources() {
  korp_->on("/auth1", "logout", [this](const ServerRequest& in, ServerResponse& out) {
    if (!org_->userForToken(in.queryValue("tokenid"))) return out.error(401, 401001, "token invalid");
    out.json(ns::Value(ns::Dictionary{}));
  });
  korp_->on("/auth1", "revoketoken", [this](const ServerRequest& in, ServerResponse& out) {
    // The token is read from the JSON body here, not from the query as for logout.
    org_->signOut(in.json["tokenid"].stringValue());
    out.json(ns::Value(ns::Dictionary{}));
  });
}

}  // namespace corvane::test

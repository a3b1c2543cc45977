// The old local Corvane with its sign-in resources and a signed-in session
// of the fixture's user in the old store, for the old account requests.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "oldgen/request/KMRequestManager.h"
#include "platform/uikit/Application.h"
#include "tests/oldgen/session/OldSignInFixture.h"

class OldAccountRequestsFixture : public OldSignInFixture {
 protected:
  // The base comes first, because the steps after it use its server, user and store. The server
  // issues the token and the store receives that same one, so requests built from the store carry
  // a session the server knows.
  void SetUp() override {
    OldSignInFixture::SetUp();
    token_ = corvane().organisation().signIn(user_.id);
    store().setSUserId(user_.id);
    store().setSTokenId(token_);
    ui::Application::sharedApplication().clearOpenedURLs();
  }

  // Looks for this very object, by pointer, in a copy of the list taken at the call.
  static bool listed(const std::shared_ptr<KMBaseRequest>& request) {
    const auto live = KMRequestManager::sharedManager()->requests();
    return std::find(live.begin(), live.end(), request) != live.end();
  }
  // Sorted, so the order on the wire does not matter; a repeated key stays twice and shows.
  static std::vector<std::string> queryKeys(const corvane::test::ServerRequest& in) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : in.query) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
  }
  std::string path(const std::string& resource) const { return "/" + KMBaseRequest::openapiVersion() + resource; }
  // Drains first, so that an opening still queued on the main loop is counted.
  static std::vector<std::string> openedURLs() {
    ns::RunLoop::main().drain();
    return ui::Application::sharedApplication().openedURLs();
  }

  std::string token_;
};


// The old local Corvane with its entry resources and alice signed in on the
// old store, for the old listings: the outcomes the tests hand to the
// listings' checks come from the server (an error answer, a page that is no
// JSON, a held call timing out).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "oldgen/request/KMRequestManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "tests/oldgen/request/OldRequestFixture.h"

class ListingFixture : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    corvane().addEntryResources();
    store().setSUserId(corvane().organisation().userByAccount("alice")->id);
    store().setSTokenId(corvane().signIn("alice"));
    store().setIsIPDisabled(false);
  }
  void TearDown() override {
    store().setIsIPDisabled(false);
    OldRequestFixture::TearDown();
  }

  std::string docid(const std::string& namePath) {
    auto e = corvane().organisation().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    return e ? e->docid : std::string();
  }
  std::string aliceId() { return corvane().organisation().userByAccount("alice")->id; }
  static bool isLive(const KMBaseRequest* request) {
    for (const auto& r : KMRequestManager::sharedManager()->requests())
      if (r.get() == request) return true;
    return false;
  }

  // What the built request met on the session road: the answer `service`
  // gives, or, with `timeOut`, the call held until the request's time-out
  // has passed. The runner has taken the request off the live list; it is
  // listed again, as a check finds a request it did not run itself.
  RequestOutcome run(const std::shared_ptr<KMBaseRequest>& request, const ns::URLRequest& built,
                     corvane::test::TestServer& service, const std::string& resource, const std::string& method,
                     bool timeOut = false) {
    std::optional<corvane::test::TestServer::Hold> hold;
    if (timeOut) hold = service.hold(resource, method);
    RequestOutcome outcome;
    std::atomic<bool> done{false};
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, std::string("OpenCategory"), std::nullopt,
        [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          outcome = {std::move(d), std::move(r), std::move(e)};
          done = true;
        });
    if (hold) {
      EXPECT_TRUE(hold->waitUntilHeld(1));
      ns::Clock::advance(built.timeoutInterval() + 0.5);
    }
    waitFor([&] { return done.load(); });
    waitFor([&] { return !isLive(request.get()); });
    KMRequestManager::sharedManager()->addRequest(request);
    return outcome;
  }
};

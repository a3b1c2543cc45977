// The old request manager: one instance, its live list and its cancelling,
// the sign-in screen's cancelling of every old request, its answer check and
// its trust answers.
#include <gtest/gtest.h>

#include "common/errors/KMRequestExceptions.h"
#include "oldgen/request/KMPingRequest.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/store/KMData.h"
#include "newgen/request/PXDBaseRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/Application.h"
#include "shell/AppDelegate.h"

namespace {

// Writes down the order in which it was cancelled.
class CancelRecordingRequest : public KMBaseRequest {
 public:
  // The vector belongs to the test and is held by plain pointer, so it must outlive each request
  // that may still be cancelled. The tests declare it before the requests.
  explicit CancelRecordingRequest(std::vector<int>* order, int id) : order_(order), id_(id) {}
  void cancelRequest() override {
    // The id is noted before the base cancel runs, so a request cancelled twice would show twice.
    order_->push_back(id_);
    KMBaseRequest::cancelRequest();
  }

 private:
  std::vector<int>* order_;
  int id_;
};

// The allocator answers null while the copy answers the very same instance, so neither way can
// yield a second manager with a list of its own.
TEST(OldRequestManager, OneManagerPerProcessApartFromTheNewOne) {
  auto first = KMRequestManager::sharedManager();
  ASSERT_TRUE(first);
  EXPECT_EQ(KMRequestManager::allocWithZone(), nullptr);
  EXPECT_EQ(KMRequestManager::sharedManager(), first);
  EXPECT_EQ(first->copyWithZone(), first);
  // The two managers are unrelated types, so only their bare addresses can be compared.
  EXPECT_NE(static_cast<void*>(first.get()), static_cast<void*>(PXDRequestManager::sharedManager().get()));
}

TEST(OldRequestManager, CancellingAllSendsEachOneCancelInListOrderAndEmptiesTheList) {
  auto manager = KMRequestManager::sharedManager();
  // The manager outlives each test, so whatever an earlier one left listed is cleared before order
  // and counts are checked.
  manager->cancelAllRequests();
  EXPECT_TRUE(manager->requests().empty());
  std::vector<int> order;
  std::vector<std::shared_ptr<CancelRecordingRequest>> live;
  for (int id : {1, 2, 3}) {
    live.push_back(std::make_shared<CancelRecordingRequest>(&order, id));
    // Locked by hand, so that finding the lock off afterwards proves the cancel released it.
    live.back()->setRequestLock(true);
    manager->addRequest(live.back());
  }
  // A new request of the old generation's list is not the new manager's.
  auto newRequest = std::make_shared<PXDBaseRequest>();
  // The new manager's count of 1 further down also relies on its list being empty at this point.
  // The request is taken out again at the end because that manager lives on as well.
  PXDRequestManager::sharedManager()->addRequest(newRequest);
  manager->cancelAllRequests();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(manager->requests().empty());
  for (const auto& r : live) EXPECT_FALSE(r->requestLock());
  EXPECT_EQ(PXDRequestManager::sharedManager()->requests().size(), 1u);
  PXDRequestManager::sharedManager()->removeRequest(newRequest.get());
}

TEST(OldRequestManager, CancellingAClassCancelsAndRemovesOnlyItsRequests) {
  auto manager = KMRequestManager::sharedManager();
  auto plain = std::make_shared<KMBaseRequest>();
  // The ping is a subclass of the plain request's class, so this pair shows that cancelling the
  // subclass spares an instance of its base. Neither request is sent, so port 1 is only a filler.
  auto ping = KMPingRequest::initWithPort_withType(1, "korp");
  for (const auto& r : std::vector<std::shared_ptr<KMBaseRequest>>{plain, ping}) {
    r->setRequestLock(true);
    manager->addRequest(r);
  }
  // The class is picked by the template argument. Of the two listed requests one must remain,
  // still locked.
  manager->cancelRequest<KMPingRequest>();
  ASSERT_EQ(manager->requests().size(), 1u);
  EXPECT_EQ(manager->requests()[0], plain);
  EXPECT_FALSE(ping->requestLock());
  EXPECT_TRUE(plain->requestLock());
  // Takes the spared plain request off the shared list before the next test.
  manager->cancelAllRequests();
}

TEST(OldRequestManager, TheOldSignInScreenCancelsEveryOldRequest) {
  ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
  auto manager = KMRequestManager::sharedManager();
  std::vector<int> order;
  // The single 7 expected below means the screen cancels this request exactly once: a second
  // cancel would give 7, 7.
  auto live = std::make_shared<CancelRecordingRequest>(&order, 7);
  manager->addRequest(live);
  auto delegate = std::make_shared<AppDelegate>();
  // The request is never sent. Presenting the screen is the only thing here that can cancel it and
  // empty the list.
  delegate->presentLoginViewControllerWithHideLoginInfo_Animation(false, false);
  EXPECT_EQ(order, std::vector<int>{7});
  EXPECT_TRUE(manager->requests().empty());
  ns::Bundle::setMainBundlePath("");
}

TEST(OldRequestManager, TheAnswerCheckRaisesOnlyForTheWrongPassword) {
  ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
  auto store = KMData::sharedInstance();
  auto manager = KMRequestManager::sharedManager();
  // Looked up through the store instead of written out, so the answer carries the wording the
  // string table gives in the language in use.
  const std::string wrong = store->getLocalizableStringForKey_withTable("用户名或密码不正确");
  try {
    manager->checkError(ns::Dictionary{{"exception", wrong}});
    // Reached only when the check returns normally. An exception of another type is not caught
    // here and fails the test by escaping.
    ADD_FAILURE() << "nothing was raised";
  } catch (const KMRequestProductionException& e) {
    EXPECT_EQ(e.name(), "yvLoginProductionException");
    // The reason is a different, shorter text than the one the answer carried, so a handler has to
    // match on the name or on the error code in the user info.
    EXPECT_EQ(e.reason(), store->getLocalizableStringForKey_withTable("密码不正确"));
    EXPECT_EQ(e.userInfo().get("errorCode").integerValue(), 30305);
  }
  // Another exception text, or an answer without that key, passes through without a throw.
  EXPECT_NO_THROW(manager->checkError(ns::Dictionary{{"exception", "other"}}));
  EXPECT_NO_THROW(manager->checkError(ns::Dictionary{}));
  ns::Bundle::setMainBundlePath("");
}

TEST(OldRequestManager, OnlyServerTrustIsTakenAndStoredCredentialsAreNeverUsed) {
  auto manager = KMRequestManager::sharedManager();
  EXPECT_FALSE(manager->connectionShouldUseCredentialStorage(nullptr));
  // Both spaces name the same host, port and protocol, so the authentication method alone decides
  // the answer. The connection is null throughout, as these answers do not depend on it.
  EXPECT_TRUE(manager->connection_canAuthenticateAgainstProtectionSpace(
      nullptr, ns::URLProtectionSpace("127.0.0.1", 443, "https", "", ns::NSURLAuthenticationMethodServerTrust)));
  EXPECT_FALSE(manager->connection_canAuthenticateAgainstProtectionSpace(
      nullptr, ns::URLProtectionSpace("127.0.0.1", 443, "https", "", "NSURLAuthenticationMethodHTTPBasic")));
}

}  // namespace

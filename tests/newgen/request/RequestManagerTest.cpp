// The live-request list and its cancelling by class, and the one manager.
#include <gtest/gtest.h>

#include "newgen/request/PXDBaseRequest.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/entry/PXDSearchRequest.h"

namespace {

// A search of a narrower kind, to cancel through its base class.
class NarrowSearchRequest : public PXDSearchRequest {
 public:
  static kit::ClassTokenPtr classToken() {
    static const auto token = kit::ClassToken::of<NarrowSearchRequest>("NarrowSearchRequest");
    return token;
  }
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
};

std::vector<PXDBaseRequest*> live() {
  std::vector<PXDBaseRequest*> out;
  for (const auto& r : PXDRequestManager::sharedManager()->requests()) out.push_back(r.get());
  return out;
}

TEST(RequestManager, OneManagerPerProcess) {
  auto first = PXDRequestManager::sharedManager();
  ASSERT_TRUE(first);
  EXPECT_EQ(PXDRequestManager::allocWithZone(), nullptr);
  EXPECT_EQ(PXDRequestManager::sharedManager(), first);
  EXPECT_EQ(first->copyWithZone(), first);
}

TEST(RequestManager, CancellingByClassTakesItsSubclassesAndLeavesTheRest) {
  auto manager = PXDRequestManager::sharedManager();
  auto search = std::make_shared<PXDSearchRequest>();
  auto narrow = std::make_shared<NarrowSearchRequest>();
  auto ping = PXDPingRequest::initWithPort_withType(1, "korp");
  auto plain = std::make_shared<PXDBaseRequest>();
  for (const auto& r : std::vector<std::shared_ptr<PXDBaseRequest>>{search, narrow, ping, plain, narrow}) {
    r->setRequestLock(true);
    manager->addRequest(r);
  }

  // A class none of them is: nothing changes.
  manager->cancelRequest(kit::ClassToken::of<PXDRequestManager>("Other"));
  EXPECT_EQ(live(), (std::vector<PXDBaseRequest*>{search.get(), narrow.get(), ping.get(), plain.get(), narrow.get()}));

  // The narrower class: only its instances, every occurrence.
  manager->cancelRequest<NarrowSearchRequest>();
  EXPECT_EQ(live(), (std::vector<PXDBaseRequest*>{search.get(), ping.get(), plain.get()}));
  EXPECT_FALSE(narrow->requestLock());
  EXPECT_TRUE(search->requestLock());

  // The base of the searches takes the search.
  manager->cancelRequest<PXDSearchRequest>();
  EXPECT_EQ(live(), (std::vector<PXDBaseRequest*>{ping.get(), plain.get()}));
  EXPECT_FALSE(search->requestLock());

  manager->cancelAllRequests();
  EXPECT_TRUE(live().empty());
  EXPECT_FALSE(ping->requestLock());
  EXPECT_FALSE(plain->requestLock());
}

TEST(RequestManager, SessionFieldsAreKeptWhole) {
  auto manager = PXDRequestManager::sharedManager();
  EXPECT_FALSE(manager->userID());
  EXPECT_EQ(manager->sPortKORP(), 0u);
  manager->setUserID(std::string("u"));
  manager->setTokenID(std::string("t"));
  manager->setSPortVLSPFORMAT(9124);
  EXPECT_EQ(manager->userID(), "u");
  EXPECT_EQ(manager->tokenID(), "t");
  EXPECT_EQ(manager->sPortVLSPFORMAT(), 9124u);
  manager->setTokenID(std::nullopt);
  EXPECT_FALSE(manager->tokenID());
}

}  // namespace

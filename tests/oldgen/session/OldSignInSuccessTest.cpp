// The old store's sign-in success against the old local server: queued on
// the main queue, the session taken over, the old main interface shown
// through the application services, the token refreshed, another user's
// local state gone and the upload in flight taken up again 1.5 s later; and
// a whole sign-in from KMLoginRequest to the old main interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/AppServices.h"
#include "common/model/FolderStructEntities.h"
#include "common/model/UniversalMessageEntities.h"
#include "common/views/openSplitViewController.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/ServerAccountRecords.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMLoginRequest.h"
#include "oldgen/screens/main/KMTabBarController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/GXLockPassword.h"
#include "oldgen/store/KMUserPathManager.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "shell/AppDelegate.h"
#include "tests/oldgen/session/OldSignInFixture.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"

namespace {

class OldSignInSuccess : public OldSignInFixture {
 protected:
  void SetUp() override {
    OldSignInFixture::SetUp();
    KMBaseRequest::setPerformer(nullptr);
    // What the main interface asks once it is up: the share switches and
    // the messages.
    korp().answerJSON("/perm1", "getsharedocconfig", ns::Value(ns::Dictionary{}));
    korp().answerJSON("/message", "get", ns::Value(ns::Dictionary{{"msgs", ns::Array{}}}));
    services_ = std::make_shared<AppDelegate>();
    AppServices::registerServices(services_);
    store().setSFlagIsLogin(false);
  }
  void TearDown() override {
    AppServices::registerServices(nullptr);
    GXLockPassword::saveLockPassword(std::nullopt);
    kit::Reachability::useMachineNetwork();
    OldSignInFixture::TearDown();
  }

  std::shared_ptr<KMTabBarController> shownTabs() const {
    auto split = std::dynamic_pointer_cast<openSplitViewController>(services_->main());
    if (!split || split->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<KMTabBarController>(split->viewControllers()[0]);
  }
  std::vector<corvane::test::ServerRequest> refreshes() { return korp().requestsFor("/auth1", "refreshtoken"); }

  std::shared_ptr<AppDelegate> services_;
};

TEST_F(OldSignInSuccess, TheSessionIsTakenOverOnTheMainQueueAndTheOldMainInterfaceShown) {
  const std::string token = corvane().organisation().signIn(user_.id);
  ns::FileManager::defaultManager()->removeItemAtPath_error(KMUserPathManager::getUserInfoURL().path(), nullptr);
  GXLockPassword::saveLockPassword(std::string("0124"));
  store().setSWifiOnly(false);
  auto before = TransferViewController::sharedManager();

  KMData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(
      ns::Dictionary{{"userid", user_.id}, {"tokenid", token}, {"authorizedBackURL", ""}}, store().sUseHttps(), false);
  EXPECT_FALSE(store().sFlagIsLogin()) << "queued on the main queue";
  EXPECT_FALSE(shownTabs());
  ns::RunLoop::main().drain();

  EXPECT_TRUE(store().sFlagIsLogin());
  EXPECT_EQ(store().sUserId(), user_.id);
  EXPECT_EQ(store().sTokenId(), token);
  auto tabs = shownTabs();
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs, store().tabBarController());
  // No settings file: another user, whose lock, transfer screen and Wi-Fi
  // choice go.
  EXPECT_FALSE(GXLockPassword::loadLockPassword());
  EXPECT_NE(TransferViewController::sharedManager(), before);
  EXPECT_TRUE(store().sWifiOnly());
  urltest::pollUntil([&] { return refreshes().size() == 1; });
  ASSERT_EQ(refreshes().size(), 1u);
  EXPECT_EQ(refreshes()[0].json["tokenid"].stringValue(), token);

  // The same user again keeps the lock and the transfer screen.
  GXLockPassword::saveLockPassword(std::string("0124"));
  auto kept = TransferViewController::sharedManager();
  KMData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(
      ns::Dictionary{{"userid", user_.id}, {"tokenid", token}}, store().sUseHttps(), true);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(GXLockPassword::loadLockPassword());
  EXPECT_EQ(TransferViewController::sharedManager(), kept);
  EXPECT_TRUE(store().isCertify());
  urltest::pollUntil([&] { return refreshes().size() == 2; });
  EXPECT_EQ(refreshes().size(), 2u);
}

// The hand-over's server serves the session and holds the history; a sixth
// account there makes room by dropping the oldest.
TEST_F(OldSignInSuccess, TheHandOversServerRecordsTheSixthAccountInPlaceOfTheOldest) {
  const std::string token = corvane().organisation().signIn(user_.id);
  auto context = store().universalCoreDataOperator()->universalManagedObjectContext();
  auto fetch = [](std::string_view name, const ns::Dictionary& variables) {
    return KMData::getUnivsersalFetchResultWithFetchName_withFetchVariables(name, variables);
  };
  for (int i = 1; i <= 5; ++i)
    ASSERT_TRUE(ServerAccountRecords::recordSignIn(context, fetch, "127.0.0.1", "earlier" + std::to_string(i), 100 + i));
  store().setSAccount(std::string(kAccount));
  const std::int64_t korpPort = store().sPortKORP(), vlspPort = store().sPortVLSPFORMAT();
  store().setSIpAddress(std::string("localhost"));
  store().setSPortKORP(1);

  KMData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(
      ns::Dictionary{{"userid", user_.id}, {"tokenid", token}, {"ip", "127.0.0.1"}, {"korpport", korpPort},
                     {"vlspport", std::to_string(vlspPort)}},
      store().sUseHttps(), false);
  ns::RunLoop::main().drain();
  EXPECT_EQ(store().sIpAddress(), std::string("127.0.0.1"));
  EXPECT_EQ(store().sPortKORP(), korpPort);
  EXPECT_EQ(store().sPortVLSPFORMAT(), vlspPort);
  std::vector<std::string> names;
  for (const auto& r : KMData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
           "FETCH_ACCOUNT_BY_SERVERIP", ns::Dictionary{{"SERVERIP", "127.0.0.1"}}))
    names.push_back(std::dynamic_pointer_cast<Account>(r)->accountName().value_or("?"));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"earlier2", "earlier3", "earlier4", "earlier5", kAccount}));
  EXPECT_TRUE(KMData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
                  "FETCH_ACCOUNT_BY_SERVERIP", ns::Dictionary{{"SERVERIP", "localhost"}})
                  .empty());
  urltest::pollUntil([&] { return refreshes().size() == 1; });
  EXPECT_EQ(refreshes().size(), 1u) << "the refresh goes to the hand-over's server";
}

// Offline, the upload in flight waits for the network, set 1.5 s after the
// sign-in's success.
TEST_F(OldSignInSuccess, TheUploadInFlightWaitsForTheNetworkOneAndAHalfSecondsLater) {
  const std::string token = corvane().organisation().signIn(user_.id);
  store().setSUserId(user_.id);
  store().saveDataToFile();
  auto context = store().coreDataOperator()->managedObjectContext();
  std::shared_ptr<DocUpload> upload;
  context->performBlockAndWait([&] {
    upload = std::dynamic_pointer_cast<DocUpload>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocUpload", context));
    upload->setDocID("gns://UP/one");
    upload->setFileUrl("file:///up/one");
    upload->setStatus(statusValue(DocUploadStatus::Uploading));
    upload->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(100));
    context->save();
  });
  TransferViewController::sharedManager()->uploadController()->refreshDataView();

  KMData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(
      ns::Dictionary{{"userid", user_.id}, {"tokenid", token}}, store().sUseHttps(), false);
  ns::RunLoop::main().drain();
  urltest::pollUntil([&] { return refreshes().size() == 1; });
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  ns::Clock::advance(1.4);
  ns::RunLoop::main().drain();
  EXPECT_EQ(upload->status(), statusValue(DocUploadStatus::Uploading));
  ns::Clock::advance(0.2);
  ns::RunLoop::main().drain();
  EXPECT_EQ(upload->status(), statusValue(DocUploadStatus::WaitingForNetwork));
  EXPECT_FALSE(context->hasChanges()) << "saved";
}

// Signed in through KMLoginRequest on the old server, the success shows the
// old main interface and refreshes the token the server gave.
TEST_F(OldSignInSuccess, ASignInReachesTheOldMainInterfaceAndRefreshesItsToken) {
  auto answer =
      KMLoginRequest::initWithAccount_password_vcode_uuid(kAccount, "Secret-42", "", "")->sendRequestNativeSyncResult();
  ASSERT_TRUE(answer);
  ASSERT_TRUE(answer->isDictionary());
  KMData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(answer->dictionary(), store().sUseHttps(),
                                                                          false);
  ns::RunLoop::main().drain();
  ASSERT_TRUE(shownTabs());
  EXPECT_TRUE(store().sFlagIsLogin());
  EXPECT_EQ(store().sUserId(), user_.id);
  urltest::pollUntil([&] { return refreshes().size() == 1 && KMRequestManager::sharedManager()->requests().empty(); });
  ASSERT_EQ(refreshes().size(), 1u);
  EXPECT_EQ(refreshes()[0].json["tokenid"].stringValue(), (*answer)["tokenid"].stringValue());
  EXPECT_EQ(refreshes()[0].json["userid"].stringValue(), user_.id);
  EXPECT_TRUE(corvane().organisation().userForToken((*answer)["tokenid"].stringValue()));
}

}  // namespace

// The shared sign-in success on the old store, with the old generation's
// main screen shown between the two saves of the settings file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/model/UniversalMessageEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/SignInSuccess.h"
#include "oldgen/store/KMUserPathManager.h"
#include "platform/foundation/PropertyList.h"
#include "tests/oldgen/request/OldRequestFixture.h"

namespace {

// The tests run the shared sign-in success with real store and file access, but with callbacks
// that write their calls into one list. That list shows the order of the clean-up, the token
// refresh and the main screen, while the store and the account fetch show what was kept. The
// second sign-in builds on the state the first one left, so the two halves of the test must stay
// in this order.
class SharedSignInSuccess : public OldRequestFixture {
 protected:
  SignInSuccess::Steps steps() {
    SignInSuccess::Steps s;
    s.universalContext = store().universalCoreDataOperator()->universalManagedObjectContext();
    s.fetch = [](std::string_view name, const ns::Dictionary& variables) {
      return KMData::getUnivsersalFetchResultWithFetchName_withFetchVariables(name, variables);
    };
    s.userInfoPath = KMUserPathManager::getUserInfoURL().path();
    s.clearForNewUser = [this] { calls.push_back("clearForNewUser"); };
    s.refreshToken = [this] { calls.push_back("refresh " + store().sTokenId().value_or("")); };
    // Reads the file from disk and the flag at the moment the screen is shown. "saved u-2, signed
    // out" therefore proves that the first save was done and the flag not yet set.
    s.presentMainScreen = [this] {
      auto file = ns::dictionaryWithContentsOfFile(KMUserPathManager::getUserInfoURL().path());
      calls.push_back(std::string("main screen, saved ") + (file ? file->get("userid").stringValue() : "nothing") +
                      (store().sFlagIsLogin() ? ", signed in" : ", signed out"));
    };
    return s;
  }
  // Fetches the accounts recorded under one server address. An account without a name shows up as
  // "?" rather than dropping out of the comparison.
  static std::vector<std::string> accountsOf(const std::string& ip) {
    std::vector<std::string> names;
    for (const auto& r : KMData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
             "FETCH_ACCOUNT_BY_SERVERIP", ns::Dictionary{{"SERVERIP", ip}}))
      names.push_back(std::dynamic_pointer_cast<Account>(r)->accountName().value_or("?"));
    return names;
  }
  std::vector<std::string> calls;
};

TEST_F(SharedSignInSuccess, TheOldMainScreenComesBetweenTheSavesAndTheHandOversServerIsRecorded) {
  store().setSFlagIsLogin(false);
  store().setSAccount(std::string("old.user"));
  store().setSWifiOnly(false);
  // One port comes as a number and the other as text, and both must reach the store as numbers:
  // 9998 and 9124.
  const ns::Dictionary dic{{"userid", "u-2"}, {"tokenid", "t-2"}, {"ip", "10.1.2.3"}, {"korpport", 9998},
                           {"vlspport", "9124"}};
  SignInSuccess::apply(store(), dic, true, true, steps());

  EXPECT_EQ(calls, (std::vector<std::string>{"clearForNewUser", "refresh t-2", "main screen, saved u-2, signed out"}));
  EXPECT_TRUE(store().sFlagIsLogin());
  EXPECT_TRUE(store().isCertify());
  EXPECT_TRUE(store().sWifiOnly()) << "another user turns Wi-Fi only on";
  EXPECT_EQ(store().sIpAddress(), std::string("10.1.2.3"));
  EXPECT_EQ(store().sPortKORP(), 9998);
  EXPECT_EQ(store().sPortVLSPFORMAT(), 9124);
  EXPECT_EQ(accountsOf("10.1.2.3"), std::vector<std::string>{"old.user"});
  EXPECT_TRUE(accountsOf("127.0.0.1").empty());

  // The same user again on a dictionary without all three server keys: the
  // local data stays and the session's server is kept.
  calls.clear();
  store().setSWifiOnly(false);
  SignInSuccess::apply(store(), ns::Dictionary{{"userid", "u-2"}, {"tokenid", "t-3"}, {"ip", "10.9.9.9"}}, false,
                       false, steps());
  // The flag is still set from the first sign-in, so this time the screen is shown while signed
  // in.
  EXPECT_EQ(calls, (std::vector<std::string>{"refresh t-3", "main screen, saved u-2, signed in"}));
  EXPECT_FALSE(store().sWifiOnly());
  EXPECT_EQ(store().sIpAddress(), std::string("10.1.2.3"));
  EXPECT_EQ(accountsOf("10.1.2.3"), std::vector<std::string>{"old.user"});
  EXPECT_TRUE(accountsOf("10.9.9.9").empty());
}

}  // namespace

// The old generation's decision: the same rows without DingTalk's and the
// share extension's, a file waits only for the lock screen, and the old
// share-in screen shows one file.
#include <gtest/gtest.h>

#include "newgen/store/PXDGXLockPassword.h"
#include "oldgen/screens/transfer/shareFileUploadViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Date.h"
#include "platform/kits/share/SharePackages.h"
#include "tests/shell/urlentry/URLEntryFixture.h"

namespace urlentry {
namespace {

// Switches the launched application to the old generation and checks where opened URLs end up
// there. A file goes to the old share-in screen or, behind the lock screen, into the delegate's
// single sharedUrl. Sign-in and lock time are read from KMData here, so tests set them there and
// not in PXDData.
class OldGenerationTest : public URLEntryFixture {
 protected:
  // The fixture launches into the new generation, and the switch is made afterwards on the running
  // delegate. A failed launch is passed on as null for the test to assert on.
  std::shared_ptr<AppDelegate> launchOld() {
    auto delegate = launch(true);
    if (!delegate) return nullptr;
    PXUtility::sharedInstance()->setIsNewBigVersion(false);
    KMData::sharedInstance()->setSFlagIsLogin(true);
    return delegate;
  }
  // The screen is a shared object that exists even when it is not shown. It counts as shown when
  // it has appeared and its navigation controller is presented by another.
  static std::shared_ptr<shareFileUploadViewController> shownOldShareIn() {
    auto screen = shareFileUploadViewController::sharedManger();
    auto navigation = screen->navigationController();
    if (!screen->isAppear() || !navigation || !navigation->presentingViewController()) return nullptr;
    return screen;
  }
};

TEST_F(OldGenerationTest, AFileOpenedInShowsTheOldShareInScreenOrWaitsForTheLockScreen) {
  auto delegate = launchOld();
  ASSERT_TRUE(delegate);
  // The guide's progress plays no part in the old generation.
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(0, "GuideFunction");

  const std::string first = putFile(inbox(), "old.pdf");
  open(first);
  auto shown = shownOldShareIn();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->sharedUrl(), std::optional<std::string>(first));
  EXPECT_FALSE(presentedShareInScreen(*delegate)) << "not the new generation's screen";
  EXPECT_EQ(shown->navigationController()->preferredContentSize().width, 400);
  // The screen is closed so that the second half can show that the locked file does not bring it
  // back.
  shown->removeView();
  settle();
  EXPECT_FALSE(shownOldShareIn());

  PXDGXLockPassword::saveLockPassword("0147");
  // With a pattern saved, 120 seconds away is long enough for the lock screen.
  KMData::sharedInstance()->setSLastHandleTimePasswordLock(ns::Value(ns::Date::date().timeIntervalSince1970() - 120));
  const std::string second = putFile(inbox(), "later.pdf");
  open(second);
  EXPECT_FALSE(shownOldShareIn());
  EXPECT_TRUE(delegate->openShareFileView());
  EXPECT_EQ(delegate->sharedUrl(), std::optional<std::string>(second));
}

TEST_F(OldGenerationTest, RowsTheOldGenerationHasNotAreFilesAndRefused) {
  auto delegate = launchOld();
  ASSERT_TRUE(delegate);
  // A complete share is prepared, so the flag staying up means that the list was left alone and
  // not that there was nothing to take.
  auto group = ns::UserDefaults::initWithSuiteName(kGroup);
  group->setObject_forKey(ns::Array{putFile(groupContainer(), "x.jpg")}, "shareImageDataArray");
  group->setBool_forKey(true, "newShare");
  kit::SharePackages::shared().registerApp(kit::SharePackage::WeChat, kWeChatKey);

  for (const std::string& url : {std::string("CorvaneOpenUrl://ShareEx"), std::string(kDingTalkScheme) + "://share"}) {
    SCOPED_TRACE(url);
    open(url);
    EXPECT_FALSE(shownOldShareIn());
    EXPECT_FALSE(delegate->openShareFileView());
    EXPECT_TRUE(group->boolForKey("newShare")) << "the share extension's list is not taken";
  }
  // In contrast, the login URL and the WeChat URL have rows in the old generation. The first is
  // kept whole with its query, and the second is passed to the package registered under its key.
  open("Corvane://loginCorvane?ip=127.0.0.1");
  EXPECT_EQ(delegate->thirdAppURL(), std::optional<std::string>("Corvane://loginCorvane?ip=127.0.0.1"));
  const std::string weChat = std::string(kWeChatKey) + "://pay";
  open(weChat);
  EXPECT_EQ(kit::SharePackages::shared().handledURLs(kit::SharePackage::WeChat), std::vector<std::string>{weChat});
}

}  // namespace
}  // namespace urlentry

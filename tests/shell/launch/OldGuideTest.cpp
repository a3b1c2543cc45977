// The old launch's first-start guide: shown in the cloud edition until it
// has been ended for this build, by either generation, and never elsewhere.
#include <gtest/gtest.h>

#include "PXDController/PXD_PersonalModule/GuidePage/PXDGuidePageViewController.h"
#include "oldgen/screens/settings/GuidePageViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/shell/launch/LaunchFixture.h"

namespace {

using launchtest::LaunchFixture;

// Launches straight into the old generation with the edition the test names, and reads back the
// mark that ending a guide leaves. The mark is the build number under CFBundleVersion in the user
// defaults, apart from the package's own entry of that name.
class OldGuideTest : public LaunchFixture {
 protected:
  // The old generation at once: no server to ask.
  std::shared_ptr<AppDelegate> launchOld(bool cloudEdition) {
    writeLaunchConfig(cloudEdition);
    // The configuration is read back and just its cloudServer entry replaced, so the edition and
    // the URL schemes written a line earlier stay.
    ns::Dictionary config = ns::dictionaryWithContentsOfFile(packageFile("config.plist")).value_or(ns::Dictionary{});
    config.set("cloudServer", ns::Dictionary{{"address", ""}});
    writePackagePlist("config", config);
    writeSettings(ns::Dictionary{});
    corvaneProgramEntry();
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
    EXPECT_TRUE(delegate);
    if (!delegate) return nullptr;
    ui::Application::sharedApplication().setDelegate(delegate);
    EXPECT_TRUE(ui::Application::sharedApplication().launch());
    ns::RunLoop::main().drain();
    // Guards the tests below: if the new generation had launched too, what they find at the root
    // would say nothing about the old guide.
    EXPECT_EQ(delegate->launchedGenerations(), std::vector<AppDelegate::Generation>{AppDelegate::Generation::Old});
    return delegate;
  }
  static ns::Value storedBuild() { return ns::UserDefaults::standardUserDefaults()->objectForKey("CFBundleVersion"); }
};

TEST_F(OldGuideTest, TheCloudEditionShowsItOncePerBuildAndEndingItRecordsTheBuild) {
  // The mark of an earlier build: 811 is stored while the package says 812, so the guide is due
  // again.
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("811"), "CFBundleVersion");
  auto delegate = launchOld(true);
  ASSERT_TRUE(delegate);
  auto guide = std::dynamic_pointer_cast<GuidePageViewController>(delegate->window()->rootViewController());
  ASSERT_TRUE(guide);
  // While the guide is at the root no sign-in screen has been made yet.
  EXPECT_FALSE(delegate->LoginController());

  // Ends the guide as the person would: the sign-in screen takes its place and the stored mark
  // goes from 811 to 812.
  guide->appDelegatePresentView();
  ns::RunLoop::main().drain();
  EXPECT_TRUE(shownSignInScreen(*delegate));
  EXPECT_EQ(storedBuild(), ns::Value(launchtest::kBuildVersion));
  // The next old launch, and the new generation's guide, see the same mark.
  EXPECT_FALSE(GuidePageViewController::shouldShowForThisBuild());
  EXPECT_FALSE(PXDGuidePageViewController::shouldShowForThisBuild());
  // Runs the old launch a second time in the same process, now with the mark in place.
  delegate->oldVersionlaunchMethod();
  ns::RunLoop::main().drain();
  EXPECT_FALSE(std::dynamic_pointer_cast<GuidePageViewController>(delegate->window()->rootViewController()));
}

TEST_F(OldGuideTest, AnotherEditionNeverShowsIt) {
  // Without a mark the guide would be due by build, so the edition alone is what keeps it away.
  ns::UserDefaults::standardUserDefaults()->removeObjectForKey("CFBundleVersion");
  auto delegate = launchOld(false);
  ASSERT_TRUE(delegate);
  EXPECT_FALSE(std::dynamic_pointer_cast<GuidePageViewController>(delegate->window()->rootViewController()));
  EXPECT_TRUE(shownSignInScreen(*delegate));
  // A launch that shows no guide must not record the build as if one had been ended.
  EXPECT_TRUE(storedBuild().isNil());
}

TEST_F(OldGuideTest, EndingTheNewGuideMarksTheBuildForTheOldOne) {
  ns::UserDefaults::standardUserDefaults()->removeObjectForKey("CFBundleVersion");
  // True here although SetUp wrote a package that is not the cloud edition's; the missing mark is
  // what counts in this test.
  ASSERT_TRUE(GuidePageViewController::shouldShowForThisBuild());
  auto guide = PXDGuidePageViewController::init();
  // The new guide is used without a window or a launch, so its view has to be loaded by hand.
  guide->loadViewIfNeeded();
  guide->appDelegatePresentView();
  EXPECT_FALSE(GuidePageViewController::shouldShowForThisBuild());
}

TEST_F(OldGuideTest, CaptionsTakeTheirSizeFromTheWidth) {
  struct Case {
    double width;
    double size;
  } cases[] = {{320, 17}, {414, 22}, {375, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // The height stays at 736 for each case, so a difference in size comes from the width. The
    // screen is set before the guide is made.
    viewtest::usePhone(c.width, 736);
    auto guide = GuidePageViewController::init();
    auto window = ui::Window::create();
    window->setRootViewController(guide);
    window->makeKeyAndVisible();
    ui::Automation::settle();
    auto pages = guide->ydyScrollView()->subviews();
    ASSERT_FALSE(pages.empty());
    // Without this the loops would pass when no page held a label.
    bool sawCaption = false;
    for (const auto& page : pages)
      for (const auto& sub : page->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) {
          sawCaption = true;
          EXPECT_EQ(label->font()->pointSize(), c.size);
          // The old store's texts.
          EXPECT_EQ(label->text(), KMData::sharedInstance()->getLocalizableStringForKey_withTable(label->text()));
        }
    EXPECT_TRUE(sawCaption);
    // Takes this width's window off the screen before the next one is made.
    window->setHidden(true);
  }
}

}  // namespace

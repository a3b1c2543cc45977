// The image code: fetched when its row comes on and on every tap of the
// picture, shown on the picture button; failures leave the old picture.
#include "tests/PXDController/modes/ModesFixture.h"

namespace {

const ns::Dictionary kImageCodeAtOnce{{"vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}}}};

}  // namespace

class ImageCodeTest : public ModesFixture {};

TEST_F(ImageCodeTest, TheCodeIsFetchedShownAndReplacedOnATap) {
  auto screen = show(kImageCodeAtOnce);
  waitForImageCode(1);
  EXPECT_EQ(callsOf("getvcode"), 1u);
  // Asked without a code id: the server names a new one.
  EXPECT_EQ(korp().requestsFor("/auth1", "getvcode").front().json["uuid"].stringValue(), "");
  EXPECT_EQ(shownPicture(), kPictureSizes[0]);
  EXPECT_EQ(shownPicture(ui::ControlState::Selected), kPictureSizes[0]);
  EXPECT_TRUE(shown(screen->textFieldVcode()));
  EXPECT_TRUE(shown(screen->vcodeLine()));
  EXPECT_EQ(screen->textFieldVcode()->text(), "");

  ui::Automation::typeText(screen->textFieldAccount(), "alice");
  ui::Automation::typeText(screen->textFieldPassword(), "secret");
  ui::Automation::typeText(screen->textFieldVcode(), "7k2p");
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());

  ui::Automation::tap(screen->showVcodeButton());
  // The typed code belongs to the old picture.
  EXPECT_EQ(screen->textFieldVcode()->text(), "");
  waitForImageCode(2);
  EXPECT_EQ(shownPicture(), kPictureSizes[1]);
  EXPECT_FALSE(screen->buttonLogin()->isEnabled());
  EXPECT_TRUE(shown(screen->textFieldVcode()));
}

TEST_F(ImageCodeTest, AFailedFetchKeepsThePictureAndEndsTheBusyState) {
  auto screen = show(kImageCodeAtOnce);
  waitForImageCode(1);
  korp().failWith("/auth1", "getvcode", 500, ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "内部错误"}}));
  screen->view()->addSubview(screen->loginingView());
  screen->loginingIndicator()->startAnimating();

  // The busy shield lies over the screen: no finger reaches the picture,
  // the fetch comes from the screen's own work.
  EXPECT_TRUE(ui::Automation::coveringView(screen->showVcodeButton()));
  screen->clickShowVcode(screen->showVcodeButton());
  waitFor([&] { return screen->loginingView()->superview() == nullptr; });
  ui::Automation::settle();
  EXPECT_FALSE(screen->loginingIndicator()->isAnimating());
  EXPECT_EQ(shownPicture(), kPictureSizes[0]);
  EXPECT_EQ((*screen->vcodeInfoDic())["uuid"].stringValue(), "vcode-1");
  EXPECT_TRUE(shown(screen->textFieldVcode()));
  EXPECT_EQ(screen->textFieldVcode()->text(), "");
}

TEST_F(ImageCodeTest, AnAnswerThatIsNoPictureClearsThePictureButShowsTheRow) {
  korp().on("/auth1", "getvcode", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.json(ns::Value(ns::Dictionary{{"uuid", "vcode-1"}, {"vcode", "bm90IGEgcGljdHVyZQ=="}}));
  });
  auto screen = show(kImageCodeAtOnce);
  waitForImageCode(1);
  EXPECT_EQ(shownPicture(), (ui::Size{0, 0}));
  EXPECT_TRUE(shown(screen->textFieldVcode()));
  EXPECT_TRUE(shown(screen->showVcodeButton()));
}

TEST_F(ImageCodeTest, AFailedSignInWithTheRowOnBringsAFreshOpaqueRow) {
  auto screen = show(kImageCodeAtOnce);
  waitForImageCode(1);
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{screen->textFieldVcode(), screen->vcodeLine(),
                                                              screen->showVcodeButton()})
    v->setAlpha(0.3);
  screen->checkIsShowVcode_isShowDynamicPassword_check_isError(true, false, true, true);
  waitForImageCode(2);
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{screen->textFieldVcode(), screen->vcodeLine(),
                                                              screen->showVcodeButton()})
    EXPECT_EQ(v->alpha(), 1);
  EXPECT_EQ(shownPicture(), kPictureSizes[1]);
}

TEST_F(ImageCodeTest, WithoutCheckOnlyTheSignInButtonIsEnabled) {
  auto screen = show();
  ASSERT_FALSE(screen->buttonLogin()->isEnabled());
  screen->checkIsShowVcode_isShowDynamicPassword_check_isError(true, true, false, false);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
  EXPECT_EQ(callsOf("getvcode"), 0u);
  EXPECT_FALSE(shown(screen->textFieldVcode()));
}

TEST_F(ImageCodeTest, ACodeArrivingAfterTheSwitchToTheOutsidePartyPageLeavesItsButtonWorking) {
  ns::Dictionary changes = withThirdAuth({{"hideThirdLogin", false}, {"hideLogin", false}});
  for (const auto& [key, value] : kImageCodeAtOnce) changes.set(key, value);
  auto screen = show(changes);
  ui::Automation::tap(screen->OAuthButton());
  finishAnimations();
  ASSERT_TRUE(screen->isOnTheDefaultLogin());
  waitForLatestImageCode();

  // The account page asked for a code; it comes once the other page shows.
  auto late = korp().hold("/auth1", "getvcode");
  ui::Automation::tap(screen->showVcodeButton());
  ASSERT_TRUE(late.waitUntilHeld());
  ui::Automation::tap(screen->OAuthButton());
  finishAnimations();
  ASSERT_FALSE(screen->isOnTheDefaultLogin());
  ASSERT_TRUE(screen->buttonLogin()->isEnabled());
  const std::size_t issued = callsOf("getvcode");
  late.release();
  waitForImageCode(int(issued));
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
  EXPECT_FALSE(shown(screen->textFieldVcode()));
}

// Whether the image code shows, its picture and id from the server, a new
// code on a tap on the picture, and where the fields and buttons go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/uikit/Application.h"
#include "tests/PXDController/changepassword/ChangePasswordScreenFixture.h"

namespace {

class ImageCodeTest : public changepasswordtest::ChangePasswordScreenTest {
 protected:
  // The screen goes away behind another one and comes back, as it does
  // when something is pushed over it.
  void reappear() {
    const std::size_t before = requestsOf("getconfig");
    navigation->pushViewController_animated(std::make_shared<ui::ViewController>(), false);
    ui::Automation::finishAnimations();
    navigation->popViewControllerAnimated(false);
    ui::Automation::finishAnimations();
    ns::RunLoop::main().runUntil([&] { return requestsOf("getconfig") > before; });
    waitForConfigHandled();
  }
  void waitForConfigHandled() {
    ns::RunLoop::main().runUntil([] {
      for (const auto& r : PXDRequestManager::sharedManager()->requests())
        if (r->className() == "PXDGetServerConfigRequest") return false;
      return true;
    });
    ns::RunLoop::main().drain();
  }
  double T() const { return ui::Application::sharedApplication().statusBarFrame().height() + 44; }
};

TEST_F(ImageCodeTest, TheConfigurationDecidesAtTheFirstAppearance) {
  struct Case {
    std::string name;
    ns::Value vcodeConfig;
    bool shown;
  };
  const std::vector<Case> cases{
      {"always required", codeConfig(true, 0), true},
      {"required after failed attempts", codeConfig(true, 3), false},
      {"not enabled", codeConfig(false, 0), false},
      {"enabled flag missing", ns::Value(ns::Dictionary{{"passwderrcnt", 0}}), false},
      {"no code settings at all", ns::Value(), false},
  };
  int codesHandedOut = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t codeRequests = requestsOf("getvcode");
    open(c.vcodeConfig);
    EXPECT_EQ(screen->isShowVcode(), c.shown);
    EXPECT_EQ(field("vcode")->isHidden(), !c.shown);
    EXPECT_EQ(button("showVcode")->isHidden(), !c.shown);
    EXPECT_EQ(requestsOf("getvcode"), codeRequests + (c.shown ? 1 : 0));
    if (c.shown) {
      ++codesHandedOut;
      EXPECT_EQ(screen->uuid(), "vcode-" + std::to_string(codesHandedOut));
      EXPECT_EQ(shownPicture(), pictureOfCode(codesHandedOut));
      EXPECT_TRUE(field("vcode")->text().empty());
    }
    services_->window->rootViewController()->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  }
}

TEST_F(ImageCodeTest, EachAppearanceAsksAgainAndFailedAttemptsKeepWhatWasDecided) {
  open(codeConfig(true, 0));
  EXPECT_EQ(screen->uuid(), "vcode-1");

  // "After failed attempts" changes nothing: still shown, with a new code.
  answerCodeConfig(codeConfig(true, 3));
  reappear();
  waitForCode(2);
  EXPECT_TRUE(screen->isShowVcode());
  EXPECT_EQ(shownPicture(), pictureOfCode(2));

  // Not enabled hides it.
  answerCodeConfig(codeConfig(false, 0));
  reappear();
  EXPECT_FALSE(screen->isShowVcode());
  EXPECT_TRUE(field("vcode")->isHidden());
  EXPECT_TRUE(button("showVcode")->isHidden());

  // And "after failed attempts" keeps it hidden.
  answerCodeConfig(codeConfig(true, 3));
  reappear();
  EXPECT_FALSE(screen->isShowVcode());
  EXPECT_TRUE(field("vcode")->isHidden());
  EXPECT_EQ(requestsOf("getvcode"), 2u);

  // A configuration that fails hides it too.
  answerCodeConfig(codeConfig(true, 0));
  reappear();
  waitForCode(3);
  korp().answerError("/auth1", "getconfig", 500, 500001, "internal error");
  reappear();
  EXPECT_FALSE(screen->isShowVcode());
  EXPECT_TRUE(field("vcode")->isHidden());
}

TEST_F(ImageCodeTest, ATapOnThePictureGivesANewCodeAndEmptiesTheField) {
  open(codeConfig(true, 0));
  type("newPassword", "N3w-pass");
  type("confirmPassword", "N3w-pass");
  type("vcode", "k7Qz");
  EXPECT_TRUE(submitEnabled());

  ui::Automation::tap(button("showVcode"));
  EXPECT_TRUE(field("vcode")->text().empty());
  EXPECT_FALSE(submitEnabled());
  waitForCode(2);
  EXPECT_EQ(shownPicture(), pictureOfCode(2));
  EXPECT_EQ(korp().requestsFor("/auth1", "getvcode").back().json, ns::Value(ns::Dictionary{{"uuid", ""}}));

  // A code request that fails leaves the code shown as it was.
  korp().answerError("/auth1", "getvcode", 500, 500001, "internal error");
  type("vcode", "k7Qz");
  ui::Automation::tap(button("showVcode"));
  ns::RunLoop::main().runUntil([this] { return !codeRequestLive(); });
  ns::RunLoop::main().drain();
  EXPECT_EQ(requestsOf("getvcode"), 3u);
  EXPECT_EQ(screen->uuid(), "vcode-2");
  EXPECT_EQ(shownPicture(), pictureOfCode(2));
  EXPECT_FALSE(field("vcode")->isHidden());
  EXPECT_FALSE(submitEnabled());

  // So does a 200 answer without a picture: no code nobody can read.
  korp().answerJSON("/auth1", "getvcode", ns::Value(ns::Dictionary{{"errcode", 400002}, {"uuid", "vcode-x"}}));
  ui::Automation::tap(button("showVcode"));
  ns::RunLoop::main().runUntil([this] { return requestsOf("getvcode") == 4 && !codeRequestLive(); });
  ns::RunLoop::main().drain();
  EXPECT_EQ(screen->uuid(), "vcode-2");
  EXPECT_EQ(shownPicture(), pictureOfCode(2));
}

TEST_F(ImageCodeTest, FieldsAndButtonsOnPhoneAndPad) {
  struct Case {
    std::string name;
    bool pad;
    bool code;
    double fieldX, fieldWidth, lineX, lineWidth, codeWidth, submitX;
  };
  // Phone 375 wide: fields from 20, W - 55 wide; underlines from 30, W - 60
  // wide; the code field W - 180. Pad 1024 wide: fields from (W - 340) / 2 -
  // 15, 355 wide; underlines from (W - 350) / 2, 350 wide; the code 235.
  const std::vector<Case> cases{
      {"phone, no code", false, false, 20, 320, 30, 315, 195, 12.5},
      {"phone, code", false, true, 20, 320, 30, 315, 195, 12.5},
      {"pad, no code", true, false, 327, 355, 337, 350, 235, 337},
      {"pad, code", true, true, 327, 355, 337, 350, 235, 337},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pad)
      viewtest::usePad(1024, 768);
    else
      viewtest::usePhone(375, 667);
    open(codeConfig(c.code, 0));
    const double top = T();
    const char* order[] = {"account", "oldPassword", "newPassword", "confirmPassword"};
    double y = top + 40;
    for (const char* id : order) {
      SCOPED_TRACE(id);
      EXPECT_EQ(field(id)->frame(), ui::RectMake(c.fieldX, y, c.fieldWidth, 40));
      y += 40 + 1 + 30;
    }
    // The code row under the confirmation's underline, its picture at its
    // right edge, 15 above it.
    EXPECT_EQ(field("vcode")->frame(), ui::RectMake(c.fieldX, y, c.codeWidth, 40));
    EXPECT_EQ(button("showVcode")->frame(), ui::RectMake(c.fieldX + c.codeWidth, y - 15, 120, 45));
    // The submit button 50 under the last underline shown.
    const double lastLineBottom = c.code ? y + 41 : y - 30;
    EXPECT_EQ(button("submit")->frame(), ui::RectMake(c.submitX, lastLineBottom + 50, 350, 44));
    services_->window->rootViewController()->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  }
}

}  // namespace

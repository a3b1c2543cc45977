// The sign-in screen as the shell shows it (the root of a navigation
// controller in a shown window, on a phone of 375 × 667 points), pointed at a
// local Corvane that signs in, whose configuration each test sets, and which
// hands out image codes: three pictures of different sizes in turn.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PXDController/PXD_LoginModule/PXDLoginController.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/model/UniversalMessageEntities.h"
#include "common/store/ServerAccountRecords.h"
#include "newgen/store/PXDFetchTemplateRunner.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "tests/PXDController/login/LoginScreenFixture.h"

class ModesFixture : public LoginScreenFixture {
 protected:
  // The image codes' pictures, handed out in this order.
  static inline const std::vector<ui::Size> kPictureSizes = {{60, 24}, {80, 30}, {100, 40}};

  void SetUp() override {
    LoginScreenFixture::SetUp();
    useDevice(ns::Idiom::Phone, 375, 667);
    store().setIsShowedVersionUpdateMessage(true);
    store().setGoToLoginController(false);
    store().setAuthvcodeDic(std::nullopt);
    std::vector<ns::Data> pictures;
    for (const auto& size : kPictureSizes)
      pictures.push_back(ui::Image::imageWithColor(ui::Color::colorWithRed_green_blue_alpha(0.2, 0.4, 0.6, 1), size)
                             ->PNGRepresentation());
    server().addImageCodeResources(std::move(pictures));
  }

  void TearDown() override {
    closeScreen();
    LoginScreenFixture::TearDown();
  }

  // Lets the screen's work end and takes it away; a table's next case shows
  // a new one.
  void closeScreen() {
    // An answer still on its way would reach the screen after the test.
    waitFor([] {
      for (const auto& request : PXDRequestManager::sharedManager()->requests())
        if (request->className() == "PXDGetVcodeRequest" || request->className() == "PXDLoginRequest") return false;
      return true;
    });
    ns::RunLoop::main().drain();
    finishAnimations();
    // A refusal's alert goes too: it would lie over the next case's screen.
    PXDSingleAlertView::sharedAlertView()->dismiss();
    finishAnimations();
    PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
    if (window_) window_->setHidden(true);
    screen_.reset();
    navigation_.reset();
    window_.reset();
  }

  // Shows the screen over a server whose configuration has these changes and
  // waits until the configuration has been applied and the page switch, if
  // any, has ended.
  std::shared_ptr<PXDLoginController> show(const ns::Dictionary& configChanges = {},
                                           std::optional<ns::Dictionary> thirdAuth = ns::Dictionary{}) {
    server().setServerConfigChanges(configChanges);
    LoginScreenFixture::show(false, std::move(thirdAuth));
    waitFor([&] { return screen_->canChangeLogin(); });
    finishAnimations();
    return screen_;
  }

  // Runs chained animations to their ends.
  static void finishAnimations() {
    for (int i = 0; i < 10 && ui::View::pendingAnimationCount() > 0; ++i) ui::Automation::finishAnimations();
    ui::Automation::settle();
  }

  // Waits for the n-th image code to be on the screen ("uuid" "vcode-n").
  void waitForImageCode(int n) {
    const std::string uuid = "vcode-" + std::to_string(n);
    waitFor([&] { return screen_->vcodeInfoDic() && (*screen_->vcodeInfoDic())["uuid"].stringValue() == uuid; });
    ui::Automation::settle();
  }
  // Waits until the screen shows the last code the server handed out.
  void waitForLatestImageCode() {
    waitFor([&] {
      const std::size_t n = callsOf("getvcode");
      return n > 0 && screen_->vcodeInfoDic() &&
             (*screen_->vcodeInfoDic())["uuid"].stringValue() == "vcode-" + std::to_string(n);
    });
    ui::Automation::settle();
  }

  // The size of the picture the image-code button shows; {0, 0} for none.
  ui::Size shownPicture(ui::ControlState state = ui::ControlState::Normal) const {
    auto image = screen_->showVcodeButton()->backgroundImageForState(state);
    return image ? image->size() : ui::Size{0, 0};
  }

  static bool shown(const std::shared_ptr<ui::View>& view) { return view && ui::Automation::isShown(*view); }

  static std::string localized(const std::string& key) {
    return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
  }

  // A sign-in of `account` on the local server `seconds` after 1970, as the
  // store records it.
  void recordSignIn(const std::string& account, std::int64_t seconds, const std::string& ip = "127.0.0.1") {
    auto op = store().universalCoreDataOperator();
    ASSERT_TRUE(ServerAccountRecords::recordSignIn(
        op->universalManagedObjectContext(),
        [op](std::string_view name, const ns::Dictionary& variables) {
          return PXDFetchTemplateRunner::getUnivsersalFetchResultWithFetchName_withFetchVariables(*op, name, variables);
        },
        ip, account, seconds));
  }

  // The names the store keeps for the server, in no particular order.
  static std::vector<std::string> storedNames(const std::string& ip = "127.0.0.1") {
    std::vector<std::string> names;
    for (const auto& r : PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
             "FETCH_ACCOUNT_BY_SERVERIP", ns::Dictionary{{"SERVERIP", ip}}))
      if (auto a = std::dynamic_pointer_cast<Account>(r)) names.push_back(a->accountName().value_or("?"));
    std::sort(names.begin(), names.end());
    return names;
  }

  // Configuration changes that give the server this outside-party sign-in
  // configuration.
  static ns::Dictionary withThirdAuth(ns::Dictionary config) {
    return ns::Dictionary{{"thirdauth", ns::Dictionary{{"id", "plvrk"}, {"config", std::move(config)}}}};
  }
};

// The old generation's hand-over view as the new view hands it an old
// server's sign-in: the road it takes and the shared button it gives back
// when no request can go (the roads that reach a server are in
// tests/oldgen/login/KMHandOverTest.cpp, against the local server).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oldgen/screens/login/AuthorizedLoginView.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

namespace {

class OldAuthorizedLoginViewTest : public testing::Test {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    KMData::sharedInstance()->setNoticePresenter(
        [this](const std::string& text, const std::string& image) { notices_.push_back(text + "|" + image); });
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    KMData::sharedInstance()->setNoticePresenter(nullptr);
    ns::Bundle::setMainBundlePath("");
  }
  std::vector<std::string> notices_;
};

TEST_F(OldAuthorizedLoginViewTest, EndsEveryAttemptWithTheButtonEnabledAndTellsAboutAMissingOutsideParty) {
  const ns::Dictionary session{{"ip", "127.0.0.9"}, {"userid", "u"}, {"tokenid", "t"}};
  const ns::Dictionary ticket{{"ip", "127.0.0.9"}, {"ticket", "x"}};
  const std::string missing =
      KMData::sharedInstance()->getLocalizableStringForKey_withTable("当前服务器未开启第三方认证") + "|哭脸";
  struct Case {
    const char* name;
    ns::Dictionary params;
    ns::Dictionary config;
    bool fromCustomer;
    bool tellsMissing;
  } cases[] = {
      {"ticket without outside party", ticket, {}, false, true},
      {"customer settings force the ticket road", session, {}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    notices_.clear();
    auto button = ui::Button::create();
    button->setEnabled(false);
    auto view = AuthorizedLoginView::init();
    view->setThirdPartyButton(button);
    view->verifyLoginMessage_dicConfig_isHexmoorNordvale(c.params, c.config, c.fromCustomer);
    ns::RunLoop::main().drain();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(notices_, c.tellsMissing ? std::vector<std::string>{missing} : std::vector<std::string>{});
  }
}

}  // namespace

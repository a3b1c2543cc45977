// The server switches the screens consult, the unread count and its badges,
// and the user's information, against the local Corvane.
#include <gtest/gtest.h>

#include "common/AppServices.h"
#include "common/views/PXDTabBarMarks.h"
#include "common/views/openSplitViewController.h"
#include "newgen/store/PXDData+Presentation.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Render.h"
#include "platform/uikit/TabBarController.h"
#include "tests/newgen/requests/EntryRequestFixture.h"
#include "tests/support/PictureInk.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

struct LinkSwitches {
  bool groupInner, groupOut, userInner, userOut;
  bool operator==(const LinkSwitches&) const = default;
};

LinkSwitches switchesOf(const PXDData& s) {
  return {s.enable_group_doc_inner_link_share(), s.enable_group_doc_out_link_share(),
          s.enable_user_doc_inner_link_share(), s.enable_user_doc_out_link_share()};
}

void setSwitches(PXDData& s, LinkSwitches v) {
  s.setEnable_group_doc_inner_link_share(v.groupInner);
  s.setEnable_group_doc_out_link_share(v.groupOut);
  s.setEnable_user_doc_inner_link_share(v.userInner);
  s.setEnable_user_doc_out_link_share(v.userOut);
}

std::ostream& operator<<(std::ostream& out, const LinkSwitches& v) {
  return out << v.groupInner << v.groupOut << v.userInner << v.userOut;
}

ns::Dictionary settingsFile() {
  return ns::dictionaryWithContentsOfFile(ns::Sandbox::documentsDirectory() + "/Data.txt").value_or(ns::Dictionary{});
}

// The main tab bar as the badge sees it: the marks it was asked to show.
class MarkingTabBar : public ui::TabBarController, public PXDTabBarMarks {
 public:
  void showNumberOnItemIndex_andNum(std::int64_t index, std::uint64_t num) override {
    marks.push_back({index, num});
  }
  std::vector<std::pair<std::int64_t, std::uint64_t>> marks;
};

// The running application as far as the top screen asks: its main interface.
class MainInterface : public AppServices {
 public:
  std::shared_ptr<ui::Window> keyWindow() const override { return nullptr; }
  std::shared_ptr<ui::ViewController> rootViewController() const override { return split; }
  std::shared_ptr<ui::ViewController> main() const override { return split; }
  std::shared_ptr<ui::ViewController> split;
};

// A module target of the test's own with one action.
class OneActionTarget : public kit::RouterTarget {
 public:
  OneActionTarget(std::string member, Action action) { addAction(std::move(member), std::move(action)); }
};

class SwitchesTest : public EntryRequestFixture {
 protected:
  void SetUp() override {
    EntryRequestFixture::SetUp();
    server().addPermissionAndMessageResources();
  }
  void TearDown() override {
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDTransfer");
    EntryRequestFixture::TearDown();
  }
  corvane::test::TestServer& korp() { return server().korp(); }

  // Every transfer has ended and the completions and what they queued have
  // run.
  static void settle() {
    ns::RunLoop::main().runUntilIdle();
  }
};

TEST_F(SwitchesTest, ShareLinkSwitchesFollowTheServersAnswer) {
  const LinkSwitches none{false, false, false, false}, all{true, true, true, true};
  struct Case {
    const char* name;
    std::function<void(corvane::test::TestServer&)> answer;
    LinkSwitches before, after;
  } cases[] = {
      {"every kind allowed", [](auto&) {}, none, all},
      {"missing keys read as NO",
       [](auto& k) { k.answerJSON("/perm1", "getsharedocconfig", ns::Value(ns::Dictionary{{"enable_user_doc_out_link_share", false}})); },
       all, none},
      {"each switch its own key",
       [](auto& k) {
         k.answerJSON("/perm1", "getsharedocconfig",
                      ns::Value(ns::Dictionary{{"enable_group_doc_out_link_share", true},
                                               {"enable_user_doc_inner_link_share", 1}}));
       },
       none, {false, true, true, false}},
      {"a server error allows every kind",
       [](auto& k) { k.answerError("/perm1", "getsharedocconfig", 500, 500000, "internal"); }, none, all},
      {"an expired session allows every kind",
       [](auto& k) { k.answerError("/perm1", "getsharedocconfig", 401, 401001, "invalid token"); },
       {true, false, true, false}, all},
      // A 200 answer without a readable object closes every kind.
      {"an empty answer closes every kind",
       [](auto& k) {
         k.on("/perm1", "getsharedocconfig", [](const ServerRequest&, ServerResponse& out) { out.status = 200; });
       },
       all, none},
      // An answer that is no JSON is the server's failure, as an error is.
      {"an answer that is no JSON allows every kind",
       [](auto& k) {
         k.on("/perm1", "getsharedocconfig",
              [](const ServerRequest&, ServerResponse& out) { out.text("<html>maintenance</html>"); });
       },
       none, all},
      {"a JSON array closes every kind",
       [](auto& k) {
         k.answerJSON("/perm1", "getsharedocconfig",
                      ns::Value(ns::Array{ns::Dictionary{{"enable_user_doc_out_link_share", true}}}));
       },
       all, none},
      {"an empty object closes every kind",
       [](auto& k) { k.answerJSON("/perm1", "getsharedocconfig", ns::Value(ns::Dictionary{})); }, all, none},
      // Only a 200 is the server's word: an object under 201 is not.
      {"an object under 201 allows every kind",
       [](auto& k) {
         k.answerJSON("/perm1", "getsharedocconfig", ns::Value(ns::Dictionary{{"enable_user_doc_inner_link_share", 1}}),
                      201);
       },
       none, all},
      // The server's error object under 200 is no word on the switches.
      {"an error object under 200 allows every kind",
       [](auto& k) {
         k.answerJSON("/perm1", "getsharedocconfig",
                      ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "internal"}}));
       },
       none, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().addPermissionAndMessageResources();
    c.answer(korp());
    setSwitches(store(), c.before);
    korp().clearRequests();
    store().checkShareLinkAuthority();
    settle();
    EXPECT_EQ(switchesOf(store()), c.after);
    ASSERT_EQ(korp().requestsFor("/perm1", "getsharedocconfig").size(), 1u);
    EXPECT_EQ(korp().requestsFor("/perm1", "getsharedocconfig")[0].httpMethod, "POST");
  }
}

// With the server marked unreachable nothing is sent: the runner's toast,
// and every kind of link stays available.
TEST_F(SwitchesTest, OfflineEveryKindOfShareLinkIsAllowed) {
  setSwitches(store(), {false, true, false, false});
  store().setSIsAvailableNetwork(false);
  korp().clearRequests();
  store().checkShareLinkAuthority();
  EXPECT_EQ(switchesOf(store()), (LinkSwitches{true, true, true, true}));
  EXPECT_TRUE(korp().requestsFor("/perm1", "getsharedocconfig").empty());
  EXPECT_EQ(storeNotices(), std::vector<std::string>{"无法连接服务器|哭脸"});
  settle();
  waitFor([this] { return store().sIsAvailableNetwork(); });
}

TEST_F(SwitchesTest, UnreadMessagesOfTheCountedKindsReachTheBadges) {
  auto alice = org().userByAccount("alice")->id;
  struct Message {
    int type;
    bool read;
  } messages[] = {{3, false}, {28, false}, {6, false}, {4, true},  {0, false},
                  {5, false}, {29, false}, {27, false}, {1, false}, {28, true}};
  for (const Message& m : messages) org().addMessage(alice, m.type, m.read);
  org().addMessage(org().userByAccount("bob")->id, 1, false);

  // The transfer screen sits in the main tab bar, which shows the marks.
  auto tabBar = std::make_shared<MarkingTabBar>();
  auto transferScreen = std::make_shared<ui::ViewController>();
  tabBar->setViewControllers({std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>(),
                              transferScreen, std::make_shared<ui::ViewController>()});
  kit::Router::sharedInstance().registerTargetClass("Target_PXDTransfer", [transferScreen] {
    return std::make_shared<OneActionTarget>("Action_PXDTransferSharedManager", [transferScreen](const ns::Value&) {
      return ns::Value(std::static_pointer_cast<ns::Object>(transferScreen));
    });
  });

  store().setRequestIsFinishForMyView(false);
  store().checkMessageNumberNotRead();
  settle();
  EXPECT_EQ(store().msgNotReadNumber(), 4u);  // types 3, 28, 0 and 1, unread
  EXPECT_TRUE(store().requestIsFinishForMyView());
  EXPECT_EQ(tabBar->marks, (std::vector<std::pair<std::int64_t, std::uint64_t>>{{3, 4}}));
  EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(), 4);
  ASSERT_EQ(korp().requestsFor("/message", "get").size(), 1u);
  EXPECT_EQ(korp().requestsFor("/message", "get")[0].json["stamp"].integerValue(), 0);
}

TEST_F(SwitchesTest, UnreadCountReadsOnlyWellFormedAnswers) {
  auto msgs = [](std::vector<ns::Dictionary> list) {
    ns::Array a;
    for (auto& d : list) a.push_back(ns::Value(d));
    return ns::Value(ns::Dictionary{{"msgs", a}});
  };
  struct Case {
    const char* name;
    std::function<void(corvane::test::TestServer&)> answer;
    std::uint64_t count;  // from 7
  } cases[] = {
      {"types 3, 28, 6 unread and 4 read",
       [&](auto& k) {
         k.answerJSON("/message", "get",
                      msgs({{{"type", 3}, {"isread", 0}}, {{"type", 28}, {"isread", 0}},
                            {{"type", 6}, {"isread", 0}}, {{"type", 4}, {"isread", 1}}}));
       },
       2},
      {"a message without isread never counts",
       [&](auto& k) { k.answerJSON("/message", "get", msgs({{{"type", 3}}, {{"type", 2}, {"isread", 0}}})); }, 1},
      {"a message without type never counts",
       [&](auto& k) { k.answerJSON("/message", "get", msgs({{{"isread", 0}}})); }, 0},
      {"no list: the count stays", [](auto& k) { k.answerJSON("/message", "get", ns::Value(ns::Dictionary{})); }, 7},
      {"a failed query: the count stays",
       [](auto& k) { k.answerError("/message", "get", 500, 500000, "internal"); }, 7},
      {"an answer that is no JSON: the count stays",
       [](auto& k) {
         k.on("/message", "get", [](const ServerRequest&, ServerResponse& out) { out.text("busy"); });
       },
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.answer(korp());
    store().setMsgNotReadNumber(7);
    store().setRequestIsFinishForMyView(false);
    store().checkMessageNumberNotRead();
    settle();
    EXPECT_EQ(store().msgNotReadNumber(), c.count);
    EXPECT_TRUE(store().requestIsFinishForMyView());
  }
}

TEST_F(SwitchesTest, WatermarkSwitchIsAskedUntilOneAnswerIsStored) {
  ns::Dictionary config = server().serverConfig();
  config.set("enable_user_custom_watermark", true);

  // A failed query: NO, nothing stored, and the next call asks again.
  korp().answerError("/auth1", "getconfig", 500, 500000, "internal");
  std::optional<bool> first;
  store().getisEnableWaterMark([&](bool ok) { first = ok; });
  settle();
  EXPECT_EQ(first, false);
  EXPECT_FALSE(store().isEnableWaterMark());

  korp().answerJSON("/auth1", "getconfig", ns::Value(config));
  std::optional<bool> second;
  store().getisEnableWaterMark([&](bool ok) { second = ok; });
  settle();
  EXPECT_EQ(second, true);
  EXPECT_TRUE(store().isEnableWaterMark());
  EXPECT_TRUE(settingsFile().get("isEnableWaterMark").boolValue());
  EXPECT_EQ(korp().requestsFor("/auth1", "getconfig").size(), 2u);

  // Stored once: YES at once, on the caller's thread, without a request,
  // even when the server now says otherwise.
  config.set("enable_user_custom_watermark", false);
  korp().answerJSON("/auth1", "getconfig", ns::Value(config));
  std::optional<bool> third;
  store().getisEnableWaterMark([&](bool ok) { third = ok; });
  EXPECT_EQ(third, true);
  settle();
  EXPECT_EQ(korp().requestsFor("/auth1", "getconfig").size(), 2u);
  EXPECT_TRUE(store().isEnableWaterMark());
}

TEST_F(SwitchesTest, UserInformationIsStoredAndAFailureKeepsIt) {
  auto alice = *org().userByAccount("alice");
  store().getAndSaveUserMessage();
  settle();
  ASSERT_TRUE(store().userMessage());
  EXPECT_EQ(store().userMessage()->get("userid").stringValue(), alice.id);
  EXPECT_EQ(store().sPName(), alice.name);
  EXPECT_EQ(store().sPAccount(), alice.account);
  EXPECT_EQ(settingsFile().get("name").stringValue(), alice.name);

  korp().answerError("/user", "get", 500, 500000, "internal");
  store().getAndSaveUserMessage();
  settle();
  EXPECT_EQ(store().sPName(), alice.name);
  EXPECT_EQ(store().userMessage()->get("account").stringValue(), "alice");
  EXPECT_FALSE(performer_->calls.empty());

  // The server's error object under 200 is no record: it replaces none, and
  // its check tells it.
  performer_->calls.clear();
  korp().answerError("/user", "get", 200, 500000, "internal");
  store().getAndSaveUserMessage();
  settle();
  EXPECT_FALSE(store().userMessage()->contains("errcode"));
  EXPECT_EQ(store().userMessage()->get("account").stringValue(), "alice");
  EXPECT_FALSE(performer_->calls.empty());

  // An answer without "name" is kept whole; the names stay.
  korp().answerJSON("/user", "get", ns::Value(ns::Dictionary{{"userid", "u-2"}, {"account", "carol"}}));
  store().getAndSaveUserMessage();
  settle();
  EXPECT_EQ(store().userMessage()->get("userid").stringValue(), "u-2");
  EXPECT_EQ(store().sPAccount(), alice.account);
}

// The store's navigation buttons: 40 x 40 without a title, the side's
// image insets, and the package picture drawn as a shape in the main colour
// (the package's "KAppMainColor" 221-51-51-1), never in its own black.
TEST_F(SwitchesTest, TheStoresNavigationButtonsDrawTheirPictureInTheMainColour) {
  ASSERT_EQ(store().OEMConfig().get("KAppMainColor").stringValue(), "221-51-51-1");
  const ui::Color main(221 / 255.0, 51 / 255.0, 51 / 255.0, 1);
  auto image = ui::Image::imageWithColor(ui::Color(0, 0, 0, 1), {20, 20});
  auto target = std::make_shared<ui::View>();
  struct Case {
    bool isLeft;
    std::int64_t index;
    ui::EdgeInsets insets;
  } cases[] = {{true, 0, {9, 0, 10, 19}}, {false, 1, {9, 17, 10, 2}}, {false, 2, {9, 11, 10, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    auto button = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, image, c.isLeft, target, &ui::View::layoutIfNeeded, c.index);
    EXPECT_EQ(button->imageEdgeInsets(), c.insets);
    EXPECT_EQ(button->frame(), ui::RectMake(0, 0, 40, 40));
    button->layoutIfNeeded();
    auto picture = ui::renderView(*button, 1);
    ASSERT_TRUE(picture);
    const pictureink::Ink ink = pictureink::inkOf(*picture, main, 0.1);
    EXPECT_GE(ink.matching, 15 * 15);
    EXPECT_EQ(ink.other, 0) << "nothing in the picture's own black";
  }
  auto strip = PXDData::GetImageWithColor_andHeight(ui::Color(0, 0, 1, 1), 6);
  EXPECT_EQ(strip->size(), (ui::Size{1, 6}));
  EXPECT_DOUBLE_EQ(strip->colorAtPixel(0, strip->pixelHeight() - 1).blue(), 1);
}

TEST_F(SwitchesTest, TheTopScreenIsTheSelectedTabsTop) {
  auto services = std::make_shared<MainInterface>();
  AppServices::registerServices(services);
  EXPECT_EQ(store().getTopViewController(), nullptr);  // no main interface yet

  auto deeper = std::make_shared<ui::ViewController>();
  auto first = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
  auto second = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
  second->pushViewController_animated(deeper, false);
  auto tabs = std::make_shared<ui::TabBarController>();
  tabs->setViewControllers({first, second});
  auto split = std::make_shared<openSplitViewController>();
  split->setViewControllers({tabs, std::make_shared<ui::ViewController>()});
  services->split = split;
  ns::RunLoop::main().drain();

  tabs->setSelectedIndex(1);
  EXPECT_EQ(store().getTopViewController(), deeper);
  tabs->setSelectedIndex(0);
  EXPECT_EQ(store().getTopViewController(), first->topViewController());
  // A tab that is no navigation controller has no top screen to give.
  tabs->setViewControllers({std::make_shared<ui::ViewController>()});
  EXPECT_EQ(store().getTopViewController(), nullptr);
}

}  // namespace

// The module router: targets by class name from the registry, actions by
// name, a fresh target per call unless the caller asks to keep it, nothing
// for what does not exist.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/kits/router/Router.h"

namespace kit {
namespace {

struct Record : ns::Object {
  explicit Record(std::string n) : name(std::move(n)) {}
  std::string name;
};
struct Screen : ns::Object {};
struct SearchScreen : Screen {};

std::atomic<int> made{0};
std::atomic<int> alive{0};

class Target_Sample : public RouterTarget {
 public:
  Target_Sample() {
    ++made;
    ++alive;
    addAction("Action_Echo", &Target_Sample::Action_Echo);
    addAction("Action_Count", &Target_Sample::Action_Count);
    addAction("Action_IsEmpty", &Target_Sample::Action_IsEmpty);
    addAction("Action_Record", &Target_Sample::Action_Record);
    addAction("Action_SearchScreenType", &Target_Sample::Action_SearchScreenType);
    addAction("Action_Nothing", &Target_Sample::Action_Nothing);
    addAction("Action_CallsCount", &Target_Sample::Action_CallsCount);
    addAction("Action_Self", &Target_Sample::Action_Self);
  }
  ~Target_Sample() override { --alive; }

  ns::Value Action_Echo(const ns::Value& params) { return params; }
  ns::Value Action_Count(const ns::Value& params) { return ns::Value(static_cast<long long>(params.dictionary().size())); }
  ns::Value Action_IsEmpty(const ns::Value& params) { return ns::Value(params.dictionary().empty()); }
  ns::Value Action_Record(const ns::Value& params) { return params["record"]; }
  ns::Value Action_SearchScreenType(const ns::Value&) { return ClassToken::of<SearchScreen>("SearchScreen"); }
  ns::Value Action_Nothing(const ns::Value&) { return {}; }
  // An action that reaches another target through the router.
  ns::Value Action_CallsCount(const ns::Value& params) {
    return Router::sharedInstance().performTarget_action_params_shouldCacheTarget("Sample", "Count", params, false);
  }
  ns::Value Action_Self(const ns::Value&) { return ns::Value(reinterpret_cast<std::intptr_t>(this)); }
};

class RouterTest : public testing::Test {
 protected:
  void SetUp() override {
    made = 0;
    Router::sharedInstance().registerTargetClass("Target_Sample", [] { return std::make_shared<Target_Sample>(); });
  }
  void TearDown() override { Router::sharedInstance().unregisterTargetClass("Target_Sample"); }
  ns::Value perform(std::string_view target, std::string_view action, const ns::Value& params = {},
                    bool cache = false) {
    return Router::sharedInstance().performTarget_action_params_shouldCacheTarget(target, action, params, cache);
  }
};

TEST_F(RouterTest, WhatDoesNotExistGivesNothing) {
  struct Case {
    const char* target;
    const char* action;
  } cases[] = {
      {"Missing", "Echo"},          // no such target class
      {"Sample", "Missing"},        // no such action
      {"Sample", "Action_Echo"},    // the member's name is not the action's
      {"Target_Sample", "Echo"},    // nor is the class name the target's
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + "/" + c.action);
    EXPECT_TRUE(perform(c.target, c.action, ns::Dictionary{{"a", 1}}).isNil());
  }
}

TEST_F(RouterTest, ResultsComeBackAsTheActionGivesThem) {
  auto record = std::make_shared<Record>("r1");
  ns::Dictionary params{{"record", record}, {"n", 2}};

  ns::Value object = perform("Sample", "Record", params);
  EXPECT_EQ(object.object().get(), record.get());  // the very object, not a copy

  ns::Value number = perform("Sample", "Count", params);
  EXPECT_TRUE(number.isInteger());
  EXPECT_EQ(number.integerValue(), 2);

  ns::Value flag = perform("Sample", "IsEmpty", ns::Dictionary{});
  EXPECT_TRUE(flag.isBool());
  EXPECT_TRUE(flag.boolValue());

  EXPECT_TRUE(perform("Sample", "Nothing", params).isNil());

  // The parameters arrive unchanged; a call without any gives Nil.
  EXPECT_EQ(perform("Sample", "Echo", params), ns::Value(params));
  EXPECT_TRUE(perform("Sample", "Echo").isNil());
}

TEST_F(RouterTest, AClassAnswersKindTestsForDerivedClassesToo) {
  auto token = perform("Sample", "SearchScreenType").objectAs<ClassToken>();
  ASSERT_TRUE(token);
  EXPECT_EQ(token->name(), "SearchScreen");
  struct DerivedSearch : SearchScreen {};
  EXPECT_TRUE(isKindOfClass(std::make_shared<SearchScreen>(), token));
  EXPECT_TRUE(isKindOfClass(std::make_shared<DerivedSearch>(), token));
  EXPECT_FALSE(isKindOfClass(std::make_shared<Screen>(), token));
  EXPECT_FALSE(isKindOfClass(std::shared_ptr<ns::Object>(), token));
  EXPECT_FALSE(isKindOfClass(std::make_shared<SearchScreen>(), nullptr));
}

TEST_F(RouterTest, EachCallMakesAFreshTargetAndDropsIt) {
  int aliveBefore = alive;
  ns::Value first = perform("Sample", "Self");
  ns::Value second = perform("Sample", "Self");
  EXPECT_EQ(made, 2);
  EXPECT_EQ(alive, aliveBefore);  // nothing kept between calls
  EXPECT_FALSE(first.isNil());
  EXPECT_TRUE(perform("Sample", "Missing").isNil());
  EXPECT_EQ(alive, aliveBefore);  // also when the action is missing
}

TEST_F(RouterTest, TheCacheFlagKeepsOneTargetUntilReleased) {
  ns::Value first = perform("Sample", "Self", {}, true);
  ns::Value second = perform("Sample", "Self", {}, true);
  EXPECT_EQ(first, second);
  EXPECT_EQ(made, 1);
  Router::sharedInstance().releaseCachedTargetWithTargetName("Sample");
  perform("Sample", "Self", {}, false);
  EXPECT_EQ(made, 2);
}

TEST_F(RouterTest, AnActionMayCallTheRouterAgain) {
  ns::Value n = perform("Sample", "CallsCount", ns::Dictionary{{"a", 1}, {"b", 2}, {"c", 3}});
  EXPECT_EQ(n.integerValue(), 3);
  EXPECT_EQ(made, 2);
}

TEST_F(RouterTest, ARegistrationCanBeReplacedAndRemoved) {
  struct Target_Other : RouterTarget {
    Target_Other() { addAction("Action_Echo", [](const ns::Value&) { return ns::Value("other"); }); }
  };
  Router::sharedInstance().registerTargetClass("Target_Sample", [] { return std::make_shared<Target_Other>(); });
  EXPECT_EQ(perform("Sample", "Echo", ns::Dictionary{}).stringValue(), "other");
  Router::sharedInstance().unregisterTargetClass("Target_Sample");
  EXPECT_FALSE(Router::sharedInstance().hasTargetClass("Target_Sample"));
  EXPECT_TRUE(perform("Sample", "Echo", ns::Dictionary{}).isNil());
}

}  // namespace
}  // namespace kit

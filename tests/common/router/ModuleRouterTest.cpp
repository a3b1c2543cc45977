// The program's wrappers over the module router: which target and action
// each reaches, what it puts in the dictionary, and what it gives back when
// the target, the action or the right kind of result is missing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/router/ModuleRouter.h"
#include "common/router/RouterParameters.h"
#include "platform/kits/router/Router.h"

namespace {

struct Call {
  std::string target, action;
  ns::Value params;
};
std::vector<Call> calls;

struct Entry : ns::Object {};
struct ListScreen : ui::ViewController {
  std::vector<std::string> received;
};

// A target that records every call of the given actions and answers what
// the test tells it to.
class RecordingTarget : public kit::RouterTarget {
 public:
  RecordingTarget(std::string name, const std::vector<std::string>& actions, ns::Value answer) {
    for (const auto& action : actions) {
      addAction("Action_" + action, [name, action, answer](const ns::Value& params) {
        calls.push_back({name, action, params});
        return answer;
      });
    }
  }
};

struct TargetSpec {
  const char* name;
  std::vector<std::string> actions;
};
const std::vector<TargetSpec> kTargets = {
    {"PXDDocumentModule",
     {"PXDCategoryTableViewController", "PXDCategoryTableViewControllerType", "PXDCategorySearchViewController",
      "PXDCategorySearchViewControllerType", "ReloadDataWithOutNet_PXDCategoryTableViewController",
      "AddOneCellRowWithDocRelation_PXDCategoryTableViewController",
      "AddOneCellRowForUploadedFile_PXDCategoryTableViewController",
      "AddOneCellRowForPaUpload_PXDCategoryTableViewController",
      "ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController"}},
    {"PXDRecent",
     {"PXDUpdatesVC", "PXDRecentFilesVC", "PXDRecentFilesReloadWhenViewAppear", "PXDFavoriteVC",
      "PXDFavoriteLocalRefreshFile", "PXDFavoriteShowThumbnailAndStartNext"}},
    {"PersonalModule",
     {"PXDSettingController", "PXDLanguageSettingController", "PXDMessageNotificationController",
      "PXDRecycleSearchControllerType"}},
    {"SettingModule", {"PXDDetailSettingController"}},
    {"HelpModule", {"PXDQuickEnterPreviewViewController"}},
    {"PXDLogin", {"PXDLoginVCWithAnimation"}},
    {"PXDChangePassword", {"PXDChangePasswordInit"}},
    {"MoveOrCopyModule", {"PXDDestinationNavigationController"}},
    {"AddVisitorModule", {"PXDAddVisitorControllerType"}},
    {"TagsModule", {"PXDAddDocumentTagsViewControllerType"}},
};

void registerRecorders(const ns::Value& answer) {
  for (const auto& t : kTargets) {
    std::string name = t.name;
    auto actions = t.actions;
    kit::Router::sharedInstance().registerTargetClass(
        "Target_" + name, [name, actions, answer] { return std::make_shared<RecordingTarget>(name, actions, answer); });
  }
}

void unregisterAll() {
  for (const auto& t : kTargets) kit::Router::sharedInstance().unregisterTargetClass(std::string("Target_") + t.name);
}

class ModuleRouterTest : public testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  void TearDown() override { unregisterAll(); }
  ModuleRouter& router = ModuleRouter::sharedInstance();
};

// Every wrapper, with the target and action it must reach.
struct Wrapper {
  const char* target;
  const char* action;
  std::function<ns::Value(ModuleRouter&)> call;  // the result as a value (Nil for none)
};

std::vector<Wrapper> wrappers() {
  auto screen = [](auto&& r) { return ns::Value(r); };
  ns::Dictionary p{{"k", "v"}};
  return {
      {"PXDDocumentModule", "PXDCategoryTableViewController",
       [=](ModuleRouter& m) { return screen(m.Action_PXDCategoryTableViewController(p)); }},
      {"PXDDocumentModule", "PXDCategoryTableViewControllerType",
       [=](ModuleRouter& m) { return screen(m.Action_PXDCategoryTableViewControllerType()); }},
      {"PXDDocumentModule", "PXDCategorySearchViewController",
       [=](ModuleRouter& m) { return screen(m.Action_PXDCategorySearchViewController(p)); }},
      {"PXDDocumentModule", "PXDCategorySearchViewControllerType",
       [=](ModuleRouter& m) { return screen(m.Action_PXDCategorySearchViewControllerType()); }},
      {"PXDDocumentModule", "ReloadDataWithOutNet_PXDCategoryTableViewController",
       [=](ModuleRouter& m) { m.Action_ReloadDataWithOutNet_PXDCategoryTableViewController(p); return ns::Value(); }},
      {"PXDDocumentModule", "AddOneCellRowWithDocRelation_PXDCategoryTableViewController",
       [=](ModuleRouter& m) { m.Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController(p); return ns::Value(); }},
      {"PXDDocumentModule", "AddOneCellRowForUploadedFile_PXDCategoryTableViewController",
       [=](ModuleRouter& m) { m.Action_AddOneCellRowForUploadedFile_PXDCategoryTableViewController(p); return ns::Value(); }},
      {"PXDDocumentModule", "AddOneCellRowForPaUpload_PXDCategoryTableViewController",
       [=](ModuleRouter& m) { m.Action_AddOneCellRowForPaUpload_PXDCategoryTableViewController(p); return ns::Value(); }},
      {"PXDDocumentModule", "ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController",
       [=](ModuleRouter& m) { m.Action_ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController(p); return ns::Value(); }},
      {"PXDRecent", "PXDUpdatesVC", [](ModuleRouter& m) { return m.PXDUpdates_VC(); }},
      {"PXDRecent", "PXDRecentFilesVC", [](ModuleRouter& m) { return m.PXDRecentFiles_VC(); }},
      {"PXDRecent", "PXDRecentFilesReloadWhenViewAppear",
       [](ModuleRouter& m) { m.PXDRecentFiles_ReloadWhenViewAppearWithVC(std::make_shared<ListScreen>()); return ns::Value(); }},
      {"PXDRecent", "PXDFavoriteVC", [](ModuleRouter& m) { return m.PXDFavorite_VC(); }},
      {"PXDRecent", "PXDFavoriteLocalRefreshFile",
       [](ModuleRouter& m) { m.PXDFavorite_LocalRefreshFileWithVC(std::make_shared<ListScreen>()); return ns::Value(); }},
      {"PXDRecent", "PXDFavoriteShowThumbnailAndStartNext",
       [](ModuleRouter& m) { m.PXDFavorite_ShowThumbnailAndStartNext(std::make_shared<Entry>()); return ns::Value(); }},
      {"PersonalModule", "PXDSettingController", [=](ModuleRouter& m) { return screen(m.Action_PXDSettingController(p)); }},
      {"PersonalModule", "PXDLanguageSettingController",
       [=](ModuleRouter& m) { return screen(m.Action_PXDLanguageSettingController(p)); }},
      {"PersonalModule", "PXDMessageNotificationController",
       [=](ModuleRouter& m) { return screen(m.Action_PXDMessageNotificationController(p)); }},
      {"PersonalModule", "PXDRecycleSearchControllerType",
       [=](ModuleRouter& m) { return screen(m.Action_PXDRecycleSearchControllerType()); }},
      {"SettingModule", "PXDDetailSettingController",
       [=](ModuleRouter& m) { return screen(m.Action_PXDDetailSettingController(p)); }},
      {"HelpModule", "PXDQuickEnterPreviewViewController",
       [=](ModuleRouter& m) { return screen(m.Action_PXDQuickEnterPreviewViewController(p)); }},
      {"PXDLogin", "PXDLoginVCWithAnimation",
       [](ModuleRouter& m) { return m.PXDLogin_VCWithAnimation_thirdAuth(true, ns::Dictionary{}); }},
      {"PXDChangePassword", "PXDChangePasswordInit", [](ModuleRouter& m) { return m.PXDChangePassword_Init(); }},
      {"MoveOrCopyModule", "PXDDestinationNavigationController",
       [=](ModuleRouter& m) { return screen(m.Action_PXDDestinationNavigationController(p)); }},
      {"AddVisitorModule", "PXDAddVisitorControllerType",
       [=](ModuleRouter& m) { return screen(m.Action_PXDAddVisitorControllerType()); }},
      {"TagsModule", "PXDAddDocumentTagsViewControllerType",
       [=](ModuleRouter& m) { return screen(m.Action_PXDAddDocumentTagsViewControllerType()); }},
  };
}

TEST_F(ModuleRouterTest, EachWrapperReachesItsTargetAndAction) {
  registerRecorders({});
  for (const auto& w : wrappers()) {
    SCOPED_TRACE(std::string(w.target) + "/" + w.action);
    calls.clear();
    w.call(router);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, w.target);
    EXPECT_EQ(calls[0].action, w.action);
  }
}

TEST_F(ModuleRouterTest, NothingRegisteredGivesNothingAndNeverFails) {
  for (const auto& w : wrappers()) {
    SCOPED_TRACE(std::string(w.target) + "/" + w.action);
    EXPECT_TRUE(w.call(router).isNil());
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(ModuleRouterTest, ScreenCreatorsAndClassQueriesKeepOnlyTheRightKind) {
  // An answer of another kind: screen creators and class queries give nothing.
  registerRecorders(std::make_shared<Entry>());
  EXPECT_EQ(router.Action_PXDCategoryTableViewController(), nullptr);
  EXPECT_EQ(router.Action_PXDSettingController(), nullptr);
  EXPECT_EQ(router.Action_PXDCategorySearchViewControllerType(), nullptr);
  // Typed wrappers hand the result over unchanged.
  EXPECT_TRUE(router.PXDUpdates_VC().objectAs<Entry>());

  auto screen = std::make_shared<ListScreen>();
  registerRecorders(screen);
  EXPECT_EQ(router.Action_PXDCategoryTableViewController(), screen);
  EXPECT_EQ(router.Action_PXDQuickEnterPreviewViewController(), screen);
  // The chooser must be a navigation controller: another screen is not enough.
  EXPECT_EQ(router.Action_PXDDestinationNavigationController(), nullptr);
  auto navigation = std::make_shared<ui::NavigationController>();
  registerRecorders(navigation);
  EXPECT_EQ(router.Action_PXDDestinationNavigationController(), navigation);
  EXPECT_EQ(router.Action_PXDSettingController(), navigation);

  registerRecorders(kit::ClassToken::of<ListScreen>("PXDCategorySearchViewController"));
  auto token = router.Action_PXDCategorySearchViewControllerType();  // no dictionary
  ASSERT_TRUE(token);
  EXPECT_TRUE(calls.back().params.isNil());
  EXPECT_TRUE(kit::isKindOfClass(screen, token));
  EXPECT_FALSE(kit::isKindOfClass(std::make_shared<ui::ViewController>(), token));
}

TEST_F(ModuleRouterTest, DictionariesPassUnchanged) {
  registerRecorders({});
  auto entry = std::make_shared<Entry>();
  ns::Dictionary params{{"DocRelation", entry}, {"rootFolderType", 1}, {"handleType", "normalDocument"},
                        {"InternalFile", ""}};
  router.Action_PXDCategoryTableViewController(params);
  EXPECT_EQ(calls.back().params, ns::Value(params));
  router.Action_PXDCategoryTableViewController();
  EXPECT_TRUE(calls.back().params.isNil());
  router.PXDChangePassword_Init();
  EXPECT_TRUE(calls.back().params.isNil());
}

TEST_F(ModuleRouterTest, BooleansTravelAsYesOrTheIntegerZero) {
  registerRecorders({});
  router.PXDLogin_VCWithAnimation_thirdAuth(false, {});
  ns::Value no = calls.back().params["isAnimation"];
  EXPECT_TRUE(no.isInteger());
  EXPECT_EQ(no.integerValue(), 0);
  EXPECT_FALSE(no.boolValue());
  EXPECT_FALSE(calls.back().params.dictionary().contains("thirdAuth"));

  ns::Dictionary handOver{{"ticket", "t-1"}};
  router.PXDLogin_VCWithAnimation_thirdAuth(true, handOver);
  ns::Value yes = calls.back().params["isAnimation"];
  EXPECT_TRUE(yes.isBool());
  EXPECT_TRUE(yes.boolValue());
  EXPECT_EQ(calls.back().params["thirdAuth"], ns::Value(handOver));
}

TEST_F(ModuleRouterTest, AMissingEntryTravelsAsTheNullPlaceholder) {
  registerRecorders({});
  router.PXDFavorite_ShowThumbnailAndStartNext(nullptr);
  EXPECT_TRUE(calls.back().params["docRelation"].isNull());
  auto entry = std::make_shared<Entry>();
  router.PXDFavorite_ShowThumbnailAndStartNext(entry);
  EXPECT_EQ(calls.back().params["docRelation"].object(), entry);
}

// A target of the kind the screens' issues add: a command acts on the
// screen under "crl" and does nothing for the null placeholder.
class Target_PXDDocumentModule : public kit::RouterTarget {
 public:
  Target_PXDDocumentModule() {
    addAction("Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController",
              &Target_PXDDocumentModule::Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController);
  }
  ns::Value Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController(const ns::Value& params) {
    auto screen = routerObjectParameter<ListScreen>(params, "crl");
    if (!screen) return {};
    screen->received.push_back(params["DocRelation"].isNil() ? "nothing" : "entry");
    return {};
  }
};

TEST_F(ModuleRouterTest, CommandsActOnTheScreenUnderCrlOnly) {
  kit::Router::sharedInstance().registerTargetClass("Target_PXDDocumentModule",
                                                    [] { return std::make_shared<Target_PXDDocumentModule>(); });
  auto screen = std::make_shared<ListScreen>();
  struct Case {
    ns::Value crl;
    ns::Value entry;
  } cases[] = {
      {ns::Value::null(), std::make_shared<Entry>()},
      {ns::Value(), std::make_shared<Entry>()},
      {std::make_shared<Entry>(), std::make_shared<Entry>()},  // not a list screen
      {screen, std::make_shared<Entry>()},
      {screen, ns::Value()},  // the other values pass on as they are, missing too
  };
  for (const auto& c : cases) {
    ns::Dictionary params;
    params.set("crl", c.crl);
    params.set("DocRelation", c.entry);
    router.Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController(params);
  }
  EXPECT_EQ(screen->received, (std::vector<std::string>{"entry", "nothing"}));
}

}  // namespace

// The search screen's modes: made by the module router for a tag as the
// properties screen asks, its class query, the mode switch, the internal-link
// path lookup and the external-link address.
#include <gmock/gmock.h>

#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/views/DetailNavigationController.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/views/openSplitViewController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/kits/router/ClassToken.h"
#include "platform/uikit/AlertView.h"
#include "shell/Target_ExternalLinkPreviewMoudle.h"
#include "tests/PXDController/search/SearchFixture.h"

namespace searchtest {
namespace {

using browsertest::RecordedScreen;
using browsertest::Recorder;

class SearchModesTest : public SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    box = org().addFolder(docid("Alice"), "Box", aliceId()).docid;
    org().addFile(box, "quarter.txt", "q", aliceId());
    org().setTags(docid("Alice/Box/quarter.txt"), {"季度"});
    kit::Router::sharedInstance().registerTargetClass("Target_ExternalLinkPreviewMoudle", [this] {
      auto t = std::make_shared<Recorder>(targets, "ExternalLinkPreviewMoudle");
      t->screen("PXDExternalLinkPreviewViewController",
                [] { return std::make_shared<RecordedScreen>("PXDExternalLinkPreviewViewController"); });
      return t;
    });
  }
  void TearDown() override {
    Target_ExternalLinkPreviewMoudle::registerWithRouter();
    store->setServerConfigDic(std::nullopt);
    SearchFixture::TearDown();
  }
  static std::string alertShown() {
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    return alert && !alert->isHidden() ? alert->message().value_or("") : std::string();
  }
  static void dismissAlert() {
    if (auto alert = PXDSingleAlertView::sharedAlertView()->alert()) PXDBaseRequest::dimissAlert(alert);
    // Gone, fade and all, before the next finger.
    ui::Automation::finishAnimations();
  }
  std::string box;
};

TEST_F(SearchModesTest, TheRouterActionWithATagFromThePropertiesScreenStartsATagSearch) {
  auto folder = entry(box, "Box", -1);
  auto search = searchByRouter(folder, "季度", std::string("propertyController"));
  ASSERT_TRUE(search);
  EXPECT_EQ(search->entryType(), std::optional<std::string>("propertyController"));
  EXPECT_EQ(search->parentDoc(), folder);
  EXPECT_EQ(search->indexCategory(), PXDCategorySearchViewController::kModeLabel);
  EXPECT_TRUE(search->documentLabelButton()->isSelected());
  EXPECT_FALSE(search->keyButton()->isSelected());
  EXPECT_EQ(search->searchTextField()->text(), "季度");
  EXPECT_TRUE(search->searchLabel()->isHidden());
  later(1);
  auto sent = searches();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(texts(sent[0].json["tags"]), (std::vector<std::string>{"季度"}));
  EXPECT_EQ(texts(sent[0].json["range"]), (std::vector<std::string>{rangeOf("Alice/Box")}));
  EXPECT_EQ(hitNames(search), (std::vector<std::string>{"quarter.txt"}));
  EXPECT_FALSE(search->isSearchLabel());
  EXPECT_FALSE(search->searchTextField()->isFirstResponder()) << "the keyboard is not raised";
}

TEST_F(SearchModesTest, TheClassQueryNamesTheSearchScreenAlone) {
  auto type = ModuleRouter::sharedInstance().Action_PXDCategorySearchViewControllerType();
  ASSERT_TRUE(type);
  auto search = searchByRouter(nullptr, "", std::nullopt);
  ASSERT_TRUE(search);
  EXPECT_TRUE(kit::isKindOfClass(std::static_pointer_cast<ns::Object>(search), type));
  EXPECT_FALSE(kit::isKindOfClass(std::static_pointer_cast<ns::Object>(openTopLevelScreen()), type));
}

TEST_F(SearchModesTest, AModeSwitchEmptiesTheListAndTheLinkModesHideIt) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  type(search, "quarter");
  later(1);
  ASSERT_EQ(search->searchResult().size(), 1u);
  ui::Automation::chooseSegment(search->segmentControl(), 1);
  later(1);
  ASSERT_EQ(search->searchResult().size(), 1u);
  ui::Automation::tap(search->documentLabelButton());
  EXPECT_TRUE(search->searchResult().empty());
  EXPECT_EQ(search->searchTextField()->text(), "");
  EXPECT_EQ(search->segmentControl()->selectedSegmentIndex(), 0);
  EXPECT_EQ(search->searchTextField()->placeholder(), pxddocument::localized("搜索文档标签"));
  for (const auto& button : {search->internalLinkButton(), search->externalLinkButton()}) {
    ui::Automation::tap(button);
    EXPECT_TRUE(search->tableView()->isHidden());
    EXPECT_TRUE(search->searchLabel()->isHidden());
    EXPECT_FALSE(search->segmentView()->superview());
    EXPECT_TRUE(button->isSelected());
    EXPECT_FALSE(search->documentLabelButton()->isSelected());
  }
  server().vlsp().clearRequests();
  type(search, "Alice/Box");
  later(1);
  EXPECT_EQ(server().vlsp().requestCount(), 0u) << "typing does nothing in the link modes";
  ui::Automation::tap(search->keyButton());
  EXPECT_TRUE(search->segmentView()->superview());
  EXPECT_FALSE(search->tableView()->isHidden());
  later(1);
}

TEST_F(SearchModesTest, TheInternalLinkPathOpensTheFolderWithTheEntryMarked) {
  struct Case {
    const char* name;
    std::optional<std::string> prefix;
    std::string text;
    bool opens;
  };
  const Case cases[] = {
      {"an empty prefix takes the whole text", "", "Alice/Box/quarter.txt", true},
      {"the prefix and a path", "corvane:", "corvane:Alice/Box/quarter.txt", true},
      {"exactly the prefix", "corvane:", "corvane:", false},
      {"without the prefix", "corvane:", "Alice/Box/quarter.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->setServerConfigDic(ns::Dictionary{{"internal_link_prefix", *c.prefix}});
    auto search = searchFrom({"Alice"});
    ASSERT_TRUE(search);
    ui::Automation::tap(search->internalLinkButton());
    type(search, c.text);
    ui::Automation::pressReturn(search->searchTextField());
    ui::Automation::finishAnimations();
    idle();
    const auto lookups = server().vlsp().requestsFor("/file", "getinfobypath");
    if (!c.opens) {
      EXPECT_TRUE(lookups.empty());
      EXPECT_EQ(alertShown(), store->getLocalizableStringForKey_withTable("抱歉，您输入的文档路径不存在"));
      EXPECT_EQ(tab->topViewController(), search);
      dismissAlert();
      continue;
    }
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].json["namepath"].stringValue(), "Alice/Box/quarter.txt");
    auto folder = std::dynamic_pointer_cast<PXDCategoryTableViewController>(tab->topViewController());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->parentDoc()->docID(), std::optional<std::string>(box));
    EXPECT_EQ(folder->internalFileDocID(), std::optional<std::string>(docid("Alice/Box/quarter.txt")));
    idle();
  }
}

// A path's lookup answered 200 with anything but the entry opens nothing
// and is told, the server's error object in the lookup's words.
TEST_F(SearchModesTest, AnInternalLinkPathWhoseLookupNamesNoEntryOpensNothingAndIsTold) {
  store->setServerConfigDic(ns::Dictionary{{"internal_link_prefix", ""}});
  struct Case {
    std::string body;
    std::string told;
  };
  const Case cases[] = {{"", PXDData::kAnsweredFailureText},
                        {"<html>sign in</html>", PXDData::kAnsweredFailureText},
                        {"{}", PXDData::kAnsweredFailureText},
                        {R"({"errcode": 404006, "errmsg": "x"})", "抱歉，您输入的文档路径不存在"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string body = c.body;
    server().vlsp().on("/file", "getinfobypath",
                       [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                         out.text(body, "application/json", 200);
                       });
    auto search = searchFrom({"Alice"});
    ASSERT_TRUE(search);
    performer->calls.clear();
    ui::Automation::tap(search->internalLinkButton());
    type(search, "Alice/Box/quarter.txt");
    ui::Automation::pressReturn(search->searchTextField());
    ui::Automation::finishAnimations();
    idle();
    EXPECT_EQ(tab->topViewController(), search);
    const auto shown = reports();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&](const std::string& line) { return line.find(c.told) != std::string::npos; }),
              1)
        << testing::PrintToString(shown);
  }
}

TEST_F(SearchModesTest, TheExternalLinkAddressEndsAtTheFirstBlankAndNothingOpensOffline) {
  auto search = searchFrom({"Alice"});
  ASSERT_TRUE(search);
  ui::Automation::tap(search->externalLinkButton());
  type(search, "http://127.0.0.1:9/link/abc and more words");
  ui::Automation::pressReturn(search->searchTextField());
  ui::Automation::finishAnimations();
  idle();
  const auto* opened = targets.last("PXDExternalLinkPreviewViewController");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->params["file"].stringValue(), "http://127.0.0.1:9/link/abc");
  EXPECT_EQ(tab->topViewController(), opened->screen);

  ui::Automation::goBack();
  ui::Automation::finishAnimations();
  targets.calls.clear();
  clearNotices();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  ui::Automation::tap(search->searchTextField());
  ui::Automation::pressReturn(search->searchTextField());
  ui::Automation::finishAnimations();
  idle();
  EXPECT_FALSE(targets.last("PXDExternalLinkPreviewViewController"));
  EXPECT_EQ(tab->topViewController(), search);
  EXPECT_THAT(notices(), testing::Contains("网络连接失败|哭脸"));
}

TEST_F(SearchModesTest, OfflineTheFavouritesAreNotAskedAndCancelClosesTheScreen) {
  org().addFavourite(aliceId(), box);
  auto folder = openByTaps({"Alice"});
  server().vlsp().clearRequests();
  clearNotices();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  ui::Automation::tap(folder->searchTableBar());
  ui::Automation::finishAnimations();
  auto search = std::dynamic_pointer_cast<PXDCategorySearchViewController>(tab->topViewController());
  ASSERT_TRUE(search);
  later(0.3);
  EXPECT_TRUE(server().vlsp().requestsFor("/favorites", "list").empty());
  EXPECT_TRUE(search->collectPathAry().empty());
  EXPECT_THAT(notices(), testing::Contains("网络连接失败|哭脸"));
  EXPECT_TRUE(search->gestureRecognizerShouldBegin(*tab->interactivePopGestureRecognizer()));
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  ui::Automation::tap(search->cancelButton());
  ui::Automation::finishAnimations();
  EXPECT_EQ(tab->topViewController(), folder);
  idle();
}

TEST_F(SearchModesTest, OnThePadTheExternalLinkReplacesTheDetailPaneAndItsPlayer) {
  viewtest::usePad();
  auto search = searchFrom({"Alice"});
  ASSERT_TRUE(search);
  EXPECT_DOUBLE_EQ(search->tableView()->frame().width(), PXDCategorySearchViewController::kPadListWidth);
  auto tabs = std::make_shared<ui::TabBarController>();
  tabs->setViewControllers({tab});
  auto detail = std::make_shared<DetailNavigationControllerCore>();
  detail->setViewControllers({std::make_shared<ui::ViewController>()});
  detail->setPlayerViewController(std::make_shared<ui::ViewController>());
  auto split = std::make_shared<openSplitViewController>();
  split->setViewControllers({tabs, detail});
  showWindow(split);

  ui::Automation::tap(search->externalLinkButton());
  type(search, "http://127.0.0.1:9/link/abc");
  ui::Automation::pressReturn(search->searchTextField());
  ui::Automation::finishAnimations();
  idle();
  const auto* opened = targets.last("PXDExternalLinkPreviewViewController");
  ASSERT_TRUE(opened);
  ASSERT_EQ(detail->viewControllers().size(), 1u);
  EXPECT_EQ(detail->viewControllers()[0], opened->screen);
  EXPECT_FALSE(detail->playerViewController());
  EXPECT_EQ(store->externalLinkPreviewController(), opened->screen);
  EXPECT_EQ(tab->topViewController(), search) << "the list side stays";
  store->setExternalLinkPreviewController(nullptr);
}

}  // namespace
}  // namespace searchtest

// The search screen's row actions on the local Corvane: a hit row's more
// button opens the panel's search form (7 rows for a file, 6 for a folder)
// and each row reaches its flow for that hit; with the keyboard up the
// button only hides it; a list replaced under the panel or its question
// touches no other entry; the mobile-data prompt's continue with Wi-Fi only;
// the delete keeps a record something else needs and removes the row; a
// folder with locked content asks once more.
#include <filesystem>
#include <fstream>

#include "PXDController/PXD_CommomModule/PXDOneEntryDeleteHost.h"
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "PXDController/PXD_PreviewModule/PXDOpenFileWithOtherappView.h"
#include "PXDController/PXD_ShareModule/View/PXDShareFunctionView.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"
#include "tests/PXDController/search/SearchFixture.h"

namespace searchtest {
namespace {

using browsertest::RecordedScreen;
using browsertest::RecordedScreenOf;
using browsertest::Recorder;
using InternalLinkScreen = RecordedScreenOf<60>;
using ExternalLinkScreen = RecordedScreenOf<61>;

class SearchRowActionsTest : public SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    server().addSharingResources();
    PXDData::setFreeDiskSpaceForTesting(std::int64_t{1} << 40);
    PXDSingleAlertView::sharedAlertView()->dismiss();
    resetOverlay();
    auto& router = kit::Router::sharedInstance();
    router.registerTargetClass("Target_InternalLinkModule", [this] {
      auto t = std::make_shared<Recorder>(targets, "InternalLinkModule");
      t->screen("PXDShareInternalLinkController",
                [] { return std::make_shared<InternalLinkScreen>("PXDShareInternalLinkController"); });
      return t;
    });
    router.registerTargetClass("Target_ExternalLinkModule", [this] {
      auto t = std::make_shared<Recorder>(targets, "ExternalLinkModule");
      t->screen("PXDShareViewController", [] { return std::make_shared<ExternalLinkScreen>("PXDShareViewController"); });
      return t;
    });
    box = org().addFolder(docid("Alice"), "Box", aliceId()).docid;
    org().addFile(box, "quarter.txt", "q1", aliceId());
    org().addFile(box, "quartet.txt", "q2", aliceId());
    quarry = org().addFolder(box, "quarry", aliceId()).docid;
  }
  void TearDown() override {
    PXDfileFunctionView::shareManger()->removeFunctionView();
    PXDShareFunctionView::shareManger()->removeFunctionView();
    resetOverlay();
    PXDSingleAlertView::sharedAlertView()->dismiss();
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("noWifiLimit");
    store->setSWifiOnly(false);
    auto& router = kit::Router::sharedInstance();
    router.unregisterTargetClass("Target_InternalLinkModule");
    router.unregisterTargetClass("Target_ExternalLinkModule");
    SearchFixture::TearDown();
  }
  static void resetOverlay() {
    auto overlay = PXDOpenFileWithOtherappView::sharedManager();
    overlay->removeMyDefineView();
    overlay->setIsThirdAppOpen(false);
    overlay->setPreviewItem(nullptr);
  }

  // The screen searched for "quar" in Box: two files and a folder.
  std::shared_ptr<PXDCategorySearchViewController> searched() {
    auto search = searchFrom({"Alice", "Box"});
    EXPECT_TRUE(search);
    if (!search) return nullptr;
    type(search, "quar");
    later(1);
    search->searchTextField()->resignFirstResponder();
    EXPECT_EQ(hitNames(search).size(), 3u);
    clearNotices();
    server().korp().clearRequests();
    server().vlsp().clearRequests();
    return search;
  }
  std::shared_ptr<DocRelation> hit(const std::shared_ptr<PXDCategorySearchViewController>& search,
                                   const std::string& name) {
    for (const auto& h : search->searchResult())
      if (h->docDetail()->docName() == name) return h;
    ADD_FAILURE() << name << " is not a hit";
    return nullptr;
  }
  std::int64_t rowOf(const std::shared_ptr<PXDCategorySearchViewController>& search, const std::string& name) {
    const auto names = hitNames(search);
    return std::find(names.begin(), names.end(), name) - names.begin();
  }
  // The more button of the hit's row, tapped as a person taps it.
  std::shared_ptr<ui::Button> tapMore(const std::shared_ptr<PXDCategorySearchViewController>& search,
                                      const std::string& name) {
    ui::Automation::settle();
    auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(
        search->tableView()->cellForRowAtIndexPath({0, rowOf(search, name)}));
    EXPECT_TRUE(cell) << name;
    if (!cell) return nullptr;
    ui::Automation::tap(cell->moreButton());
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    return cell->moreButton();
  }
  void choose(const std::shared_ptr<PXDCategorySearchViewController>& search, const std::string& name,
              std::int64_t item) {
    tapMore(search, name);
    tapPanelItem(item);
    idle();
  }
  static std::optional<std::string> alertMessage() {
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    if (!alert || !alert->superview()) return std::nullopt;
    return alert->message();
  }
  static void pick(const std::string& button) {
    ui::ListAutomation::pickAlertButton(button);
    idle();
  }
  std::vector<std::string> deletes() {
    std::vector<std::string> out;
    for (const auto& r : server().vlsp().requestsFor("/file", "delete")) out.push_back(r.json["docid"].stringValue());
    return out;
  }
  static std::vector<std::string> noWifiLimit() {
    std::vector<std::string> out;
    const ns::Value list = ns::UserDefaults::standardUserDefaults()->objectForKey("noWifiLimit");
    if (list.isArray())
      for (const ns::Value& id : list.array()) out.push_back(id.stringValue());
    return out;
  }
  bool promptShows() {
    for (const auto& v : ui::Application::sharedApplication().keyWindow()->subviews())
      if (std::dynamic_pointer_cast<PXDTransPointView>(v)) return true;
    return false;
  }

  std::string box;
  std::string quarry;
};

// ---------------------------------------------------------------- the panel

enum class Flow { OpenIn, OpenFolder, Download, SharePanel, InternalLink, ExternalLink, Favorite, Delete };

struct RowCase {
  const char* label;
  const char* hit;
  std::int64_t item;
  Flow flow;
};

class SearchPanelRowTest : public SearchRowActionsTest, public testing::WithParamInterface<RowCase> {};

TEST_P(SearchPanelRowTest, EachRowReachesItsFlowForTheChosenHit) {
  const RowCase& c = GetParam();
  auto search = searched();
  ASSERT_TRUE(search);
  auto chosen = hit(search, c.hit);
  ASSERT_TRUE(chosen);
  tapMore(search, c.hit);
  auto panel = PXDfileFunctionView::shareManger();
  ASSERT_TRUE(panel->isExist());
  const bool folder = std::string(c.hit) == "quarry";
  EXPECT_EQ(panel->currentItems().size(), folder ? 6u : 7u);
  EXPECT_TRUE(panel->isSearch());
  EXPECT_EQ(search->singleSelectIndex().row(), rowOf(search, c.hit));
  EXPECT_EQ(search->docID(), chosen->docID());
  EXPECT_EQ(search->selDocRelation(), chosen);
  tapPanelItem(c.item);
  idle();
  const std::string id = chosen->docID().value_or("");
  switch (c.flow) {
    case Flow::OpenIn: {
      ns::Clock::advance(PXDOpenFileWithOtherappView::kShowDelay);
      idle();
      auto overlay = PXDOpenFileWithOtherappView::sharedManager();
      EXPECT_TRUE(overlay->isThirdAppOpen());
      EXPECT_EQ(overlay->previewItem(), chosen);
      break;
    }
    case Flow::OpenFolder: {
      auto folderScreen = std::dynamic_pointer_cast<PXDCategoryTableViewController>(tab->topViewController());
      ASSERT_TRUE(folderScreen);
      EXPECT_EQ(folderScreen->parentDoc()->docID(), std::optional<std::string>(id));
      break;
    }
    case Flow::Download:
      ASSERT_TRUE(chosen->docDownload());
      EXPECT_EQ(chosen->docDownload()->status(), 0);
      EXPECT_EQ(notices(), (std::vector<std::string>{"已添加至下载列表|笑脸"}));
      break;
    case Flow::SharePanel:
      EXPECT_TRUE(PXDShareFunctionView::shareManger()->isExist());
      EXPECT_NE(PXDShareFunctionView::shareManger()->linkStr().find(c.hit), std::string::npos)
          << PXDShareFunctionView::shareManger()->linkStr();
      break;
    case Flow::InternalLink: {
      const auto* call = targets.last("PXDShareInternalLinkController");
      ASSERT_TRUE(call);
      const ns::Dictionary& p = call->params.dictionary();
      EXPECT_EQ(routerRecordOf<DocRelation>(p.get("docRelation")), chosen);
      EXPECT_TRUE(p.contains("isOwner"));
      EXPECT_FALSE(p.contains("rootFolderType")) << "a hit comes without its folder's library";
      EXPECT_EQ(tab->topViewController(), call->screen);
      break;
    }
    case Flow::ExternalLink: {
      const auto* call = targets.last("PXDShareViewController");
      ASSERT_TRUE(call);
      const ns::Dictionary& p = call->params.dictionary();
      EXPECT_EQ(routerRecordOf<DocRelation>(p.get("docRelation")), chosen);
      EXPECT_TRUE(p.get("sendImge").isNull());
      EXPECT_TRUE(p.get("linkTemplateDic").isDictionary());
      auto details = server().vlsp().requestsFor("/link", "getdetail");
      ASSERT_EQ(details.size(), 1u);
      EXPECT_EQ(details[0].json["docid"].stringValue(), id);
      break;
    }
    case Flow::Favorite: {
      auto added = server().vlsp().requestsFor("/favorites", "add");
      ASSERT_EQ(added.size(), 1u);
      EXPECT_EQ(added[0].json["docid"].stringValue(), id);
      EXPECT_EQ(chosen->docDetail()->isFavorite(), true);
      EXPECT_EQ(notices(), (std::vector<std::string>{"添加常用成功|笑脸"}));
      break;
    }
    case Flow::Delete: {
      const std::string message =
          fillTextPlaceholders(folder ? "确定要删除文件夹\"%@\"吗？" : "确定要删除文件\"%@\"吗？", {c.hit});
      EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(message))) << message;
      pick("确认删除");
      EXPECT_EQ(deletes(), (std::vector<std::string>{id}));
      EXPECT_EQ(rowOf(search, c.hit), static_cast<std::int64_t>(hitNames(search).size())) << "the row has gone";
      EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 2);
      break;
    }
  }
  // Nothing was asked about any other hit.
  for (const auto& r : server().vlsp().requests()) {
    if (r.json.isDictionary() && r.json.dictionary().contains("docid")) {
      EXPECT_EQ(r.json["docid"].stringValue(), id) << r.target;
    }
  }
}

const RowCase kRowCases[] = {
    {"FileOpenIn", "quarter.txt", 0, Flow::OpenIn},
    {"FileDownload", "quarter.txt", 1, Flow::Download},
    {"FileSharePanel", "quarter.txt", 2, Flow::SharePanel},
    {"FileInternalLink", "quarter.txt", 3, Flow::InternalLink},
    {"FileExternalLink", "quarter.txt", 4, Flow::ExternalLink},
    {"FileFavorite", "quarter.txt", 5, Flow::Favorite},
    {"FileDelete", "quarter.txt", 6, Flow::Delete},
    {"FolderOpen", "quarry", 0, Flow::OpenFolder},
    {"FolderSharePanel", "quarry", 1, Flow::SharePanel},
    {"FolderInternalLink", "quarry", 2, Flow::InternalLink},
    {"FolderExternalLink", "quarry", 3, Flow::ExternalLink},
    {"FolderFavorite", "quarry", 4, Flow::Favorite},
    {"FolderDelete", "quarry", 5, Flow::Delete},
};
INSTANTIATE_TEST_SUITE_P(Rows, SearchPanelRowTest, testing::ValuesIn(kRowCases),
                         [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.label); });

TEST_F(SearchRowActionsTest, WithTheKeyboardUpTheMoreButtonOnlyHidesIt) {
  auto search = searched();
  ASSERT_TRUE(search);
  ui::Automation::tap(search->searchTextField());
  ASSERT_TRUE(search->searchTextField()->isFirstResponder());
  auto button = tapMore(search, "quarter.txt");
  ASSERT_TRUE(button);
  EXPECT_FALSE(search->searchTextField()->isFirstResponder());
  EXPECT_FALSE(button->isSelected());
  EXPECT_FALSE(PXDfileFunctionView::shareManger()->isExist());
  EXPECT_FALSE(search->docID());
}

TEST_F(SearchRowActionsTest, AFavouriteHitIsOfferedItsRemoval) {
  org().addFavourite(aliceId(), docid("Alice/Box/quartet.txt"));
  auto search = searched();
  ASSERT_TRUE(search);
  auto chosen = hit(search, "quartet.txt");
  ASSERT_TRUE(chosen);
  ASSERT_EQ(chosen->docDetail()->isFavorite(), true) << "the page's check marked it";
  tapMore(search, "quartet.txt");
  EXPECT_EQ(PXDfileFunctionView::shareManger()->currentItems()[5].titleKey, "移出常用");
  tapPanelItem(5);
  idle();
  auto removed = server().vlsp().requestsFor("/favorites", "delete");
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].json["docid"].stringValue(), *chosen->docID());
  EXPECT_EQ(chosen->docDetail()->isFavorite(), false);
  EXPECT_EQ(notices(), (std::vector<std::string>{"移出常用 |笑脸"}));
}

// ---------------------------------------------------------------- the hit kept

TEST_F(SearchRowActionsTest, AListReplacedUnderThePanelOrItsQuestionTouchesNoOtherEntry) {
  auto search = searched();
  ASSERT_TRUE(search);
  const std::string quartet = docid("Alice/Box/quartet.txt");
  const auto searchFor = [&](const std::string& text) {
    search->searchTextField()->setText(text);
    search->textFieldChanged(search->searchTextField());
    later(1);
  };

  // The panel's choice comes after a search that no longer holds the hit:
  // the panel goes and nothing is asked or sent.
  tapMore(search, "quarter.txt");
  searchFor("quartet");
  ASSERT_EQ(hitNames(search), (std::vector<std::string>{"quartet.txt"}));
  search->didSelectedAtIndexPath_withBtn_lockType(6, nullptr, 0);
  idle();
  ui::Automation::finishAnimations();
  EXPECT_FALSE(PXDfileFunctionView::shareManger()->isExist());
  EXPECT_FALSE(alertMessage());
  EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::text("确认删除")));

  // The question is answered after a search that moved the hit to another
  // row: that hit goes, from its new row.
  tapMore(search, "quartet.txt");
  tapPanelItem(6);
  idle();
  searchFor("quar");
  ASSERT_EQ(hitNames(search).size(), 3u);
  ASSERT_NE(rowOf(search, "quartet.txt"), 0) << "the chosen row holds another hit now";
  pick("确认删除");
  EXPECT_EQ(deletes(), (std::vector<std::string>{quartet}));
  auto names = hitNames(search);
  EXPECT_EQ(std::count(names.begin(), names.end(), "quartet.txt"), 0);
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 2);
}

// ---------------------------------------------------------------- download

TEST_F(SearchRowActionsTest, ContinuingOnMobileDataWithWifiOnlyQueuesTheHitForMobileData) {
  auto search = searched();
  ASSERT_TRUE(search);
  auto chosen = hit(search, "quarter.txt");
  store->setSWifiOnly(true);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  choose(search, "quarter.txt", 1);
  ASSERT_TRUE(promptShows());
  EXPECT_EQ(search->transType(), 0) << "the prompt says Wi-Fi only is on";
  EXPECT_FALSE(chosen->docDownload()) << "nothing before the answer";
  ui::Automation::tap(search->pointView()->continueBtn());
  idle();
  EXPECT_FALSE(promptShows());
  ASSERT_TRUE(chosen->docDownload());
  EXPECT_EQ(chosen->docDownload()->status(), 0);
  EXPECT_EQ(noWifiLimit(), (std::vector<std::string>{*chosen->docID()}));
  EXPECT_FALSE(search->isNoWiFiLimit()) << "the record took it";
}

// The user let one download use mobile data: a hit already in the list
// takes nothing from that, and no later download of another hit does.
TEST_F(SearchRowActionsTest, ContinuingForAHitAlreadyQueuedLeavesNoPermissionForTheNext) {
  auto search = searched();
  ASSERT_TRUE(search);
  auto queued = hit(search, "quarter.txt");
  auto record = insert<DocDownload>();
  record->setDocID(queued->docID());
  record->setStatus(3);
  queued->setDocDownload(record);
  context->save();
  store->setSWifiOnly(true);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  choose(search, "quarter.txt", 1);
  ui::Automation::tap(search->pointView()->continueBtn());
  idle();
  EXPECT_EQ(notices(), (std::vector<std::string>{"已添加在下载列表|笑脸"}));
  EXPECT_FALSE(search->isNoWiFiLimit());

  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  auto other = hit(search, "quartet.txt");
  choose(search, "quartet.txt", 1);
  ASSERT_TRUE(other->docDownload());
  EXPECT_TRUE(noWifiLimit().empty());
}

TEST_F(SearchRowActionsTest, AHitQueuedBeforeIsToldSoAndAFailedOneIsFetchedAgain) {
  auto search = searched();
  ASSERT_TRUE(search);
  const struct {
    std::int64_t status;
    bool queuedAgain;
  } cases[] = {{0, false}, {1, false}, {2, false}, {6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    auto chosen = hit(search, "quarter.txt");
    auto record = insert<DocDownload>();
    record->setDocID(chosen->docID());
    record->setStatus(c.status);
    record->setRev(std::string("an older revision"));
    chosen->setDocDownload(record);
    clearNotices();
    choose(search, "quarter.txt", 1);
    EXPECT_EQ(notices(), (std::vector<std::string>{c.queuedAgain ? "已添加至下载列表|笑脸" : "已添加在下载列表|笑脸"}));
    EXPECT_EQ(record->status(), c.queuedAgain ? 0 : c.status);
  }
}

// The search form asks the server before it says a copy is there, and
// takes a copy of the revision whatever its watermark kind.
TEST_F(SearchRowActionsTest, ACopyOfTheRevisionIsToldAfterTheChecksAndAnOlderOneStartsOver) {
  auto search = searched();
  ASSERT_TRUE(search);
  auto chosen = hit(search, "quarter.txt");
  const std::string rev = org().entry(*chosen->docID())->rev;
  const struct {
    const char* label;
    ns::NetworkKind network;
    std::string rev;
    std::int64_t cacheType;
    std::vector<std::string> notices;
    std::optional<std::string> alert;
    bool copyStays;
  } cases[] = {
      {"the revision's copy", ns::NetworkKind::WiFi, rev, 0, {}, std::string("您已下载"), true},
      {"of another watermark kind", ns::NetworkKind::WiFi, rev, 1, {}, std::string("您已下载"), true},
      {"offline, the network first", ns::NetworkKind::None, rev, 0, {"网络连接失败|哭脸"}, std::nullopt, true},
      {"an older revision", ns::NetworkKind::WiFi, "an older revision", 0, {"已添加至下载列表|笑脸"}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto record = insert<DocDownload>();
    const std::string relative = PXDData::creatFileCachePathFromFileName_docID_cacheType(
        "quarter.txt", chosen->docID().value_or(""), "downloadCache");
    const auto path = PXDTableViewController::cachePathResolver()(relative);
    ASSERT_TRUE(path);
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
    std::ofstream(*path) << "local copy";
    record->setCachePath(relative);
    record->setDocID(chosen->docID());
    record->setStatus(5);
    record->setRev(c.rev);
    record->setDownloadedSize(10);
    record->setCacheType(c.cacheType);
    record->setCurrentNeedCacheType(0);
    chosen->setDocDownload(record);
    context->save();
    kit::Reachability::setDeviceNetwork(c.network);
    clearNotices();
    server().korp().clearRequests();
    choose(search, "quarter.txt", 1);
    EXPECT_EQ(notices(), c.notices);
    EXPECT_EQ(alertMessage(), c.alert);
    EXPECT_EQ(server().korp().requestsFor("/perm1", "check").size(), c.network == ns::NetworkKind::None ? 0u : 1u);
    EXPECT_EQ(std::filesystem::exists(*path), c.copyStays);
    if (!c.copyStays) {
      EXPECT_EQ(record->status(), 0);
      EXPECT_EQ(record->downloadedSize(), 0);
      EXPECT_EQ(record->rev(), std::optional<std::string>(rev));
    }
    PXDSingleAlertView::sharedAlertView()->dismiss();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  }
}

// ---------------------------------------------------------------- delete

TEST_F(SearchRowActionsTest, ADeletedHitWithARecentRecordStaysDetachedAndOthersGo) {
  auto search = searched();
  ASSERT_TRUE(search);
  auto recent = hit(search, "quarter.txt");
  auto plain = hit(search, "quartet.txt");
  ASSERT_TRUE(recent->parent());
  auto history = insert<History>();
  history->setDocID(recent->docID());
  recent->setHistory(history);
  context->save();

  choose(search, "quarter.txt", 6);
  pick("确认删除");
  choose(search, "quartet.txt", 6);
  pick("确认删除");

  EXPECT_EQ(deletes(), (std::vector<std::string>{*recent->docID(), *plain->docID()}));
  EXPECT_EQ(hitNames(search), (std::vector<std::string>{"quarry"}));
  EXPECT_EQ(cached(*recent->docID()), recent) << "the recent file keeps its record";
  EXPECT_FALSE(recent->parent());
  EXPECT_FALSE(cached(*plain->docID()));
}

TEST_F(SearchRowActionsTest, AFolderWithLockedContentAsksOnceMoreAndOtherwiseGoesAtOnce) {
  auto search = searched();
  ASSERT_TRUE(search);
  const std::string held = org().addFile(quarry, "held.txt", "x", aliceId()).docid;
  org().setLockHolder(held, aliceId());
  const std::string locked = fillTextPlaceholders(
      "您确定要删除文件夹\"%@\"吗？该文件夹下的某些子文件已被锁定，这些文件无法被删除，所在路径将保留", {"quarry"});

  choose(search, "quarry", 5);
  pick("确认删除");
  EXPECT_EQ(alertMessage(), locked);
  pick("取消");
  EXPECT_TRUE(deletes().empty());
  EXPECT_EQ(hitNames(search).size(), 3u);

  choose(search, "quarry", 5);
  pick("确认删除");
  EXPECT_EQ(alertMessage(), locked);
  pick("确定");
  EXPECT_EQ(deletes(), (std::vector<std::string>{quarry}));
  EXPECT_EQ(hitNames(search), (std::vector<std::string>{"quarter.txt", "quartet.txt"}));
}

TEST_F(SearchRowActionsTest, WithoutANetworkTheDeleteIsAnAlertAndNothingIsSent) {
  auto search = searched();
  ASSERT_TRUE(search);
  choose(search, "quarter.txt", 6);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  pick("确认删除");
  EXPECT_EQ(alertMessage(), "网络连接失败");
  EXPECT_TRUE(deletes().empty());
  EXPECT_EQ(hitNames(search).size(), 3u);
}

TEST_F(SearchRowActionsTest, OnThePadTheQuestionIsAnAlertWhoseSecondButtonDeletes) {
  viewtest::usePad();
  auto search = searched();
  ASSERT_TRUE(search);
  choose(search, "quarter.txt", 6);
  EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"取消", "删除"}));
  pick("删除");
  EXPECT_EQ(deletes().size(), 1u);
}

}  // namespace
}  // namespace searchtest

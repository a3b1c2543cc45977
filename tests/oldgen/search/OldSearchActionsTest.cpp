// The actions on an old search hit against the old local Corvane: the one
// open option row, the download (the copy checks before the permission), the
// internal link behind the frozen-account check, the external link's detail
// and template, and the delete with its locked-folder question, its local
// clean-up and its row found again after the list changed.
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "common/views/SingleAlertView.h"
#include "tests/support/AnswerFaults.h"
#include "oldgen/screens/panels/fileFunctionView.h"
#include "oldgen/screens/sharing/KMShareInternalLinkController.h"
#include "oldgen/screens/sharing/yvShareViewController.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/oldgen/search/OldSearchFixture.h"

namespace oldsearchtest {
namespace {

// Takes a search hit through its option panel as a finger would and checks the outcome on both
// sides: toasts, alerts, screens and tree records here, requests and entries on the server.
// hitsOf() runs the search, choose() opens a row's panel and picks an item, and the alert and
// sheet helpers answer the questions that follow. The panel, the alert view and the Wi-Fi settings
// are shared by the whole process, so TearDown clears or restores them. Tests that loop over cases
// go back to the root screen after each one, so the next search starts on a fresh screen.
class OldSearchActionsTest : public OldSearchFixture {
 protected:
  void SetUp() override {
    OldSearchFixture::SetUp();
    server().addPermissionAndMessageResources();
    server().addDownloadResources();
    server().addSharingResources();
    server().addLockAndTagResources();
    // Kept for TearDown, because the mobile data test overwrites all three settings in the shared
    // store.
    wifiOnly_ = store->sWifiOnly();
    answered_ = store->isAlertShowedWhileAppStart();
    appeared_ = store->wifiPromptAppeared();
    box = org().addFolder(docid("Alice"), "Box", aliceId()).docid;
  }
  void TearDown() override {
    // The panel goes first and its animation is finished, then the alert and the sheet, so nothing
    // is left on screen when the base fixture takes its part down.
    fileFunctionView::shareManger()->removeFunctionView();
    ui::Automation::finishAnimations();
    if (alerts()->alert()) alerts()->dismiss();
    alerts()->dismissActionSheet();
    store->setSWifiOnly(wifiOnly_);
    store->setIsAlertShowedWhileAppStart(answered_);
    store->setWifiPromptAppeared(appeared_);
    OldSearchFixture::TearDown();
  }
  static std::shared_ptr<SingleAlertViewCore> alerts() { return SingleAlertView::sharedAlertView(); }
  // Drains the main loop first, so an alert still queued is up when it is read. An empty string
  // means no alert or an alert without a message, which is how the tests state that nothing was
  // asked.
  std::string alertShown() {
    ns::RunLoop::main().drain();
    auto alert = alerts()->alert();
    return alert && alert->message() ? *alert->message() : std::string();
  }
  // A finger on the button of the alert or the sheet shown: it closes, then
  // its answer runs.
  void tapAlertButton(std::int64_t index) {
    auto alert = alerts()->alert();
    // A failing ASSERT leaves this helper, not the test that called it; it also needs a function
    // that returns void.
    ASSERT_TRUE(alert);
    ui::ListAutomation::pickAlertButton(alert->buttonTitleAtIndex(index));
    idle();
  }
  void tapSheetButton(std::int64_t index) {
    auto sheet = alerts()->actionSheet();
    ASSERT_TRUE(sheet);
    // No idle() here, unlike tapAlertButton(): one test has to go on while the delete's answer is
    // still held back. Callers that want the action finished call idle() themselves.
    ui::ListAutomation::pickAlertButton(sheet->buttonTitleAtIndex(index));
  }
  // The hits of "key" in every folder.
  std::shared_ptr<yvCategorySearchViewController> hitsOf(const std::string& key) {
    auto search = searchFrom({"Alice"});
    search->segmentControl()->setSelectedSegmentIndex(1);
    // Setting the index in code sends no value-changed event, so the handler is called by hand. It
    // comes before the typing, so the search for the key already covers every folder.
    search->segmentValueChanged(search->segmentControl());
    type(search, key);
    search->searchTextField()->endEditing(true);
    return search;
  }
  // Asks the table anew on each call, since a reload can put another cell in the row; a cell kept
  // from before may no longer be the one shown. Null when there is no such cell.
  std::shared_ptr<yvCategoryCell> rowAt(const std::shared_ptr<yvCategorySearchViewController>& search, std::int64_t row) {
    return std::dynamic_pointer_cast<yvCategoryCell>(
        search->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(row, 0)));
  }
  // The row's option button, then the panel's item.
  void choose(const std::shared_ptr<yvCategorySearchViewController>& search, std::int64_t row, std::int64_t item) {
    // The items used by the tests are 1 for the download, 2 for the internal link, 3 for the
    // external link and 4 for the delete.
    auto cell = rowAt(search, row);
    ASSERT_TRUE(cell);
    ui::Automation::tap(cell->moreButton());
    ui::Automation::finishAnimations();
    ASSERT_TRUE(fileFunctionView::shareManger()->isShown());
    fileFunctionView::shareManger()->selectItemAtIndex(item);
    ui::Automation::finishAnimations();
    idle();
  }
  // A name that is not among the hits gives the number of hits, not an error: with four hits, a
  // missing name gives 4. Tests compare the result with searchResult().size() to say that a row is
  // there or gone.
  std::size_t rowOf(const std::shared_ptr<yvCategorySearchViewController>& search, const std::string& name) {
    const auto names = hitNames(search);
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  }
  std::shared_ptr<DocRelation> hitNamed(const std::shared_ptr<yvCategorySearchViewController>& search,
                                        const std::string& name) {
    const std::size_t row = rowOf(search, name);
    // Turns rowOf()'s past-the-end answer into null, so callers have to assert the hit before they
    // use it.
    return row < search->searchResult().size() ? search->searchResult()[row] : nullptr;
  }
  // The key's text must contain "%@": its two characters are replaced by the name. Without it
  // find() gives npos and replace() throws std::out_of_range.
  std::string filled(const std::string& key, const std::string& name) {
    std::string t = text(key);
    t.replace(t.find("%@"), 2, name);
    return t;
  }
  // Gives the entry a download record together with a real file at the record's cache path, so
  // that record and disk agree. The record is tied to the entry at the end, where the tests later
  // read it through docDownload().
  std::shared_ptr<DocDownload> downloadRecord(const std::shared_ptr<DocRelation>& e, std::int64_t status,
                                              const std::string& rev) {
    auto r = treerecords::insert<DocDownload>(context);
    r->setDocID(e->docID());
    r->setDocName(e->docDetail()->docName());
    r->setStatus(status);
    r->setRev(rev);
    // Any size but 0 would do: the queued case expects 0 afterwards, which shows that the progress
    // was reset.
    r->setDownloadedSize(7);
    // The counter gives each record of a test a path of its own, from downloads/1.bin on, so two
    // copies never share a file.
    r->setCachePath("downloads/" + std::to_string(++records_) + ".bin");
    // The store answers with a URL string, while the filesystem calls need the plain path taken
    // from it.
    auto url = KMData::getAbsolutePathWithRelativePath_pathHandleType(r->cachePath(), 1);
    const std::string path = ns::URL::URLWithString(*url)->path();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "old copy";
    e->setDocDownload(r);
    return r;
  }
  // Counts every check the server still has on record, so callers take the difference between two
  // calls.
  std::size_t permissionChecks() { return server().korp().requestsFor("/perm1", "check").size(); }

  std::string box;

 private:
  bool wifiOnly_ = true, answered_ = false, appeared_ = true;
  int records_ = 0;
};

TEST_F(OldSearchActionsTest, OnlyTheLastOpenedRowKeepsItsOptionButtonOpen) {
  for (const char* name : {"zqnote0.txt", "zqnote1.txt", "zqnote2.txt", "zqnote3.txt"}) org().addFile(box, name, "n", aliceId());
  auto search = hitsOf("zqnote");
  ASSERT_EQ(search->searchResult().size(), 4u);
  auto first = rowAt(search, 1);
  // The handler is called directly instead of through a tap, so the selected state that goes with
  // an open row is set by hand.
  first->moreButton()->setSelected(true);
  search->didSelectedBtnToDoSomethingWithBtn_withCell(first->moreButton(), *first);
  EXPECT_EQ(search->openCellIndexPathArry(), (std::vector<ui::IndexPath>{ui::IndexPath::indexPathForRow_inSection(1, 0)}));
  fileFunctionView::shareManger()->removeFunctionView();
  ui::Automation::finishAnimations();
  EXPECT_TRUE(search->openCellIndexPathArry().empty()) << "the panel closing closes its row";

  // Fetched again, as closing the panel may have rebuilt the row and left the earlier cell out of
  // the table.
  first = rowAt(search, 1);
  first->moreButton()->setSelected(true);
  search->didSelectedBtnToDoSomethingWithBtn_withCell(first->moreButton(), *first);
  auto third = rowAt(search, 3);
  third->moreButton()->setSelected(true);
  search->didSelectedBtnToDoSomethingWithBtn_withCell(third->moreButton(), *third);
  // Opening row 3 while row 1 is open replaces the entry instead of adding one, so the list never
  // holds two rows here.
  EXPECT_EQ(search->openCellIndexPathArry(), (std::vector<ui::IndexPath>{ui::IndexPath::indexPathForRow_inSection(3, 0)}));
  EXPECT_EQ(search->singleSelectIndex().row(), 3);
  ASSERT_TRUE(search->sendInCell());
  EXPECT_TRUE(search->sendInCell()->moreButton()->isSelected());
  EXPECT_EQ(search->sendInCell(), rowAt(search, 3)) << "the rebuilt row is the open one";
}

// A copy that is current or already listed ends the action with no permission request, so those
// cases expect 0 checks; an outdated or missing copy goes on to the server and costs one.
TEST_F(OldSearchActionsTest, TheDownloadLooksAtTheCopyBeforeItAsksThePermission) {
  enum class Expect { AlreadyDownloaded, AlreadyListed, Queued, Refused };
  struct Case {
    const char* label;
    std::optional<std::int64_t> status;  // none: no record
    bool sameRev;
    bool withheld;
    Expect expect;
    std::size_t permissionChecks;
  } cases[] = {
      {"a current copy", 5, true, false, Expect::AlreadyDownloaded, 0},
      {"an older revision", 5, false, false, Expect::Queued, 1},
      {"paused", 2, true, false, Expect::AlreadyListed, 0},
      {"never downloaded, no right", std::nullopt, true, true, Expect::Refused, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case has a file and a key of its own: dl0.txt is searched as "dl0", which does not
    // match dl1.txt, so a record made for one case cannot answer for another.
    const std::string name = "dl" + std::to_string(n++) + ".txt";
    auto added = org().addFile(box, name, "content", aliceId());
    if (c.withheld) org().withholdPermission(aliceId(), added.docid, 4);
    auto search = hitsOf(name.substr(0, 3));
    auto hit = hitNamed(search, name);
    ASSERT_TRUE(hit);
    std::shared_ptr<DocDownload> r;
    if (c.status) r = downloadRecord(hit, *c.status, c.sameRev ? added.rev : "older");
    // Both counts are taken after the search and right before the choice, so what is measured
    // below comes from the action alone.
    const std::size_t toastsBefore = notices().size(), checksBefore = permissionChecks();
    choose(search, static_cast<std::int64_t>(rowOf(search, name)), 1);
    const auto shown = notices();
    const std::vector<std::string> toasts(shown.begin() + static_cast<std::ptrdiff_t>(toastsBefore), shown.end());
    EXPECT_EQ(permissionChecks() - checksBefore, c.permissionChecks);
    switch (c.expect) {
      case Expect::AlreadyDownloaded:
        EXPECT_EQ(alertShown(), text("您已下载"));
        break;
      case Expect::AlreadyListed:
        EXPECT_EQ(toasts, std::vector<std::string>{text("已添加在下载列表") + "|笑脸"});
        // Still paused: choosing the download again does not resume a listed transfer.
        EXPECT_EQ(r->status(), 2);
        break;
      case Expect::Queued:
        EXPECT_EQ(toasts, std::vector<std::string>{text("已添加至下载列表") + "|笑脸"});
        ASSERT_TRUE(hit->docDownload());
        // The record seeded with status 5, revision "older" and size 7 now has to read 0, the
        // server's revision and 0.
        EXPECT_EQ(hit->docDownload()->status(), 0);
        EXPECT_EQ(hit->docDownload()->rev(), added.rev);
        EXPECT_EQ(hit->docDownload()->downloadedSize(), 0) << "a new revision starts from nothing";
        break;
      case Expect::Refused:
        EXPECT_EQ(alertShown(), filled("无法下载\"%@\"文件，您的访问权限不足", name));
        EXPECT_FALSE(hit->docDownload()) << "no record for a refused file";
        break;
    }
    if (alerts()->alert()) alerts()->dismiss();
    // Marks the transfer finished, because an unfinished one could change how the next case's
    // download is handled. The refused case has no record, hence the check.
    if (hit->docDownload()) hit->docDownload()->setStatus(5);
    tab->popToRootViewControllerAnimated(false);
    idle();
  }
}

TEST_F(OldSearchActionsTest, OnMobileDataTheQuestionComesOnlyWithoutOtherTransfers) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  org().addFile(box, "cell.txt", "content", aliceId());
  org().addFile(box, "other.txt", "content", aliceId());
  for (bool otherUnfinished : {true, false}) {
    SCOPED_TRACE(otherUnfinished ? "another transfer unfinished" : "nothing else running");
    // The question depends on these settings and its answer changes them, so each pass sets them
    // again before it searches.
    store->setSWifiOnly(true);
    store->setIsAlertShowedWhileAppStart(false);
    store->setWifiPromptAppeared(false);
    auto search = hitsOf("cell");
    auto hit = hitNamed(search, "cell.txt");
    ASSERT_TRUE(hit);
    // The first pass leaves a record on this file. It is deleted and unlinked so that the second
    // pass starts as a file never downloaded; otherwise the copy checks would answer before the
    // network question is reached.
    if (hit->docDownload()) context->deleteObject(hit->docDownload());
    hit->setDocDownload(nullptr);
    std::shared_ptr<DocDownload> other;
    if (otherUnfinished) {
      auto entry = treerecords::node(context, docid("Alice/Box/other.txt"), "other.txt", 7, nullptr);
      // Status 2 is a paused transfer, and it counts as unfinished: that alone is enough to keep
      // the question away.
      other = downloadRecord(entry, 2, "r");
    }
    choose(search, 0, 1);
    if (otherUnfinished) {
      EXPECT_EQ(alertShown(), "");
    } else {
      EXPECT_EQ(alertShown(), text("当前设置为仅在Wi-Fi，只能在Wi-Fi环境传输，是否等待Wi-Fi?"));
      // No record exists while the question is open; it is made after the answer.
      EXPECT_FALSE(hit->docDownload());
      tapAlertButton(1);
      EXPECT_FALSE(store->sWifiOnly()) << "继续传输 lets transfers use mobile data";
    }
    ASSERT_TRUE(hit->docDownload());
    if (otherUnfinished)
      EXPECT_EQ(hit->docDownload()->status(), 0) << "it waits behind the other";
    else
      EXPECT_LE(hit->docDownload()->status().value_or(-1), 1) << "queued, or started at once: nothing else runs";
    // Together with the check above this allows 0 or 1. A missing status becomes -1, which passes
    // the upper bound, so this lower bound is what catches it.
    EXPECT_GE(hit->docDownload()->status().value_or(-1), 0);
    // Finishes the other transfer; left at 2 it would still count in the second pass, which needs
    // nothing else running.
    if (other) other->setStatus(5);
    tab->popToRootViewControllerAnimated(false);
    idle();
  }
}

TEST_F(OldSearchActionsTest, AFrozenAccountIsToldAndNoOwnerCheckIsSent) {
  org().addFile(box, "shared.txt", "content", aliceId());
  for (bool frozen : {true, false}) {
    SCOPED_TRACE(frozen ? "frozen" : "not frozen");
    ASSERT_TRUE(org().updateUser(aliceId(), [frozen](corvane::test::OrgUser& u) { u.frozen = frozen; }));
    // The owner checks are counted below as none or exactly one, so requests from the pass before
    // must not be on record.
    server().korp().clearRequests();
    const std::size_t toastsBefore = notices().size();
    auto search = hitsOf("shared");
    choose(search, 0, 2);
    ui::Automation::finishAnimations();
    const auto shown = notices();
    const std::vector<std::string> toasts(shown.begin() + static_cast<std::ptrdiff_t>(toastsBefore), shown.end());
    if (frozen) {
      EXPECT_EQ(toasts, std::vector<std::string>{text("无法执行内链共享，您的账号已被冻结") + "|哭脸"});
      // The frozen state stops the action before the owner is asked for, and the search stays the
      // top screen.
      EXPECT_TRUE(server().korp().requestsFor("/owner", "check").empty());
      EXPECT_EQ(tab->topViewController(), search);
    } else {
      EXPECT_EQ(server().korp().requestsFor("/owner", "check").size(), 1u);
      auto screen = std::dynamic_pointer_cast<KMShareInternalLinkController>(tab->topViewController());
      ASSERT_TRUE(screen);
      EXPECT_TRUE(screen->isOwner());
      EXPECT_TRUE(screen->hidesBottomBarWhenPushed());
    }
    tab->popToRootViewControllerAnimated(false);
    idle();
  }
}

// The owner check's answer sets the sharing screen's mode: an owner's
// opens it in owner mode, anyone else's, "{}" and a body that is no JSON
// object (an answer without "isowner") in not-owner mode; a 200 without a
// body opens nothing, and nothing is told.
TEST_F(OldSearchActionsTest, TheOwnerChecksAnswerSetsTheSharingScreensMode) {
  using corvane::test::AnswerFault;
  const auto file = org().addFile(box, "owned.txt", "content", aliceId());
  const corvane::test::RouteRule route = server().korp().routeRow("/owner", "check");
  struct Case {
    const char* name;
    std::function<void()> answer;
    std::optional<bool> owner;  // none: no screen
  };
  const std::string bob = org().userByAccount("bob")->id;
  // The answers capture by reference, so file, route and bob are declared before the table and
  // have to outlive it.
  const Case cases[] = {
      {"alice owns it", [&] { org().setOwners(file.docid, {{aliceId(), ""}}); }, true},
      {"bob owns it", [&] { org().setOwners(file.docid, {{bob, ""}}); }, false},
      {"{}", [&] { server().korp().faultRoute(route, AnswerFault::EmptyObject); }, false},
      {"a page", [&] { server().korp().faultRoute(route, AnswerFault::HtmlPage); }, false},
      {"no body", [&] { server().korp().faultRoute(route, AnswerFault::EmptyBody); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Owners set by one case stay on the server. With alice put back as owner first, a not-owner
    // screen after "{}" or the page comes from the broken answer and not from bob's ownership two
    // cases earlier.
    org().setOwners(file.docid, {{aliceId(), ""}});
    c.answer();
    const std::size_t toldBefore = notices().size();
    auto search = hitsOf("owned");
    choose(search, 0, 2);
    ui::Automation::finishAnimations();
    // The faults end once the action is over, so the next case begins with a server that answers
    // normally.
    server().korp().clearFaults();
    EXPECT_EQ(notices().size(), toldBefore) << "nothing told";
    auto screen = std::dynamic_pointer_cast<KMShareInternalLinkController>(tab->topViewController());
    if (!c.owner) {
      EXPECT_FALSE(screen);
      EXPECT_EQ(tab->topViewController(), search);
    } else {
      ASSERT_TRUE(screen);
      EXPECT_EQ(screen->isOwner(), *c.owner);
    }
    tab->popToRootViewControllerAnimated(false);
    idle();
  }
}

// Two requests decide the result. Without details from the first no screen opens; for the
// template, a server that answers 501 leads to the default values, while a lost connection opens
// nothing.
TEST_F(OldSearchActionsTest, TheExternalLinkNeedsADetailAndFallsBackToTheDefaultTemplate) {
  org().addFile(box, "linked.txt", "content", aliceId());
  struct Case {
    const char* label;
    std::function<void(corvane::test::TestCorvane&)> fault;
    bool opens;
    const char* alert;  // the screen's own message
  } cases[] = {
      {"an empty link detail", [](corvane::test::TestCorvane& s) { s.vlsp().failWith("/link", "getdetail", 200); },
       false, "获取外链出错"},
      // No details to open the screen with: the link request's map tells it.
      {"the server's error object under 200",
       [](corvane::test::TestCorvane& s) {
         s.vlsp().failWith("/link", "getdetail", 200,
                           ns::Value(ns::Dictionary{{"errcode", 404006}, {"errmsg", "gone"}}));
       },
       false, nullptr},
      // Only a 200 brings the details: a body under 201 is the map's too.
      {"the details under 201",
       [](corvane::test::TestCorvane& s) {
         s.vlsp().failWith("/link", "getdetail", 201, ns::Value(ns::Dictionary{{"link", "abc"}}));
       },
       false, nullptr},
      {"a server without the template",
       [](corvane::test::TestCorvane& s) {
         s.korp().failWith("/perm1", "getexternallinktemplate", 501,
                           ns::Value(ns::Dictionary{{"errcode", 501002}, {"errmsg", "not offered"}}));
       },
       true, nullptr},
      {"a template lost on the way",
       [](corvane::test::TestCorvane& s) { s.korp().dropConnections("/perm1", "getexternallinktemplate"); }, false,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.fault(server());
    // Emptied for each case, so that a report from an earlier one cannot satisfy the reports()
    // check below.
    performer->calls.clear();
    auto search = hitsOf("linked");
    choose(search, 0, 3);
    ui::Automation::finishAnimations();
    auto share = std::dynamic_pointer_cast<yvShareViewController>(tab->topViewController());
    if (c.opens) {
      ASSERT_TRUE(share);
      const ns::Dictionary& t = share->sharelinkTemplateDic();
      // The server refused the template in this case, so these four values can only be the
      // client's own defaults.
      EXPECT_EQ(t.get("allowexpiredays").integerValue(), 30);
      EXPECT_EQ(t.get("allowperm").integerValue(), 7);
      EXPECT_EQ(t.get("defaultperm").integerValue(), 3);
      EXPECT_EQ(t.get("allowaccesstimes").integerValue(), 10);
      EXPECT_EQ(search->shareViewController(), share);
    } else {
      EXPECT_FALSE(share);
      // A case with a message of its own expects the screen's alert; a null one expects the report
      // of the request that failed.
      if (c.alert)
        EXPECT_EQ(alertShown(), text(c.alert));
      else
        EXPECT_FALSE(reports().empty()) << "the failing request's map tells the user";
    }
    if (alerts()->alert()) alerts()->dismiss();
    server().vlsp().clearFaults();
    server().korp().clearFaults();
    tab->popToRootViewControllerAnimated(false);
    idle();
  }
}

TEST_F(OldSearchActionsTest, AFolderWithLockedFilesIsAskedAboutAndAFreeOneIsDeletedAtOnce) {
  const std::string lockedDir = org().addFolder(box, "lockeddir", aliceId()).docid;
  const auto inner = org().addFile(lockedDir, "inner.txt", "x", aliceId());
  // The lock belongs to bob while alice deletes, so the file inside is locked by someone else.
  org().setLockHolder(inner.docid, org().userByAccount("bob")->id);
  const std::string freeDir = org().addFolder(box, "freedir", aliceId()).docid;
  struct Case {
    const char* name;
    bool asks;
  } cases[] = {{"lockeddir", true}, {"freedir", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().vlsp().clearRequests();
    performer->calls.clear();
    // The first five letters are the key, "locke" or "freed", so each search finds its own folder
    // and not the other one.
    auto search = hitsOf(std::string(c.name).substr(0, 5));
    const auto row = static_cast<std::int64_t>(rowOf(search, c.name));
    ASSERT_LT(static_cast<std::size_t>(row), search->searchResult().size());
    choose(search, row, 4);
    auto sheet = alerts()->actionSheet();
    ASSERT_TRUE(sheet) << "the phone asks with an action sheet";
    // The sheet's button 0 confirms the delete. For a folder with locked files this is the first
    // of two questions, and the alert that follows needs button 1.
    tapSheetButton(0);
    idle();
    if (c.asks) {
      EXPECT_EQ(alertShown(), filled("您确定要删除文件夹\"%@\"吗？该文件夹下的某些子文件已被锁定，这些文件无法被删除，所在路径将保留", c.name));
      EXPECT_TRUE(server().vlsp().requestsFor("/file", "delete").empty()) << "nothing is sent before the answer";
      tapAlertButton(1);
    } else {
      EXPECT_EQ(alertShown(), "");
    }
    // One request in both cases: the extra question delays the delete but does not send it twice.
    EXPECT_EQ(server().vlsp().requestsFor("/file", "delete").size(), 1u);
    if (c.asks) {
      // The server keeps the path of a locked file: the refusal is told and
      // the row stays.
      EXPECT_FALSE(reports().empty());
      EXPECT_LT(rowOf(search, c.name), search->searchResult().size());
    } else {
      EXPECT_EQ(rowOf(search, c.name), search->searchResult().size()) << "its row is gone";
    }
    tab->popToRootViewControllerAnimated(false);
    idle();
  }
  // Looks at the server's own entry as well, since a row missing from the list does not prove that
  // the folder was deleted.
  EXPECT_TRUE(org().entry(freeDir) == std::nullopt);
}

TEST_F(OldSearchActionsTest, ADeletedDownloadedFileKeepsItsRecordDetachedAndAPlainHitGoes) {
  org().addFile(box, "kept.txt", "x", aliceId());
  org().addFile(box, "plain.txt", "x", aliceId());
  struct Case {
    const char* name;
    bool downloaded;
  } cases[] = {{"kept.txt", true}, {"plain.txt", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto search = hitsOf(std::string(c.name).substr(0, 4));
    auto hit = hitNamed(search, c.name);
    ASSERT_TRUE(hit);
    // The hit gets a parent on purpose; without one, the later check that the kept record has no
    // parent would prove nothing.
    hit->setParent(treerecords::node(context, box, "Box", -1, nullptr));
    if (c.downloaded) downloadRecord(hit, 5, "r");
    // Copied before the delete, because the plain hit's object is removed from the tree and its id
    // is still needed for the fetch.
    const std::string id = *hit->docID();
    choose(search, static_cast<std::int64_t>(rowOf(search, c.name)), 4);
    auto sheet = alerts()->actionSheet();
    ASSERT_TRUE(sheet);
    tapSheetButton(0);
    idle();
    const auto rows =
        KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID", ns::Dictionary{{"DOCID", id}});
    if (c.downloaded) {
      ASSERT_EQ(rows.size(), 1u);
      auto kept = std::dynamic_pointer_cast<DocRelation>(rows.front());
      EXPECT_FALSE(kept->parent());
      EXPECT_TRUE(kept->docDownload());
    } else {
      EXPECT_TRUE(rows.empty());
    }
    // Compares pointers: hit still holds the object, so its address cannot be reused by a new
    // entry of the list.
    EXPECT_TRUE(search->searchResult().end() ==
                std::find(search->searchResult().begin(), search->searchResult().end(), hit));
    tab->popToRootViewControllerAnimated(false);
    idle();
  }
}

TEST_F(OldSearchActionsTest, ADeleteAnsweredAfterTheListChangedRemovesItsOwnRow) {
  for (const char* name : {"page0.txt", "page1.txt", "page2.txt", "page3.txt"}) org().addFile(box, name, "n", aliceId());
  auto search = hitsOf("page");
  ASSERT_EQ(hitNames(search), (std::vector<std::string>{"page0.txt", "page1.txt", "page2.txt", "page3.txt"}));
  {
    // Holds the delete's answer until the end of this block, so everything up to the closing brace
    // happens between the request and its answer.
    auto held = server().vlsp().hold("/file", "delete");
    choose(search, 2, 4);
    auto sheet = alerts()->actionSheet();
    ASSERT_TRUE(sheet);
    tapSheetButton(0);
    // Waits until the server really holds the one delete; changing the list earlier could come
    // before the request was sent.
    ASSERT_TRUE(held.runMainUntilHeld(1));
    // Meanwhile another file went and the list was searched again.
    org().remove(docid("Alice/Box/page0.txt"));
    search->searchTextField()->setText("page");
    search->searchTextFieldChanged(search->searchTextField());
    // Runs the loop just until the new list of three is in, as the held delete is still unanswered
    // at this point.
    ns::RunLoop::main().runUntil([&] { return search->searchResult().size() == 3; });
    ASSERT_EQ(hitNames(search), (std::vector<std::string>{"page1.txt", "page2.txt", "page3.txt"}));
  }
  idle();
  // page2.txt was at row 2 when chosen and is at row 1 when the answer comes. Removing by the old
  // row number would take page3.txt, so the row has to be found again by its entry.
  EXPECT_EQ(hitNames(search), (std::vector<std::string>{"page1.txt", "page3.txt"}));
  EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 2);
  EXPECT_TRUE(search->openCellIndexPathArry().empty());
}

}  // namespace
}  // namespace oldsearchtest

// The backup folder "我的相册" on the local Corvane, beyond the turn-on road's
// basic answers: the folder is made only when the lookup says it is
// missing, the new folder's row in the personal library's list one second
// later, and the re-creation road during a backup.
#include <gtest/gtest.h>

#include <set>

#include "common/AppServices.h"
#include "common/views/openSplitViewController.h"
#include "common/router/PXDDocumentListScreen.h"
#include "common/router/RouterObjects.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDprepareForAutoSaveTool.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "tests/newgen/requests/EntryRequestFixture.h"
#include "tests/newgen/session/RecordingTargets.h"
#include "tests/support/FolderStepFaults.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// The same name is given to the recording target at registration and used in the tests' counts. If
// the two differed, the counts would read 0 and the "no row" cases would pass without testing
// anything.
constexpr const char* kAddRow = "AddOneCellRowWithDocRelation_PXDCategoryTableViewController";

// A document list as the documents tab shows it.
class LibraryListScreen : public ui::ViewController, public PXDDocumentListScreen {
 public:
  // Both overrides below read this one record, so the parent's id and the parent record cannot
  // disagree. While it is null the list reports no parent at all.
  std::shared_ptr<DocRelation> shown;
  std::optional<std::string> parentDocID() const override { return shown ? shown->docID() : std::nullopt; }
  bool isNotRefresh() const override { return true; }
  void reloadOneSingleRowWithDownload(const std::shared_ptr<cd::ManagedObject>&) override {}
  std::shared_ptr<cd::ManagedObject> parentDocRecord() const override { return shown; }
};

// What one run of a road reported. The calls are counted rather than flagged, so a completion that
// comes twice is seen as 2.
struct RoadEnd {
  int calls = 0;
  bool success = false;
  std::string docID;
};

class AlbumFolderRecreationTest : public EntryRequestFixture {
 protected:
  // The uploader is one shared object that outlives each test, so its photo list, folder
  // dictionary, path id and cancel flag are set afresh here. The tests later read the same object
  // through shareManger() to see what a road left in it.
  void SetUp() override {
    EntryRequestFixture::SetUp();
    store().setSPName(std::string("Alice"));
    store().setSFlagIsLogin(true);
    answerUserRecord(false);
    // Just above the needed amount, so a shortage of disk space is not what ends a road in these
    // tests.
    PXDData::setFreeDiskSpaceForTesting(PXDprepareForAutoSaveTool::kNeededFreeSpace + 1);
    auto engine = PXDAutoSaveObjectUploader::shareManger();
    engine->setExistPhotoArr({});
    engine->setFolderDic(std::nullopt);
    engine->setUploadPathID(std::nullopt);
    engine->setIsCanceled(false);
    services_ = std::make_shared<FakeAppServices>(world_.recorded);
    AppServices::registerServices(services_);
    // The factory may build a new target, but each one writes into world_, so the records outlast
    // the target. The lambda holds the fixture's address and therefore has to be unregistered in
    // TearDown.
    kit::Router::sharedInstance().registerTargetClass("Target_PXDDocumentModule", [this] {
      return std::make_shared<RecordingTarget>(world_, "PXDDocumentModule", std::vector<std::string>{kAddRow});
    });
    context_ = store().coreDataOperator()->managedObjectContext();
  }
  // Delayed work, such as the new row, is run out first, while the router target, the fake
  // services and the fixture still exist. Unregistering before the drain would let a late block
  // find them gone.
  void TearDown() override {
    ns::Clock::advance(2);
    ns::RunLoop::main().drain();
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDocumentModule");
    AppServices::registerServices(nullptr);
    PXDAutoSaveObjectUploader::shareManger()->setIsCanceled(false);
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    EntryRequestFixture::TearDown();
  }

 public:
  // This and answerLookup are public because the case tables call them through an
  // AlbumFolderRecreationTest reference. A test body is a member of a derived class, and C++ does
  // not let it reach protected members through a reference to the base.
  void answerUserRecord(bool frozen) {
    server().korp().on("/user", "get", [frozen](const ServerRequest&, ServerResponse& out) {
      out.json(ns::Value(ns::Dictionary{{"userid", "alice-id"}, {"account", "alice"}, {"name", "Alice"}, {"freezestatus", frozen}}));
    });
  }
  // The lookup of one name path answers as `answer` says; others as usual.
  void answerLookup(const std::string& namePath, std::function<void(ServerResponse&)> answer) {
    // The handler stands for the whole lookup method, so it must also answer the paths it does not
    // fault: with the entry's info from the organisation's tree, or with 404006 when nothing lies
    // there.
    server().vlsp().on("/file", "getinfobypath", [this, namePath, answer](const ServerRequest& in, ServerResponse& out) {
      const std::string asked = in.json["namepath"].stringValue();
      // The match is on the full path. A fault set for "Alice" leaves "Alice/我的相册" answered as
      // usual, and the other way round, so a test can break exactly one step of a road.
      if (asked == namePath) return answer(out);
      auto e = org().entryAtNamePath(asked);
      if (!e) return out.error(404, 404006, "path not found");
      out.json(ns::Value(corvane::test::TestCorvane::entryInfo(*e)));
    });
  }

 protected:
  // The entity is chosen by T::kEntityName, and the cast gives null if the created object is not a
  // T. Call it inside the context's block, as showList does.
  template <class T>
  std::shared_ptr<T> insert() {
    return std::dynamic_pointer_cast<T>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context_));
  }
  // The documents tab shows a list of `folderID`, a library root of the
  // given type when `underRoot`.
  std::shared_ptr<LibraryListScreen> showList(const std::string& folderID, bool underRoot, std::int64_t docType,
                                              bool searchOnTop = false) {
    // Builds the records first, then the screens around them. The block is waited for, so
    // list->shown is set before the list is put on any screen.
    auto list = std::make_shared<LibraryListScreen>();
    context_->performBlockAndWait([&] {
      auto root = insert<DocRelation>();
      // The parent's id makes the difference between a library's top level and a subfolder: "/"
      // stands for the root, any other id for an ordinary parent folder.
      root->setDocID(std::string(underRoot ? "/" : "gns://SOMEWHERE"));
      auto shown = insert<DocRelation>();
      shown->setDocID(folderID);
      shown->setParent(root);
      auto detail = insert<DocDetail>();
      auto rootDetail = insert<RootFolderDetail>();
      rootDetail->setDocType(docType);
      detail->setRootFolderDetail(rootDetail);
      shown->setDocDetail(detail);
      list->shown = shown;
    });
    auto split = std::make_shared<openSplitViewController>();
    auto tabs = std::make_shared<ui::TabBarController>();
    auto documents = std::make_shared<ui::NavigationController>();
    documents->pushViewController_animated(list, false);
    // The list stays in the navigation stack but is no longer its top screen, which is the only
    // difference from the case that gets a row.
    if (searchOnTop) documents->pushViewController_animated(std::make_shared<ui::ViewController>(), false);
    tabs->setViewControllers({documents});
    split->setViewControllers({tabs, std::make_shared<ui::NavigationController>()});
    services_->split = split;
    return list;
  }

  // The completion only posts to the main queue, and the results are written there. The blocks
  // hold references to locals, so the function must not return before the wait has seen
  // `finished`.
  RoadEnd turnOn() {
    RoadEnd end;
    bool finished = false;
    PXDprepareForAutoSaveTool::AlbumDocIDForPhotoAutoSaveCompletionHandler(
        [&end, &finished](bool success, const std::string& docID) {
          ns::DispatchQueue::main()->async([&end, &finished, success, docID] {
            ++end.calls;
            end.success = success;
            end.docID = docID;
            finished = true;
          });
        });
    waitFor([&] { return finished; });
    // Notices are shown with a delay. Moving the clock and draining here lets callers read
    // storeNotices() right away, and gives a second completion the chance to raise `calls` to 2.
    ns::Clock::advance(PXDprepareForAutoSaveTool::kNoticeDelay);
    ns::RunLoop::main().drain();
    return end;
  }
  // Works like turnOn, but this road's completion carries only a success flag. docID stays empty,
  // and the new folder's id has to be read from the uploader's uploadPathID.
  RoadEnd recreate() {
    RoadEnd end;
    bool finished = false;
    PXDprepareForAutoSaveTool::creatNewFolderCompletion([&end, &finished](bool ok) {
      ns::DispatchQueue::main()->async([&end, &finished, ok] {
        ++end.calls;
        end.success = ok;
        finished = true;
      });
    });
    waitFor([&] { return finished; });
    ns::Clock::advance(PXDprepareForAutoSaveTool::kNoticeDelay);
    ns::RunLoop::main().drain();
    return end;
  }
  // Read from the server's tree, not from the client's records, so comparing the sets before and
  // after a run shows whether a folder was really made there.
  std::set<std::string> namesUnderAlice() {
    std::set<std::string> names;
    for (const auto& e : org().children(docid("Alice"))) names.insert(e.name);
    return names;
  }

  TargetWorld world_;
  std::shared_ptr<FakeAppServices> services_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
};

TEST_F(AlbumFolderRecreationTest, NoAnswerToTheFolderLookupMakesNothingAndSaysTheServerCannotBeReached) {
  const auto before = namesUnderAlice();
  // A gateway page carries no 404006, so it does not say that the folder is missing. Creating one
  // on such an answer could add a folder beside an existing one.
  answerLookup("Alice/我的相册", [](ServerResponse& out) { out.text("<html>bad gateway</html>", "text/html", 502); });
  RoadEnd end = turnOn();
  EXPECT_EQ(end.calls, 1);
  EXPECT_FALSE(end.success);
  EXPECT_EQ(end.docID, "");
  EXPECT_EQ(namesUnderAlice(), before);
  EXPECT_EQ(storeNotices(), std::vector<std::string>{"无法连接服务器|哭脸"});
  // Said missing (404006): the folder is made.
  server().addEntryResources();
  RoadEnd made = turnOn();
  ASSERT_TRUE(made.success);
  auto folder = org().entryAtNamePath("Alice/我的相册");
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->isFolder);
  EXPECT_EQ(made.docID, folder->docid);
}

TEST_F(AlbumFolderRecreationTest, TheNewFolderGetsItsRowInThePersonalLibrarysTopLevelOneSecondLater) {
  struct Case {
    const char* name;
    bool underRoot;
    std::int64_t docType;
    bool searchOnTop;
    bool row;
  };
  // A row needs three things together: the list's folder lies directly under "/", the library's
  // type is 1, and the list is the top screen. Each later case changes just one of them, so a
  // failure points at the condition that broke.
  const Case cases[] = {
      {"personal library's top level", true, 1, false, true},
      {"another screen on top of the list", true, 1, true, false},
      {"another library", true, 2, false, false},
      {"a subfolder", false, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left the folder on the server. An existing folder gets no row, so without
    // the removal the later cases would see no row for the wrong reason.
    if (auto old = org().entryAtNamePath("Alice/我的相册")) org().remove(old->docid);
    world_.recorded.clear();
    world_.lastParams.clear();
    auto list = showList(docid("Alice"), c.underRoot, c.docType, c.searchOnTop);
    RoadEnd end = turnOn();
    ASSERT_TRUE(end.success);
    // turnOn has already moved the clock by kNoticeDelay, and the row must still be absent at this
    // point. It may appear only after the further kNewRowDelay below.
    ns::RunLoop::main().drain();
    EXPECT_EQ(world_.recorded.count(std::string("PXDDocumentModule.") + kAddRow), 0u);
    ns::Clock::advance(PXDprepareForAutoSaveTool::kNewRowDelay);
    ns::RunLoop::main().drain();
    EXPECT_EQ(world_.recorded.count(std::string("PXDDocumentModule.") + kAddRow), c.row ? 1u : 0u);
    if (!c.row) continue;
    const ns::Value params = world_.lastParams[std::string("PXDDocumentModule.") + kAddRow];
    // Compares identity: the row must be addressed to this very list screen, not to another one
    // with the same folder.
    EXPECT_EQ(params["crl"].object(), std::static_pointer_cast<ns::Object>(list));
    auto row = routerRecordOf<DocRelation>(params["DocRelation"]);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->docID(), std::optional<std::string>(end.docID));
    EXPECT_EQ(row->parent(), list->shown);
    ASSERT_TRUE(row->docDetail());
    EXPECT_EQ(row->docDetail()->docName(), std::optional<std::string>("我的相册"));
    EXPECT_EQ(row->docDetail()->dataSize(), std::optional<std::int64_t>(-1));
  }
}

TEST_F(AlbumFolderRecreationTest, AnExistingFolderGetsNoRow) {
  org().addFolder(docid("Alice"), "我的相册");
  // The same screen setup as the case that does get a row, so the folder already being there is
  // the only thing that can hold it back.
  showList(docid("Alice"), true, 1);
  RoadEnd end = turnOn();
  ASSERT_TRUE(end.success);
  // Half a second past the delay, so a row that came slightly late would still be caught.
  ns::Clock::advance(PXDprepareForAutoSaveTool::kNewRowDelay + 0.5);
  ns::RunLoop::main().drain();
  EXPECT_EQ(world_.recorded.count(std::string("PXDDocumentModule.") + kAddRow), 0u);
}

TEST_F(AlbumFolderRecreationTest, TheRecreationRoadPausesTheBackupOnEveryFailureAndStoresTheNewFolderOnSuccess) {
  struct Case {
    const char* name;
    std::function<void(AlbumFolderRecreationTest&)> arrange;
    std::vector<std::string> notices;
  };
  // The cases fail at successive points: the user record, the library's own path "Alice", and the
  // folder's path. The last one has a working library lookup, which shows that a failure further
  // on pauses the backup as well.
  const Case cases[] = {
      {"frozen account", [](AlbumFolderRecreationTest& t) { t.answerUserRecord(true); }, {"您的账号已被冻结|哭脸"}},
      {"personal library closed",
       [](AlbumFolderRecreationTest& t) { t.answerLookup("Alice", [](ServerResponse& out) { out.error(403, 403024, "closed"); }); },
       {"您的个人文档已被关闭|哭脸"}},
      {"no album backup on this server",
       [](AlbumFolderRecreationTest& t) { t.answerLookup("Alice", [](ServerResponse& out) { out.error(501, 501002, "no"); }); },
       {"当前服务器不支持相册备份|哭脸"}},
      {"no answer to the folder lookup",
       [](AlbumFolderRecreationTest& t) {
         t.answerLookup("Alice/我的相册", [](ServerResponse& out) { out.text("down", "text/plain", 503); });
       },
       {"无法连接服务器|哭脸"}},
  };
  auto engine = PXDAutoSaveObjectUploader::shareManger();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case ends with the flag set. Without this reset the check for a paused backup would
    // pass on what the previous case left.
    engine->setIsCanceled(false);
    // A marker value: a failed road must leave the stored folder id as it was, and a cleared or
    // replaced id would show against it.
    engine->setUploadPathID(std::string("gns://OLD"));
    c.arrange(*this);
    const auto before = namesUnderAlice();
    // The notices pile up over the whole test. After the first case has told one, shownBefore is 1
    // and only the entries from index 1 on are compared.
    const std::size_t shownBefore = storeNotices().size();
    RoadEnd end = recreate();
    EXPECT_EQ(end.calls, 1);
    EXPECT_FALSE(end.success);
    EXPECT_TRUE(engine->isCanceled());
    EXPECT_EQ(engine->uploadPathID(), std::optional<std::string>("gns://OLD"));
    EXPECT_EQ(namesUnderAlice(), before);
    auto notices = storeNotices();
    EXPECT_EQ(std::vector<std::string>(notices.begin() + static_cast<long>(shownBefore), notices.end()), c.notices);
    // Undoes either kind of fault, the frozen user record or the changed lookup. Otherwise it
    // would leak into the next case and into the successful run after the loop.
    answerUserRecord(false);
    server().addEntryResources();
  }

  engine->setIsCanceled(false);
  RoadEnd end = recreate();
  EXPECT_TRUE(end.success);
  auto folder = org().entryAtNamePath("Alice/我的相册");
  ASSERT_TRUE(folder);
  EXPECT_EQ(engine->uploadPathID(), std::optional<std::string>(folder->docid));
  EXPECT_FALSE(engine->isCanceled());
}


TEST_F(AlbumFolderRecreationTest, AFolderStepAnsweredWithoutItsAnswerIsAskedAgainAndThenTold) {
  using namespace corvane::test;
  // The waits between the tries pass as soon as nothing else runs.
  struct AutoAdvance {
    // The setting belongs to the clock, not to the test, so the destructor takes it back even when
    // the test is left early.
    AutoAdvance() { ns::Clock::setAutoAdvance(true); }
    ~AutoAdvance() { ns::Clock::setAutoAdvance(false); }
  };
  auto advancing = std::make_unique<AutoAdvance>();
  auto engine = PXDAutoSaveObjectUploader::shareManger();
  for (const FolderStepRow& step : kFolderSteps) {
    for (const FolderFaultRow& fault : kFolderFaults) {
      // Each fault at each step is run on both roads, because both must try equally often and tell
      // the same notice.
      for (const bool duringBackup : {false, true}) {
        SCOPED_TRACE(std::string(step.name) + " " + fault.stem + (duringBackup ? " during a backup" : " switching on"));
        server().addEntryResources();
        // The creation request is reached only when the folder lookup finds nothing, so a leftover
        // folder would hide the creation faults.
        if (auto old = org().entryAtNamePath("Alice/我的相册")) org().remove(old->docid);
        const char* path = step.step == FolderStep::LibraryLookup ? "Alice" : "Alice/我的相册";
        if (step.step == FolderStep::Creation) {
          // The fault goes on after addEntryResources() above, which puts the usual answers back.
          // In the reverse order the fault would be wiped out.
          server().vlsp().on("/dir", "create", [answer = fault.answer](const ServerRequest&, ServerResponse& out) { answer(out); });
        } else {
          answerLookup(path, fault.answer);
        }
        engine->setIsCanceled(false);
        const auto before = namesUnderAlice();
        const std::size_t shownBefore = storeNotices().size();
        const std::size_t checkedBefore = performer_->calls.size();
        // Only this run's requests may count towards the number of tries checked below.
        server().vlsp().clearRequests();
        RoadEnd end = duringBackup ? recreate() : turnOn();
        ns::Clock::advance(PXDprepareForAutoSaveTool::kNoticeDelay);
        ns::RunLoop::main().drain();
        EXPECT_EQ(end.calls, 1);
        EXPECT_FALSE(end.success);
        EXPECT_EQ(namesUnderAlice(), before);
        std::size_t asked = 0;
        if (step.step == FolderStep::Creation) {
          asked = server().vlsp().requestsFor("/dir", "create").size();
        } else {
          // A road looks up more than one path with this method, first "Alice" and then the
          // folder, so only requests for the faulted path are counted as its tries.
          for (const auto& r : server().vlsp().requestsFor("/file", "getinfobypath"))
            if (r.json["namepath"].stringValue() == path) ++asked;
        }
        EXPECT_EQ(asked, folderStepRequests(step.step, fault));
        auto notices = storeNotices();
        const std::vector<std::string> told(notices.begin() + static_cast<long>(shownBefore), notices.end());
        // With an expected notice, it must be the only one told. Without one, the performer must
        // have gained exactly one call instead.
        if (auto notice = folderStepNotice(step.step, fault)) {
          EXPECT_EQ(told, std::vector<std::string>{*notice});
        } else {
          // The creation's own check told it.
          EXPECT_EQ(performer_->calls.size(), checkedBefore + 1);
        }
        if (duringBackup) EXPECT_TRUE(engine->isCanceled());
      }
    }
  }
  // Ends the automatic clock before the last run; recreate() moves the clock itself.
  advancing.reset();
  // Answered again as it should be, the folder is made once.
  server().addEntryResources();
  engine->setIsCanceled(false);
  EXPECT_TRUE(recreate().success);
  EXPECT_EQ(namesUnderAlice().count("我的相册"), 1u);
}

}  // namespace

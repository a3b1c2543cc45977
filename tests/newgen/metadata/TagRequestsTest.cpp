// The tag requests against the local Corvane: the deletion, the suggestions
// (one in flight at a time) and the addition with its runs over several
// entries, driven by a delegate that runs them as the tags screen does.
#include <gtest/gtest.h>

#include "common/model/FolderStructEntities.h"
#include "newgen/requests/metadata/PXDAddDocumentTagsRequest.h"
#include "newgen/requests/metadata/PXDDeleteDocumentTagRequest.h"
#include "newgen/requests/metadata/PXDSearchTagSuggestRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "platform/foundation/JSON.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/newgen/metadata/MetadataFixture.h"

namespace {

// Runs a tag run entry by entry as the tags screen does, and writes down
// what it is told and does: "sent:<name>", "ok:<name>", "goOn", "stop",
// "finished" (no entry left), "closed" (a multi-entry run ended early).
class TagRunner : public KMAddTagsRequestDelegate, public std::enable_shared_from_this<TagRunner> {
 public:
  std::vector<std::shared_ptr<DocRelation>> remaining;
  std::vector<std::string> tags;
  bool multi = true;
  std::vector<std::string> calls;
  bool ended = false;

  void addTagsOneByOne(bool stop) override {
    calls.push_back(stop ? "stop" : "goOn");
    if (stop && multi) {
      calls.push_back("closed");
      ended = true;
      return;
    }
    next();
  }

  void next() {
    if (remaining.empty()) {
      calls.push_back("finished");
      ended = true;
      return;
    }
    auto entry = remaining.front();
    remaining.erase(remaining.begin());
    const bool folder = entry->docDetail()->dataSize() == -1;
    const std::string name = entry->docDetail()->docName().value_or("");
    auto request = PXDAddDocumentTagsRequest::initWithAddTagsArray_withDocRelation_isMulti_source_name(
        tags, entry, multi, folder ? "/dir" : "/file", folder ? "文件夹" : "文件");
    request->setAddTagsFailedDelegate(shared_from_this());
    request->setRequestFlag(std::string("multiAddTags"));
    auto built = request->sendRequestNativeSync();
    calls.push_back("sent:" + name);
    auto self = shared_from_this();
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [self, request, name](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          ns::DispatchQueue::main()->async([self, request, name, data, response, error] {
            if (PXDRequestOutcome{data, response, error}.isSuccess()) {
              self->calls.push_back("ok:" + name);
              self->next();
              return;
            }
            request->checkDataException_withResponse_withError(data, response, error);
            // A single-entry run goes on itself once the check has returned.
            if (!self->multi) self->next();
          });
        });
  }
};

class TagRequests : public MetadataFixture {
 protected:
  void SetUp() override {
    MetadataFixture::SetUp();
    server().addLockAndTagResources();
  }
  void TearDown() override {
    store().setIsAddDocumentTagsClickedNotice(false);
    MetadataFixture::TearDown();
  }

  // A record of the tree for the entry at this name path (not saved),
  // named by its last component.
  std::shared_ptr<DocRelation> entryRecord(const std::string& namePath) {
    auto entry = org().entryAtNamePath(namePath);
    EXPECT_TRUE(entry) << namePath;
    auto context = store().coreDataOperator()->managedObjectContext();
    return treerecords::node(context, entry->docid, entry->name, entry->size(), nullptr);
  }
  std::shared_ptr<TagRunner> runner(std::vector<std::string> namePaths, bool multi,
                                    std::vector<std::string> tags = {"机密", "2026"}) {
    auto run = std::make_shared<TagRunner>();
    for (const std::string& path : namePaths) run->remaining.push_back(entryRecord(path));
    run->multi = multi;
    run->tags = std::move(tags);
    return run;
  }
  // Runs the main queue until the run has ended or an alert waits for its answer.
  void runUntilEndedOrAsked(const std::shared_ptr<TagRunner>& run, std::size_t alerts) {
    waitFor([&] { return run->ended || boxes_->alertBlocks.size() >= alerts; });
    ns::RunLoop::main().drain();
  }
  // Taps a button of the last alert, on the main queue as a person would.
  void answer(std::size_t button) {
    auto block = boxes_->alertBlocks.back();
    ns::DispatchQueue::main()->async([block, button] { block(button); });
  }
};

// ---- wire

TEST_F(TagRequests, EachGoesToItsResourceWithItsBody) {
  const std::string file = docid("Alice/Documents/readme.txt");
  const std::string folder = docid("Alice/Documents");
  struct Case {
    std::string resource;
    std::string method;
    std::function<std::shared_ptr<PXDBaseRequest>()> make;
    ns::Dictionary body;
    bool listedWhenBuilt = true;
  } cases[] = {
      {"/file", "deletetag",
       [&] { return PXDDeleteDocumentTagRequest::initWithDeleteTag_WithDocid_updateToDocName_source_name("机密", file, "readme.txt", "/file", "文件"); },
       ns::Dictionary{{"docid", file}, {"tag", "机密"}}},
      {"/dir", "deletetag",
       [&] { return PXDDeleteDocumentTagRequest::initWithDeleteTag_WithDocid_updateToDocName_source_name("机密", folder, "Documents", "/dir", "文件夹"); },
       ns::Dictionary{{"docid", folder}, {"tag", "机密"}}},
      // One entry: only the first tag.
      {"/file", "addtag",
       [&] {
         return PXDAddDocumentTagsRequest::initWithAddTagsArray_withDocRelation_isMulti_source_name(
             std::vector<std::string>{"a", "b"}, entryRecord("Alice/Documents/readme.txt"), false, "/file", "文件");
       },
       ns::Dictionary{{"docid", file}, {"tag", "a"}}},
      {"/dir", "addtags",
       [&] {
         return PXDAddDocumentTagsRequest::initWithAddTagsArray_withDocRelation_isMulti_source_name(
             std::vector<std::string>{"a", "b"}, entryRecord("Alice/Documents"), true, "/dir", "文件夹");
       },
       ns::Dictionary{{"docid", folder}, {"tags", ns::Array{ns::Value("a"), ns::Value("b")}}}},
      {"/search", "tagsuggest", [&] { return PXDSearchTagSuggestRequest::initWithSearchLabelKey(std::string(" 机 ")); },
       ns::Dictionary{{"prefix", " 机 "}, {"count", 500}}, false},
  };
  onServersAroundTheUserIdRule([&](bool keepsUserId) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.resource + " " + c.method);
      vlsp().clearRequests();
      auto request = c.make();
      auto built = request->sendRequestNativeSync();
      ASSERT_TRUE(built);
      EXPECT_EQ(built->timeoutInterval(), 3);
      EXPECT_EQ(isLive(request.get()), c.listedWhenBuilt);
      EXPECT_TRUE(vlsp().requestsFor(c.resource, c.method).empty()) << "built, not sent";
      PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
      EXPECT_EQ(outcome.statusCode(), 200) << text(outcome.data);
      auto received = vlsp().requestsFor(c.resource, c.method);
      ASSERT_EQ(received.size(), 1u);
      EXPECT_EQ(received[0].path, "/v1" + c.resource);
      EXPECT_EQ(received[0].httpMethod, "POST");
      // The suggestions carry the user's id on every server.
      EXPECT_EQ(received[0].hasQuery("userid"), keepsUserId || c.method == "tagsuggest");
      EXPECT_EQ(received[0].json, ns::Value(c.body));
    }
  });
}

TEST_F(TagRequests, ARequestWithoutTagsKeepsNothing) {
  auto add = PXDAddDocumentTagsRequest::initWithAddTagsArray_withDocRelation_isMulti_source_name(
      std::nullopt, entryRecord("Alice/notes.txt"), true, "/file", "文件");
  EXPECT_FALSE(add->isMulti());
  EXPECT_FALSE(add->tempDocRelation());
  EXPECT_TRUE(add->source().empty());
  auto remove = PXDDeleteDocumentTagRequest::initWithDeleteTag_WithDocid_updateToDocName_source_name(
      std::nullopt, "gns://A", "a", "/file", "文件");
  EXPECT_TRUE(remove->docid().empty());
  EXPECT_TRUE(remove->name().empty());
}

// ---- the deletion

TEST_F(TagRequests, ADeletedTagLeavesTheEntryAndFailuresNameTheEntry) {
  const std::string file = docid("Alice/Documents/readme.txt");
  org().setTags(file, {"机密", "2026"});
  auto request = PXDDeleteDocumentTagRequest::initWithDeleteTag_WithDocid_updateToDocName_source_name("机密", file, "readme.txt", "/file", "文件");
  ASSERT_TRUE(request->sendRequestAndWait(*request->sendRequestNativeSync()).isSuccess());
  EXPECT_EQ(org().tags(file), std::vector<std::string>{"2026"});

  struct Case {
    const char* name;
    std::string folder;
    std::function<void(const std::string&)> arrange;
    Lines shown;
  } cases[] = {
      {"NoRight", "Documents",
       [&](const std::string& id) { org().withholdPermission(aliceId(), id, corvane::test::TestCorvane::kModifyBit); },
       {alert("编辑标签失败，您对文件夹\"Documents\"没有修改权限")}},
      {"Classified", "Photos", [&](const std::string& id) { org().setClassifiedAboveUsers(id); },
       {alert("编辑标签失败，您对文件夹\"Photos\"的密级权限不足")}},
      {"Gone", "Documents", [&](const std::string& id) { org().remove(id); },
       {alert("编辑标签失败，文件夹\"Documents\"已不存在")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = docid("Alice/" + c.folder);
    c.arrange(folder);
    auto failing = PXDDeleteDocumentTagRequest::initWithDeleteTag_WithDocid_updateToDocName_source_name("机密", folder, c.folder, "/dir", "文件夹");
    PXDRequestOutcome outcome = failing->sendRequestAndWait(*failing->sendRequestNativeSync());
    ASSERT_FALSE(outcome.isSuccess());
    EXPECT_EQ(checked(failing, outcome.data, outcome.response, outcome.error), c.shown);
  }
  // The map's other own rows.
  EXPECT_EQ(checked(request, errorBody(500011), status(500)), Lines{notice("全文检索未安装")});
  // No password question: each of the three shows the server's words.
  for (long code : {401012L, 401013L, 401017L}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(checked(request, errorBody(code), status(401)), Lines{alert(kServerText)});
  }
  // Offline: the runner's notice, nothing from the check.
  EXPECT_EQ(checked(request, std::nullopt, status(301)), Lines{});
}

// ---- the suggestions

TEST_F(TagRequests, SuggestionsAreTheServersTagsThatBeginWithTheText) {
  org().setTags(docid("Alice/notes.txt"), {"机密", "机要", "公开"});
  auto request = PXDSearchTagSuggestRequest::initWithSearchLabelKey(std::string("机"));
  PXDRequestOutcome outcome = request->sendRequestAndWait(*request->sendRequestNativeSync());
  ASSERT_TRUE(outcome.isSuccess());
  auto json = ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data);
  ASSERT_TRUE(json);
  EXPECT_EQ((*json)["suggestions"], ns::Value(ns::Array{ns::Value("机密"), ns::Value("机要")}));

  EXPECT_EQ(checked(request, errorBody(500011), status(500)), Lines{notice("全文检索未安装")});
  EXPECT_EQ(checked(request, errorBody(404006), status(404)), Lines{alert(kServerText)});
  EXPECT_EQ(checked(request, errorBody(401012), status(401)), Lines{alert(kServerText)});
}

TEST_F(TagRequests, ANewerSuggestionEndsTheOneInFlightWithoutAWord) {
  org().setTags(docid("Alice/notes.txt"), {"机密"});
  auto hold = vlsp().hold("/search", "tagsuggest");
  struct Ended {
    PXDRequestOutcome outcome;
    bool done = false;
  };
  auto send = [&](const std::string& text) {
    auto request = PXDSearchTagSuggestRequest::initWithSearchLabelKey(text);
    auto ended = std::make_shared<Ended>();
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *request->sendRequestNativeSync(), std::nullopt, std::nullopt,
        [request, ended](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          ns::DispatchQueue::main()->async([request, ended, data, response, error] {
            if (!PXDRequestOutcome{data, response, error}.isSuccess())
              request->checkDataException_withResponse_withError(data, response, error);
            ended->outcome = {data, response, error};
            ended->done = true;
          });
        });
    return std::make_pair(request, ended);
  };
  auto [first, firstEnded] = send("机");
  ASSERT_TRUE(hold.waitUntilHeld(1));
  EXPECT_TRUE(isLive(first.get())) << "listed by the runner";
  auto [second, secondEnded] = send("机密");
  EXPECT_FALSE(isLive(first.get())) << "the newer one took its place";
  waitFor([&] { return firstEnded->done; });
  ASSERT_TRUE(firstEnded->outcome.error);
  EXPECT_EQ(firstEnded->outcome.error->code(), ns::NSURLErrorCancelled);
  hold.release();
  waitFor([&] { return secondEnded->done; });
  EXPECT_TRUE(secondEnded->outcome.isSuccess());
  EXPECT_TRUE(boxes_->calls.empty()) << "the superseded one is told to nobody";
  EXPECT_TRUE(storeNotices().empty());
}

// ---- the addition and its runs

TEST_F(TagRequests, AMultiEntryRunGoesOnAfterEachEntrysFailureAsTheDialogsAreAnswered) {
  const std::string gone = docid("Alice/Documents/readme.txt");
  auto run = runner({"Alice/Documents/readme.txt", "Alice/Documents/plan.docx", "Alice/Photos", "Alice/notes.txt"}, true);
  org().remove(gone);
  org().withholdPermission(aliceId(), docid("Alice/Documents/plan.docx"), corvane::test::TestCorvane::kModifyBit);
  org().setClassifiedAboveUsers(docid("Alice/Photos"));
  store().setIsAddDocumentTagsClickedNotice(true);
  run->next();

  runUntilEndedOrAsked(run, 1);
  EXPECT_EQ(boxes_->calls, Lines{"alert:提示|添加失败，文件\"readme.txt\"不存在|我知道了|不再提示"});
  EXPECT_EQ(run->calls, Lines{"sent:readme.txt"}) << "the run waits for the answer";
  answer(0);
  runUntilEndedOrAsked(run, 2);
  EXPECT_TRUE(store().isAddDocumentTagsClickedNotice());
  EXPECT_EQ(boxes_->calls.back(), "alert:提示|添加标签失败，您对文件\"plan.docx\"没有修改权限|我知道了|不再提示");
  answer(1);
  runUntilEndedOrAsked(run, 3);
  ASSERT_TRUE(run->ended);
  EXPECT_FALSE(store().isAddDocumentTagsClickedNotice());
  EXPECT_EQ(boxes_->calls.size(), 2u) << "after \"不再提示\" the third failure shows no dialog";
  EXPECT_EQ(run->calls, (Lines{"sent:readme.txt", "goOn", "sent:plan.docx", "goOn", "sent:Photos", "goOn",
                               "sent:notes.txt", "ok:notes.txt", "finished"}));
  EXPECT_EQ(org().tags(docid("Alice/notes.txt")), (std::vector<std::string>{"机密", "2026"}));
}

TEST_F(TagRequests, AFolderAmongTheEntriesIsNamedAsAFolder) {
  auto run = runner({"Alice/Photos"}, true);
  org().setClassifiedAboveUsers(docid("Alice/Photos"));
  store().setIsAddDocumentTagsClickedNotice(true);
  run->next();
  runUntilEndedOrAsked(run, 1);
  EXPECT_EQ(boxes_->calls, Lines{"alert:提示|添加标签失败，您对文件夹\"Photos\"的密级权限不足|我知道了|不再提示"});
}

TEST_F(TagRequests, ARunEndsAtAFailureThatIsNotTheEntrysOwn) {
  // The folder goes to "/dir" and passes; the files meet the fault.
  const Lines throughTheFolder = {"sent:Photos", "ok:Photos", "sent:readme.txt", "stop", "closed"};
  struct Case {
    const char* name;
    std::function<void()> fault;
    Lines calls;
    Lines shown;
    Lines notices;
  } cases[] = {
      {"IPRange", [&] { vlsp().answerError("/file", "addtags", 401, 401031, kServerText); }, throughTheFolder,
       {"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员")}, {}},
      {"ForbiddenCharacter", [&] { vlsp().answerError("/file", "addtags", 400, 400014, kServerText); }, throughTheFolder,
       {alert("标签名不能包含#\\/:*?\"<>|特殊字符，请重新输入")}, {}},
      // Nothing reached the server and the check raised nothing: the run ends.
      {"Offline", [&] { store().setSIsAvailableNetwork(false); }, {"sent:Photos", "stop", "closed"}, {},
       {"无法连接服务器|哭脸"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    waitFor([&] { return store().sIsAvailableNetwork(); });
    vlsp().clearFaults();
    vlsp().clearRequests();
    boxes_->calls.clear();
    storeNotices();
    auto run = runner({"Alice/Photos", "Alice/Documents/readme.txt", "Alice/notes.txt"}, true);
    c.fault();
    run->next();
    waitFor([&] { return run->ended; });
    ns::RunLoop::main().drain();
    EXPECT_EQ(run->calls, c.calls);
    EXPECT_EQ(boxes_->calls, c.shown);
    if (!c.notices.empty()) {
      EXPECT_EQ(storeNotices(), c.notices);
    }
    EXPECT_TRUE(vlsp().requestsFor("/file", "addtags").size() <= 1u) << "the third entry is not sent";
  }
  waitFor([&] { return store().sIsAvailableNetwork(); });
}

TEST_F(TagRequests, ASingleEntryRunShowsAnAlertAndLeavesTheNextStepToTheScreen) {
  auto run = runner({"Alice/Documents/readme.txt"}, false);
  org().remove(docid("Alice/Documents/readme.txt"));
  run->next();
  waitFor([&] { return run->ended; });
  ns::RunLoop::main().drain();
  EXPECT_EQ(boxes_->calls, Lines{alert("编辑标签失败，文件\"readme.txt\"已不存在")});
  EXPECT_EQ(run->calls, (Lines{"sent:readme.txt", "finished"})) << "no instruction from the request";
}

TEST_F(TagRequests, TheTagLimitNamesTheNumberAndARunGoesOnPastIt) {
  server().addLockAndTagResources({.tagLimit = 1});
  const std::string full = docid("Alice/Documents/readme.txt");
  org().setTags(full, {"旧"});
  auto single = runner({"Alice/Documents/readme.txt"}, false);
  single->next();
  waitFor([&] { return single->ended; });
  ns::RunLoop::main().drain();
  EXPECT_EQ(boxes_->calls, Lines{alert("最多可添加1个标签")});

  boxes_->calls.clear();
  auto multi = runner({"Alice/Documents/readme.txt", "Alice/notes.txt"}, true, {"新"});
  multi->next();
  waitFor([&] { return multi->ended; });
  ns::RunLoop::main().drain();
  EXPECT_EQ(boxes_->calls, Lines{alert("最多可添加1个标签")});
  EXPECT_EQ(multi->calls, (Lines{"sent:readme.txt", "goOn", "sent:notes.txt", "ok:notes.txt", "finished"}));
  EXPECT_EQ(org().tags(docid("Alice/notes.txt")), std::vector<std::string>{"新"});
}

TEST_F(TagRequests, EndingARunTellsTheDelegateOnceAfterTheWorkAlreadyQueued) {
  auto run = std::make_shared<TagRunner>();
  auto request = PXDAddDocumentTagsRequest::initWithAddTagsArray_withDocRelation_isMulti_source_name(
      std::vector<std::string>{"a"}, entryRecord("Alice/notes.txt"), true, "/file", "文件");
  request->setAddTagsFailedDelegate(run);
  ns::DispatchQueue::main()->async([run] { run->calls.push_back("queued before"); });
  request->othersReasonAddFalied();
  EXPECT_TRUE(run->calls.empty()) << "never at once";
  ns::RunLoop::main().drain();
  EXPECT_EQ(run->calls, (Lines{"queued before", "stop", "closed"}));

  // A run the system cancelled is told to nobody, and still ends.
  auto cancelled = std::make_shared<TagRunner>();
  request->setAddTagsFailedDelegate(cancelled);
  EXPECT_EQ(checked(request, std::nullopt, nullptr, urlError(ns::NSURLErrorCancelled)), Lines{});
  ns::RunLoop::main().drain();
  EXPECT_EQ(cancelled->calls, (Lines{"stop", "closed"}));

  // Without a delegate, nothing is queued for anyone.
  auto alone = PXDAddDocumentTagsRequest::initWithAddTagsArray_withDocRelation_isMulti_source_name(
      std::vector<std::string>{"a"}, entryRecord("Alice/notes.txt"), true, "/file", "文件");
  alone->othersReasonAddFalied();
  ns::RunLoop::main().drain();
  EXPECT_EQ(run->calls.size(), 3u);
}

}  // namespace

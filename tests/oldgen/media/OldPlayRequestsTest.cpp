// The old generation's three play requests against an old local Corvane:
// what each send puts on the wire and how long it waits, what a 200, a 206,
// a body that is not JSON, being offline or a cancelled wait give, and what
// each request's table tells the user.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "common/model/FolderStructEntities.h"
#include "oldgen/store/KMData.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/requests/media/KMPlayRequests.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/URL.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/support/TreeRows.h"

namespace {

// Signs alice in on the test server and points the shared store at her, so that each request
// carries a user and token the server knows. The helpers below supply the file, its tree entry and
// the checks on what a send left behind.
class OldPlayRequests : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    corvane().addEntryResources();
    corvane().addMediaResources(9080, 9443);
    corvane().addPlayAddressResources();
    // Saved before they are overwritten: the store outlives the test, and TearDown puts both back
    // before the base fixture is taken down.
    previousUser_ = store().sUserId();
    previousToken_ = store().sTokenId();
    store().setSUserId(corvane().organisation().userByAccount("alice")->id);
    store().setSTokenId(corvane().signIn("alice"));
  }
  void TearDown() override {
    store().setSUserId(previousUser_);
    store().setSTokenId(previousToken_);
    OldRequestFixture::TearDown();
  }
  static constexpr const char* kMedia = "Alice/Documents/readme.txt";
  std::string clip() { return corvane().organisation().entryAtNamePath(kMedia)->docid; }
  // Gives the file's row in the store's own context with its cache path cleared, so a path found
  // after a send can only come from that send. The name matters too, as the expected cache path is
  // built from it.
  std::shared_ptr<DocRelation> entry() {
    auto relation = corvane::test::entryRow(store().coreDataOperator()->managedObjectContext(), clip());
    relation->docDetail()->setDocName("readme.txt");
    relation->docDetail()->setCachePath(std::nullopt);
    return relation;
  }
  // Follows the entry's relative cache path to the file's text. A missing path, an unusable URL
  // and an unreadable file all end as "<no file>", so a failed comparison shows a readable value.
  static std::string cached(const std::shared_ptr<DocRelation>& relation) {
    auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(relation->docDetail()->cachePath(), 0);
    auto url = text ? ns::URL::URLWithString(*text) : std::nullopt;
    return (url ? ns::File::readText(url->path()) : std::nullopt).value_or("<no file>");
  }
  // Looks the request up by address in the shared manager's list. The failure tests use it to
  // check that a request which has told its error is no longer held there.
  static bool isLive(const KMBaseRequest* request) {
    for (const auto& live : KMRequestManager::sharedManager()->requests())
      if (live.get() == request) return true;
    return false;
  }
  // Sends off the main thread against an answer that never comes: still
  // waiting half a second before `timeout` (as far as the moment shows),
  // given up half a second after it.
  void expectTimeOut(corvane::test::TestServer& server, const std::string& resource, const std::string& method,
                     double timeout, const std::function<void()>& send) {
    auto hold = server.hold(resource, method);
    // Shared with the block, which may still be running if the assertion below leaves this method
    // early.
    auto done = std::make_shared<std::atomic<bool>>(false);
    ns::DispatchQueue::global()->async([done, send] {
      try {
        send();
      } catch (const ns::Exception&) {
        // The connection road may throw its failure; only the wait counts.
      }
      done->store(true);
      // Posted after the flag is set, so a main loop woken by this empty block already finds the
      // send finished.
      ns::DispatchQueue::main()->async([] {});
    });
    // The clock may move only once the server holds the request. Advanced earlier, the time could
    // pass before the send had begun to wait, and the limits below would measure nothing.
    ASSERT_TRUE(hold.waitUntilHeld());
    // With a time-out of 7 the clock goes to 6.5 seconds, where the send must still wait, and then
    // to 7.5, where it must have given up.
    ns::Clock::advance(timeout - 0.5);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(done->load()) << "given up before its time-out";
    ns::Clock::advance(1);
    waitFor([&] { return done->load(); });
    ns::RunLoop::main().drain();
  }

 private:
  std::optional<std::string> previousUser_, previousToken_;
};

struct WireCase {
  const char* name;
  // Chooses the server the case looks at: korp() when true, vlsp() when false.
  bool accessControl;  // else the file service
  const char* resource;
  const char* method;
  // Null and empty differ: an empty text still sends a "definition" key with an empty value, while
  // null selects the other body, with "reqhost" and "usehttps".
  const char* definition;  // nothing: the play method's body
  double timeout;  // 0: the connection road, whose wait the connection's own time-out ends
};

TEST_F(OldPlayRequests, EachSendGoesWhereItsCallSaysAndWaitsItsTimeOut) {
  using Send = std::function<void()>;
  // The factories make a new request on every call, because a case with a time-out sends twice:
  // once answered, to read the wire, and once held, to measure the wait.
  auto info = [this] { return VideoKMListRequest::initWithGNS(clip()); };
  auto port = [this] { return KMVideoOLPlayPortRequest::initWithGNS(clip()); };
  const std::pair<WireCase, Send> cases[] = {
      {{"info YES", false, "/file", "playinfo", "", 7}, [&] { info()->sendRequestNativeSyncIsOD(true); }},
      {{"info NO", false, "/file", "playinfo", "sd", 7}, [&] { info()->sendRequestNativeSyncIsOD(false); }},
      {{"info sync", false, "/file", "playinfo", "", 30}, [&] { info()->sendRequestNativeSyncWithCompletions(); }},
      {{"info sync SD", false, "/file", "playinfo", "sd", 30},
       [&] { info()->sendRequestNativeSyncWithCompletionss(); }},
      {{"info connection", false, "/file", "playinfo", "", 0}, [&] { info()->sendRequestWithCompletions(); }},
      {{"host", true, "/redirect", "gethostinfo", "sd", 7}, [&] { port()->sendRequestNativeSyncWithCompletionss(); }},
      {{"host's info sync", false, "/file", "playinfo", "", 30},
       [&] { port()->sendRequestNativeSyncWithCompletions(); }},
      {{"host's info connection", false, "/file", "playinfo", "", 0}, [&] { port()->sendRequestWithCompletions(); }},
      {{"play", false, "/file", "play", nullptr, 5},
       [&] { KMPlayRequest::initWithDocRelation_fileDocID(entry(), clip())->sendRequestNativeSync(); }},
  };
  for (const auto& [c, send] : cases) {
    SCOPED_TRACE(c.name);
    corvane::test::TestServer& server = c.accessControl ? korp() : vlsp();
    // Forgets the earlier cases' requests, so the count of exactly one below belongs to this send.
    server.clearRequests();
    // The last case's time-out marked the server unreachable.
    store().setSIsAvailableNetwork(true);
    send();
    auto received = server.requestsFor(c.resource, c.method);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].httpMethod, "POST");
    // The old builder names the user on every server.
    EXPECT_EQ(received[0].queryValue("userid"), store().sUserId());
    EXPECT_EQ(received[0].queryValue("tokenid"), store().sTokenId());
    const ns::Value body = c.definition ? ns::Value(ns::Dictionary{{"definition", c.definition}, {"docid", clip()}, {"rev", ""}})
                                        : ns::Value(ns::Dictionary{{"docid", clip()}, {"reqhost", "127.0.0.1"}, {"usehttps", 1}});
    // The whole body is compared, so a key too many fails just as a missing one does.
    EXPECT_EQ(received[0].json, body);

    // The held send runs last, since it ends in a time-out and changes the network flag that the
    // next round sets again.
    if (c.timeout > 0) expectTimeOut(server, c.resource, c.method, c.timeout, send);
  }
}

TEST_F(OldPlayRequests, TheWaitedSendsGiveTheParsedAnswerOfATwoHundredOnly) {
  korp().answerJSON("/redirect", "gethostinfo", ns::Value(ns::Dictionary{{"port", 8080}, {"https_port", 8443}}));
  vlsp().answerJSON("/file", "playinfo", ns::Value(ns::Dictionary{{"status", 2}, {"sdstat", 1}, {"docid", "gns://X"}}));
  // A 200 with JSON comes back already parsed, as a dictionary whose fields can be read directly.
  auto answer = VideoKMListRequest::initWithGNS(clip())->sendRequestNativeSyncIsOD(true);
  ASSERT_TRUE(answer && answer->isDictionary());
  EXPECT_EQ((*answer)["docid"], ns::Value("gns://X"));
  bool called = false;
  auto host = KMVideoOLPlayPortRequest::initWithGNS(clip())->sendRequestNativeSyncWithCompletionss(
      [&](ns::Value) { called = true; });
  ASSERT_TRUE(host && host->isDictionary());
  EXPECT_EQ((*host)["port"], ns::Value(8080));
  EXPECT_EQ((*host)["https_port"], ns::Value(8443));
  EXPECT_FALSE(called) << "the block is never called";

  struct Case {
    int status;
    std::string body;
    // Whether the user hears of it. The three cases all give nothing, but an empty body under 200
    // does so silently, while text that is not JSON and a 201 with good JSON are both reported.
    bool told;
  };
  // A body that is no JSON is the server's failure, told by the checks.
  for (const Case& c : {Case{200, "not json", true}, Case{200, "", false}, Case{201, "{\"docid\":\"gns://X\"}", true}}) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    performer().calls.clear();
    // Captures the case by value, because the server keeps the handler after this round of the
    // loop has ended.
    auto reply = [c](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.jsonText(c.body, c.status);
    };
    vlsp().on("/file", "playinfo", reply);
    korp().on("/redirect", "gethostinfo", reply);
    auto info = VideoKMListRequest::initWithGNS(clip());
    auto port = KMVideoOLPlayPortRequest::initWithGNS(clip());
    EXPECT_FALSE(info->sendRequestNativeSyncIsOD(true));
    EXPECT_FALSE(port->sendRequestNativeSyncWithCompletionss());
    // Runs what the sends left on the main queue before the recorder is read; otherwise a message
    // still queued would look like silence.
    ns::RunLoop::main().drain();
    EXPECT_EQ(performer().recorded().empty(), !c.told) << testing::PrintToString(performer().recorded());
    EXPECT_TRUE(notices().empty());
    // Only the reported failures are checked for leaving the manager; nothing is claimed here
    // about the empty body.
    if (c.told) {
      EXPECT_FALSE(isLive(info.get()));
      EXPECT_FALSE(isLive(port.get()));
    }
  }
}

// The connection road reads its answer as the waited sends do: a 200 whose
// body is no JSON gives nothing and is told by the connection's check, as a
// cut connection is; the play information is the result.
TEST_F(OldPlayRequests, TheConnectionRoadGivesOnlyAnAnswerItCanRead) {
  const struct {
    const char* name;
    std::optional<std::string> body;  // nothing: the connection is cut
    bool given;
  } cases[] = {
      {"a sign-in page", "<!DOCTYPE html><html><body>Sign in to the network</body></html>", false},
      {"a cut JSON text", "{\"status\": 2, ", false},
      {"the connection cut", std::nullopt, false},
      {"the play information", "{\"status\": 2, \"docid\": \"gns://X\"}", true},
  };
  // Two request classes, one resource: both connection sends ask for "playinfo", so one faked
  // answer serves them both.
  const std::function<std::optional<ns::Value>()> sends[] = {
      [&] { return VideoKMListRequest::initWithGNS(clip())->sendRequestWithCompletions(); },
      [&] { return KMVideoOLPlayPortRequest::initWithGNS(clip())->sendRequestWithCompletions(); },
  };
  for (const auto& c : cases) {
    for (const auto& send : sends) {
      SCOPED_TRACE(c.name);
      performer().calls.clear();
      // Every round starts with the network flag on and the dropped connection undone, so one
      // case's failure cannot decide the next.
      store().setSIsAvailableNetwork(true);
      vlsp().clearFaults();
      if (c.body)
        vlsp().on("/file", "playinfo", [body = *c.body](const corvane::test::ServerRequest&,
                                                        corvane::test::ServerResponse& out) { out.jsonText(body, 200); });
      else
        vlsp().dropConnections("/file", "playinfo");
      std::optional<ns::Value> given;
      // The connection road can throw its failure elsewhere, but for these answers it has to
      // return nothing instead.
      EXPECT_NO_THROW(given = send());
      ns::RunLoop::main().drain();
      EXPECT_EQ(given.has_value(), c.given);
      if (given) {
        // The result is the body's raw bytes, not a parsed dictionary as the waited sends give.
        // The JSON must be readable, yet it is handed on unparsed.
        EXPECT_EQ(*given, ns::Value(ns::Data(c.body->begin(), c.body->end())));
      }
      // The two outcomes exclude each other: an answer is given in silence, or nothing is given
      // and the user is told.
      EXPECT_EQ(performer().recorded().empty(), c.given) << testing::PrintToString(performer().recorded());
    }
  }
}

TEST_F(OldPlayRequests, ThePlayMethodKeepsATwoHundredOrTwoHundredSixAsTheCachedFile) {
  struct Case {
    int status;
    bool kept;
  };
  for (const Case& c : {Case{206, true}, Case{200, true}, Case{201, false}}) {
    SCOPED_TRACE(c.status);
    performer().calls.clear();
    vlsp().on("/file", "play", [c](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      // The status is part of the body because the 206 and 200 cases share one cache path. The
      // second must therefore read "media bytes 200", and a file left by the first would be
      // caught.
      out.bytes("media bytes " + std::to_string(c.status), "application/octet-stream", c.status);
    });
    auto relation = entry();
    auto request = KMPlayRequest::initWithDocRelation_fileDocID(relation, clip());
    // The play request returns nothing even when it succeeds; the outcome is read from the entry's
    // cache path.
    EXPECT_FALSE(request->sendRequestNativeSync());
    ns::RunLoop::main().drain();
    if (c.kept) {
      EXPECT_EQ(relation->docDetail()->cachePath(),
                KMData::creatFileCachePathFromFileName_docID_cacheType("readme.txt", clip(), "thumbnailCache"));
      EXPECT_EQ(cached(relation), "media bytes " + std::to_string(c.status));
      // No pending changes means the new path was saved with the context and not merely set on the
      // object.
      EXPECT_FALSE(relation->managedObjectContext()->hasChanges()) << "the tree is saved";
      EXPECT_TRUE(performer().recorded().empty());
    } else {
      EXPECT_FALSE(relation->docDetail()->cachePath()) << "the entry is not changed";
      EXPECT_FALSE(performer().recorded().empty()) << "the check has told the user";
      EXPECT_FALSE(isLive(request.get()));
    }
  }
}

// The server's error object under 200 is no media: its row tells it and
// nothing is kept, as under any other status.
TEST_F(OldPlayRequests, ThePlayMethodTellsTheServersErrorObjectUnderTwoHundredAndKeepsNothing) {
  vlsp().on("/file", "play", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text(R"({"errcode":403171,"errmsg":"frozen"})", "application/json", 200);
  });
  auto relation = entry();
  auto request = KMPlayRequest::initWithDocRelation_fileDocID(relation, clip());
  EXPECT_FALSE(request->sendRequestNativeSync());
  ns::RunLoop::main().drain();
  EXPECT_FALSE(relation->docDetail()->cachePath()) << "the entry is not changed";
  const auto told = performer().recorded();
  // Exactly one message, and a stop if not, since the next line reads the first element.
  ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
  // Searches for the words alone, as a recorded call also carries its kind in front and further
  // parts after a bar.
  EXPECT_NE(told.front().find("新建文件夹失败，您的账号已被冻结"), std::string::npos) << told.front();
  EXPECT_FALSE(isLive(request.get()));
}

TEST_F(OldPlayRequests, OfflineEachWaitedSendGivesNothingAtOnceAfterOneToast) {
  // The sends return different things, so each is reduced to whether it gave anything. The play
  // request is judged by the cache path, as its return value is empty on success too.
  const std::function<bool()> sends[] = {
      [&] { return VideoKMListRequest::initWithGNS(clip())->sendRequestNativeSyncIsOD(true).has_value(); },
      [&] { return KMVideoOLPlayPortRequest::initWithGNS(clip())->sendRequestNativeSyncWithCompletionss().has_value(); },
      [&] {
        auto relation = entry();
        KMPlayRequest::initWithDocRelation_fileDocID(relation, clip())->sendRequestNativeSync();
        return relation->docDetail()->cachePath().has_value();
      },
  };
  // The probe after each offline answer fails too: the flag stays off.
  korp().dropConnections("/ping");
  int shown = 0;
  for (const auto& send : sends) {
    // Set again before every send, so each one starts offline whatever the previous one did to the
    // flag.
    store().setSIsAvailableNetwork(false);
    const double start = ns::Clock::now();
    EXPECT_FALSE(send());
    // The clock is virtual and moves only when advanced, so an equal time means that no wait ran
    // at all.
    EXPECT_EQ(ns::Clock::now(), start) << "nothing waits";
    // Notices pile up over the loop: one after the first send, two after the second, three after
    // the third. A send with no toast or with two breaks the count.
    EXPECT_EQ(notices().size(), static_cast<std::size_t>(++shown));
    EXPECT_EQ(notices().back(), "无法连接服务器|哭脸");
  }
  // Searching backwards from position 0 can match only at the start, so this asks whether the call
  // begins with "network:". Nothing else may have been recorded.
  for (const auto& call : performer().recorded()) EXPECT_EQ(call.rfind("network:", 0), 0u) << call;
  EXPECT_TRUE(vlsp().requestsFor("/file").empty());
  EXPECT_TRUE(korp().requestsFor("/redirect").empty());
}

TEST_F(OldPlayRequests, ACancelledWaitEndsSilently) {
  auto hold = vlsp().hold("/file", "playinfo");
  auto request = VideoKMListRequest::initWithGNS(clip());
  std::atomic<bool> done{false};
  // Starts with a value on purpose: it is empty at the end only if the cancelled send really
  // returned nothing.
  std::optional<ns::Value> answer = ns::Value(1);
  ns::DispatchQueue::global()->async([&] {
    answer = request->sendRequestNativeSyncIsOD(true);
    done.store(true);
  });
  // Cancelling must meet a request already under way, so the test waits until the server holds it.
  ASSERT_TRUE(hold.waitUntilHeld());
  KMRequestManager::sharedManager()->cancelAllRequests();
  waitFor([&] { return done.load(); });
  EXPECT_FALSE(answer);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(notices().empty());
  for (const auto& call : performer().recorded()) EXPECT_EQ(call.rfind("alert", 0), std::string::npos) << call;
}

// ---------------------------------------------------------------- the tables

enum class Which { Info, Host, Play };

// One row of the tables: which request is sent, the error code the server answers with, and
// everything the user should see of it.
struct CodeCase {
  Which which;
  long errcode;
  // Exact and complete: an empty list means that the code is passed over in silence.
  std::vector<std::string> seen;  // in order
  // Null leaves the request's flag unset, which can select another row for the same code.
  const char* flag = nullptr;
};

// Found by googletest through the argument's namespace, so a failing case prints as "play 404006
// open" and not as raw bytes.
void PrintTo(const CodeCase& c, std::ostream* os) {
  *os << (c.which == Which::Info ? "info " : c.which == Which::Host ? "host " : "play ") << c.errcode
      << (c.flag ? std::string(" ") + c.flag : "");
}

// Holds the message that the fake server sends with its error. A row that expects it shows the
// server's text and not words of the app's own.
const std::string kTheServersWords = "alert:提示|服务器的原话|好";
const std::string kUploadFrozen = "alert:提示|无法执行上传操作，您的账号已被冻结|好";

class OldPlayRequestCodes : public OldPlayRequests, public testing::WithParamInterface<CodeCase> {};

TEST_P(OldPlayRequestCodes, TellWhatTheirTablesSay) {
  const CodeCase& c = GetParam();
  std::shared_ptr<KMBaseRequest> request;
  if (c.which == Which::Host) {
    // The HTTP status is 403 for every case, even for codes such as 500001 or 404027, so what is
    // told can depend only on the error code, the request and its flag.
    korp().answerError("/redirect", "gethostinfo", 403, c.errcode, "服务器的原话");
    auto port = KMVideoOLPlayPortRequest::initWithGNS(clip());
    // Set before the send, because the answer is judged while the send runs.
    if (c.flag) port->setRequestFlag(std::string(c.flag));
    EXPECT_FALSE(port->sendRequestNativeSyncWithCompletionss());
    request = port;
  } else if (c.which == Which::Info) {
    vlsp().answerError("/file", "playinfo", 403, c.errcode, "服务器的原话");
    auto info = VideoKMListRequest::initWithGNS(clip());
    if (c.flag) info->setRequestFlag(std::string(c.flag));
    EXPECT_FALSE(info->sendRequestNativeSyncIsOD(false));
    request = info;
  } else {
    vlsp().answerError("/file", "play", 403, c.errcode, "服务器的原话");
    auto relation = entry();
    auto play = KMPlayRequest::initWithDocRelation_fileDocID(relation, clip());
    if (c.flag) play->setRequestFlag(std::string(c.flag));
    // The result is not looked at, since it is empty on success as well; the entry without a cache
    // path shows that nothing was kept.
    play->sendRequestNativeSync();
    EXPECT_FALSE(relation->docDetail()->cachePath());
    request = play;
  }
  ns::RunLoop::main().drain();
  // Collects what was recorded without the "network:" calls, which the rows do not list.
  std::vector<std::string> seen;
  for (const auto& call : performer().recorded())
    if (call.rfind("network:", 0) != 0) seen.push_back(call);
  // The order counts: for 401036 the logout call has to come before the alert that explains it.
  EXPECT_EQ(seen, c.seen);
  EXPECT_FALSE(isLive(request.get()));
}

const std::string kPasswordExpired = "alert:登录失败|你的登录密码已失效，是否立即修改密码？|否|是";
const std::string kPasswordWeak = "alert:登录失败|您的密码安全系数过低，是否立即修改密码？|否|是";
const std::string kPasswordInitial = "alert:登录失败|无法使用初始密码，是否立即修改密码？|否|是";

// The same code can differ by request and flag. 404006 gives the server's words for an unflagged
// play, nothing for a play flagged "open", the server's words for the information flagged "open",
// and the host's own text with that flag. Likewise 500001 is a notice for play and information but
// an alert for the host.
INSTANTIATE_TEST_SUITE_P(
    Tables, OldPlayRequestCodes,
    testing::Values(
        // The play method.
        CodeCase{Which::Play, 403171, {"notice:新建文件夹失败，您的账号已被冻结|哭脸"}},
        CodeCase{Which::Play, 403172, {"notice:新建文件夹失败，该文档已被冻结|哭脸"}},
        CodeCase{Which::Play, 404006, {kTheServersWords}},
        CodeCase{Which::Play, 404006, {}, "open"}, CodeCase{Which::Play, 404006, {}, "download"},
        CodeCase{Which::Play, 404006, {}, "mutilDownload"},
        CodeCase{Which::Play, 401012, {kPasswordExpired}}, CodeCase{Which::Play, 401013, {kPasswordWeak}},
        CodeCase{Which::Play, 401017, {kPasswordInitial}},
        CodeCase{Which::Play, 401001, {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}},
        CodeCase{Which::Play, 401036, {"LogoutWithoutClearCache", "alert:提示|您所在的网络环境已改变，请重新登录|好"}},
        CodeCase{Which::Play, 404027, {"LogoutWithoutClearCache", "notice:服务器资源不足，无法访问|哭脸"}},
        CodeCase{Which::Play, 401010, {"InvalidDevice(erase)", "alert:提示|远程擦除数据成功，请重新登录|好"}},
        CodeCase{Which::Play, 500001, {"notice:无法连接服务器|哭脸"}},
        CodeCase{Which::Play, 403999, {kTheServersWords}},
        // The play information.
        CodeCase{Which::Info, 403171, {kUploadFrozen}}, CodeCase{Which::Info, 403172, {kUploadFrozen}},
        CodeCase{Which::Info, 500001, {"notice:无法连接服务器|哭脸"}},
        CodeCase{Which::Info, 404006, {kTheServersWords}, "open"},
        CodeCase{Which::Info, 403002, {kTheServersWords}},
        CodeCase{Which::Info, 401012, {kPasswordExpired}},
        CodeCase{Which::Info, 401009, {"InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"}},
        // The streaming host.
        CodeCase{Which::Host, 403171, {kUploadFrozen}},
        CodeCase{Which::Host, 500001, {"alert:提示|无法连接服务器|好"}},
        CodeCase{Which::Host, 404006, {"alert:提示|加载失败，该文件已不存在|好"}, "open"},
        CodeCase{Which::Host, 403002, {"alert:提示|加载失败，您的访问权限不足|好"}},
        CodeCase{Which::Host, 403142, {"alert:提示|加载失败，评论功能没有正常启用，请联系管理员|好"}},
        CodeCase{Which::Host, 403146, {kTheServersWords}},
        CodeCase{Which::Host, 401031,
                 {"LogoutWithoutClearCache", "alert:提示|您受到IP网段限制，无法继续登录，\n请联系管理员|好"}}),
    [](const testing::TestParamInfo<CodeCase>& info) {
      // Test names must be unique and use only letters, digits and underscores. The flag is
      // appended when there is one, so "play_404006" and "play_404006_open" stay apart.
      const char* which = info.param.which == Which::Info ? "info_" : info.param.which == Which::Host ? "host_" : "play_";
      return which + std::to_string(info.param.errcode) + (info.param.flag ? std::string("_") + info.param.flag : "");
    });

}  // namespace

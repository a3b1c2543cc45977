// The three online-play requests against the local Corvane: what they
// send, what their synchronous sends give back or store, and what the user
// is told for each failure.
#include <gtest/gtest.h>

#include "common/store/PXDCoreDataOperator.h"
#include "newgen/requests/media/PXDPlayRequest.h"
#include "newgen/requests/media/PXDVideoKMListRequest.h"
#include "newgen/requests/media/PXDVideoOLPlayPortRequest.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/File.h"
#include "tests/newgen/requests/EntryRequestFixture.h"
#include "tests/support/TreeRows.h"

namespace {

// Ground for the request tests, which call the synchronous sends straight from the test. Where
// messages are checked after a failure, the main run loop is drained first, so that work queued
// there has run before performer_ is read.
class PlayRequests : public EntryRequestFixture {
 protected:
  void SetUp() override {
    EntryRequestFixture::SetUp();
    server().addMediaResources(9080, 9443);
  }
  std::string clip() { return docid("Alice/Documents/readme.txt"); }
};

TEST_F(PlayRequests, PlayInformationAsksForTheRenditionTheSendNames) {
  struct Case {
    bool made, sent;
    const char* definition;
  };
  // The send's argument decides, not the flag the request was made with.
  for (const Case& c : {Case{true, true, ""}, Case{true, false, "sd"}, Case{false, true, ""}, Case{false, false, "sd"}}) {
    // The request log is emptied for each case, so the size of 1 below counts this send alone.
    vlsp().clearRequests();
    auto answer = PXDVideoKMListRequest::initWithGNS_isODL(clip(), c.made)->sendRequestNativeSyncIsOD(c.sent);
    ASSERT_TRUE(answer && answer->isDictionary());
    EXPECT_EQ((*answer)["docid"], ns::Value(clip()));
    EXPECT_EQ((*answer)["status"], ns::Value(1));
    auto received = vlsp().requestsFor("/file", "playinfo");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].httpMethod, "POST");
    // The whole body is compared, so a missing key fails the test just as an extra one does.
    EXPECT_EQ(received[0].json, ns::Value(ns::Dictionary{{"definition", c.definition}, {"docid", clip()}, {"rev", ""}}));
    EXPECT_EQ(received[0].queryValue("tokenid"), PXDRequestManager::sharedManager()->tokenID());
  }
  // The checked runner's request follows the flag it was made with.
  for (bool od : {true, false}) {
    // Builds the request without sending it, which is why the body is read from HTTPBody here and
    // not from the server's log. Made with false, it asks for "sd".
    auto built = PXDVideoKMListRequest::initWithGNS_isODL(clip(), od)->creatURLRequestWithFlag(std::nullopt);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->timeoutInterval(), 7);
    auto body = ns::JSONSerialization::JSONObjectWithData_options_error(built->HTTPBody().value_or(ns::Data{}));
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)["definition"], ns::Value(od ? "" : "sd"));
  }
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(PlayRequests, TheStreamingHostIsAskedForTheSDRenditionAndTheBlockIsNeverCalled) {
  bool called = false;
  auto request = PXDVideoOLPlayPortRequest::initWithGNS(clip());
  auto answer = request->sendRequestNativeSyncWithCompletionss([&](ns::Value) { called = true; });
  // Gives a block queued on the main loop its chance to run; without the drain, called could still
  // be false merely because the call was pending.
  ns::RunLoop::main().drain();
  ASSERT_TRUE(answer && answer->isDictionary());
  EXPECT_EQ((*answer)["port"], ns::Value(9080));
  EXPECT_EQ((*answer)["https_port"], ns::Value(9443));
  EXPECT_FALSE(called);
  auto received = server().korp().requestsFor("/redirect", "gethostinfo");
  ASSERT_EQ(received.size(), 1u);
  // No flag is passed to this request at all: "sd" is fixed in what it sends.
  EXPECT_EQ(received[0].json, ns::Value(ns::Dictionary{{"definition", "sd"}, {"docid", clip()}, {"rev", ""}}));
  EXPECT_EQ(request->creatURLRequestWithFlag(std::nullopt)->timeoutInterval(), 7);
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(PlayRequests, OnlyATwoHundredWithJSONIsAnAnswer) {
  struct Case {
    int status;
    std::string body;
    bool shown;
  };
  // A body that is no JSON is the server's failure, told by the checks.
  const Case cases[] = {{200, "not json", true}, {200, "", false}, {201, "{\"docid\":\"gns://X\"}", true}};
  // The 201 case carries a well-formed JSON object and is refused all the same, so the status is
  // checked as well as the body. Both requests get the same reply and must agree.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    performer_->calls.clear();
    // The case is captured by value because the servers keep the handler beyond this statement.
    auto reply = [c](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.jsonText(c.body, c.status);
    };
    vlsp().on("/file", "playinfo", reply);
    server().korp().on("/redirect", "gethostinfo", reply);
    auto info = PXDVideoKMListRequest::initWithGNS_isODL(clip(), true);
    auto host = PXDVideoOLPlayPortRequest::initWithGNS(clip());
    EXPECT_FALSE(info->sendRequestNativeSyncIsOD(true));
    EXPECT_FALSE(host->sendRequestNativeSyncWithCompletionss());
    ns::RunLoop::main().drain();
    EXPECT_EQ(performer_->calls.empty(), !c.shown) << testing::PrintToString(performer_->calls);
    if (c.shown) {
      // info and host still own their objects at this point, so a false answer cannot mean that
      // the memory is gone: it shows that a told failure ends the request's live state.
      EXPECT_FALSE(isLive(info.get()));
      EXPECT_FALSE(isLive(host.get()));
    }
  }
}

// One row of the two requests' error tables. The list in seen is compared as a whole, so a row
// also fixes how many messages appear and in which order. An entry begins with its kind, "notice"
// or "alert", followed by its texts parted by bars.
struct PlayCodeCase {
  bool playPort;  // the streaming-host request, else the play information
  long errcode;
  std::vector<std::string> seen;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of PlayCodeCase. A
// failure then reads "port 403205" instead of a dump of bytes.
void PrintTo(const PlayCodeCase& c, std::ostream* os) { *os << (c.playPort ? "port " : "info ") << c.errcode; }

const std::string kScanning = "notice:正在扫描病毒，请稍后再试|哭脸";

// A class of its own, since a parameterised fixture needs TEST_P; the plain tests of PlayRequests
// stay outside the table.
class PlayRequestCodes : public PlayRequests, public testing::WithParamInterface<PlayCodeCase> {};

TEST_P(PlayRequestCodes, TellWhatTheirTablesSay) {
  const PlayCodeCase& c = GetParam();
  // Held through the base type so that both branches can share the checks at the end; it also
  // keeps the object alive until isLive is asked about it.
  std::shared_ptr<PXDBaseRequest> request;
  std::optional<ns::Value> answer;
  if (c.playPort) {
    // Every row is sent under the HTTP status 403, even 404006 or 500001, so it is the errcode in
    // the body that picks the message. The server's text differs from the wordings spelled out in
    // the table, which tells the two apart.
    server().korp().answerError("/redirect", "gethostinfo", 403, c.errcode, "服务器的原话");
    auto port = PXDVideoOLPlayPortRequest::initWithGNS(clip());
    // The file-gone alert does not depend on the caller's flag.
    port->setRequestFlag("open");
    answer = port->sendRequestNativeSyncWithCompletionss();
    request = port;
  } else {
    vlsp().answerError("/file", "playinfo", 403, c.errcode, "服务器的原话");
    auto info = PXDVideoKMListRequest::initWithGNS_isODL(clip(), false);
    answer = info->sendRequestNativeSyncIsOD(false);
    request = info;
  }
  ns::RunLoop::main().drain();
  EXPECT_FALSE(answer);
  EXPECT_EQ(performer_->calls, c.seen);
  EXPECT_FALSE(isLive(request.get()));
}

// The same code may read differently for the two requests: 403002 gives the server alert for the
// play information but an access alert of its own for the streaming host. 403205 gives the same
// notice for both. A change to one request's table should not be copied to the other unchecked.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayRequestCodes,
    testing::Values(PlayCodeCase{false, 403205, {kScanning}}, PlayCodeCase{false, 401012, {kServerAlert}},
                    PlayCodeCase{false, 401013, {kServerAlert}}, PlayCodeCase{false, 401017, {kServerAlert}},
                    PlayCodeCase{false, 404006, {kServerAlert}}, PlayCodeCase{false, 403002, {kServerAlert}},
                    PlayCodeCase{true, 403002, {"alert:提示|加载失败，您的访问权限不足|好"}},
                    PlayCodeCase{true, 403142, {"alert:提示|加载失败，评论功能没有正常启用，请联系管理员|好"}},
                    PlayCodeCase{true, 403143, {"alert:提示|删除失败，评论功能没有正常启用，请联系管理员|好"}},
                    PlayCodeCase{true, 403205, {kScanning}},
                    PlayCodeCase{true, 404006, {"alert:提示|加载失败，该文件已不存在|好"}},
                    PlayCodeCase{true, 500001, {"alert:提示|无法连接服务器|好"}},
                    PlayCodeCase{true, 401017, {kServerAlert}}, PlayCodeCase{true, 401012, {kServerAlert}}),
    [](const testing::TestParamInfo<PlayCodeCase>& info) {
      // Test names must be unique within the suite and hold just letters, digits and underscores.
      // The prefix is needed because codes such as 403205 and 404006 occur for both requests.
      return std::string(info.param.playPort ? "port_" : "info_") + std::to_string(info.param.errcode);
    });

// ---------------------------------------------------------------- the play method

class PlayMethod : public PlayRequests {
 protected:
  void SetUp() override {
    PlayRequests::SetUp();
    server().addPlayAddressResources();
  }
  static constexpr const char* kMedia = "Alice/Documents/readme.txt";
  // An entry of the store's own tree, as the lists hand it over.
  std::shared_ptr<DocRelation> entry(std::optional<std::string> cachePath = std::nullopt) {
    // The row is made in the store's own context, the one whose saved state a test later reads
    // through hasChanges. The name set here matters too, since the path of a new cached file is
    // derived from it. Without an argument the entry has no cached file yet.
    auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
    auto relation = corvane::test::entryRow(context, docid(kMedia));
    relation->docDetail()->setDocName("readme.txt");
    relation->docDetail()->setCachePath(std::move(cachePath));
    return relation;
  }
  // Follows the entry's stored path to the bytes on disk: relative path, absolute address, file.
  // If any step yields nothing the result is "<no file>", so a comparison fails with a readable
  // value instead of a crash.
  static std::string cached(const std::shared_ptr<DocRelation>& relation) {
    auto text = PXDData::getAbsolutePathWithRelativePath_pathHandleType(relation->docDetail()->cachePath(), 0);
    auto url = text ? ns::URL::URLWithString(*text) : std::nullopt;
    auto bytes = url ? ns::File::readText(url->path()) : std::nullopt;
    return bytes.value_or("<no file>");
  }
  // Read from the server's tree at the time of the call, so the expected bytes are those the
  // server holds at that moment.
  std::string content() { return org().entryAtNamePath(kMedia)->contentBytes(); }
};

TEST_F(PlayMethod, SendsTheKeysInItsBodyAndKeepsTheAnswerAsTheCachedFile) {
  // A precondition for the check on "usehttps" below: under HTTPS a 1 would say nothing about the
  // plain case.
  ASSERT_FALSE(PXDRequestManager::sharedManager()->useHttps());
  auto relation = entry();
  // The played id may differ from the entry's own: it is what is sent.
  auto request = PXDPlayRequest::initWithDocRelation_fileDocID(relation, docid(kMedia));
  request->sendRequestNativeSync();
  auto received = vlsp().requestsFor("/file", "play");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].httpMethod, "POST");
  // "usehttps" is the number 1 also over plain HTTP.
  EXPECT_EQ(received[0].json, ns::Value(ns::Dictionary{{"docid", docid(kMedia)},
                                                       {"reqhost", PXDRequestManager::sharedManager()->ipAddress().value_or("")},
                                                       {"usehttps", 1}}));
  // The type is checked apart from the value: the key carries a number, not a JSON true.
  EXPECT_TRUE(received[0].json["usehttps"].isInteger());
  EXPECT_EQ(received[0].queryValue("tokenid"), PXDRequestManager::sharedManager()->tokenID());
  const std::optional<std::string> path = relation->docDetail()->cachePath();
  ASSERT_TRUE(path);
  // An entry without a path gets one made from its name, its id and the "thumbnailCache" kind. The
  // same inputs give the same path, which is why a second send lands on the same file.
  EXPECT_EQ(*path, PXDData::creatFileCachePathFromFileName_docID_cacheType("readme.txt", docid(kMedia), "thumbnailCache"));
  EXPECT_EQ(cached(relation), content());
  EXPECT_FALSE(relation->managedObjectContext()->hasChanges()) << "the tree is saved";

  // A second send overwrites the same file; a path already set is kept.
  org().writeFile(docid(kMedia), "the second take");
  PXDPlayRequest::initWithDocRelation_fileDocID(relation, docid(kMedia))->sendRequestNativeSync();
  EXPECT_EQ(relation->docDetail()->cachePath(), path);
  EXPECT_EQ(cached(relation), "the second take");
  // This path is not the one that would be derived from the name and id, so finding the new bytes
  // under it shows that an existing path decides where the answer is written.
  auto kept = entry(std::string("A/B/thumbnailCache/kept.bin"));
  PXDPlayRequest::initWithDocRelation_fileDocID(kept, docid(kMedia))->sendRequestNativeSync();
  EXPECT_EQ(kept->docDetail()->cachePath(), std::optional<std::string>("A/B/thumbnailCache/kept.bin"));
  EXPECT_EQ(cached(kept), "the second take");
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(PlayMethod, OnlyATwoHundredOrTwoHundredSixIsStored) {
  struct Case {
    int status;
    bool stored;
  };
  // 201 is a success in HTTP terms and is refused nevertheless, so the rule is a fixed pair of
  // statuses and not the whole 2xx range.
  for (const Case& c : {Case{206, true}, Case{200, true}, Case{201, false}, Case{500, false}}) {
    SCOPED_TRACE(c.status);
    performer_->calls.clear();
    vlsp().on("/file", "play", [c](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      // The status is part of the bytes because all cases use the same name and id, and so the
      // same cache path. A file left by the 206 case reads "media bytes 206" and cannot pass for
      // the answer of the 200 case.
      out.bytes("media bytes " + std::to_string(c.status), "application/octet-stream", c.status);
    });
    auto relation = entry();
    auto request = PXDPlayRequest::initWithDocRelation_fileDocID(relation, docid(kMedia));
    request->sendRequestNativeSync();
    ns::RunLoop::main().drain();
    if (c.stored) {
      EXPECT_EQ(cached(relation), "media bytes " + std::to_string(c.status));
      EXPECT_TRUE(performer_->calls.empty()) << testing::PrintToString(performer_->calls);
    } else {
      EXPECT_FALSE(relation->docDetail()->cachePath()) << "the entry is not changed";
      // Only that something was told is checked here; the wordings belong to the code table
      // further down.
      EXPECT_FALSE(performer_->calls.empty()) << "the check has told the user";
      EXPECT_FALSE(isLive(request.get()));
    }
  }
}

// The server's error object under 200 is no media: its row tells it and
// nothing is kept, as under any other status.
TEST_F(PlayMethod, TheServersErrorObjectUnderTwoHundredIsToldAndNothingIsStored) {
  // The status alone would let this body be stored as media, so the send has to look into it for
  // an error object first.
  vlsp().on("/file", "play", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text(R"({"errcode":403171,"errmsg":"frozen"})", "application/json", 200);
  });
  auto relation = entry();
  auto request = PXDPlayRequest::initWithDocRelation_fileDocID(relation, docid(kMedia));
  request->sendRequestNativeSync();
  ns::RunLoop::main().drain();
  EXPECT_FALSE(relation->docDetail()->cachePath()) << "the entry is not changed";
  // The same notice as for 403171 under status 403 in the table below: the errcode decides,
  // whatever the status.
  EXPECT_EQ(performer_->calls, std::vector<std::string>{"notice:新建文件夹失败，您的账号已被冻结|哭脸"});
  EXPECT_FALSE(isLive(request.get()));
}

TEST_F(PlayMethod, ALostConnectionStoresNothing) {
  // Here no status and no body arrive, unlike the refusals above. The entry must stay without a
  // path and the request must end; whether a message appears is left open.
  vlsp().dropConnections("/file", "play");
  auto relation = entry();
  auto request = PXDPlayRequest::initWithDocRelation_fileDocID(relation, docid(kMedia));
  request->sendRequestNativeSync();
  ns::RunLoop::main().drain();
  EXPECT_FALSE(relation->docDetail()->cachePath());
  EXPECT_FALSE(isLive(request.get()));
}

TEST_F(PlayMethod, AnEntryOutsideTheTreeTakesItsPlaceUnderItsSearchPath) {
  auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  auto relation = entry();
  // The search row tells where a found entry belongs although it has no parent in the tree.
  auto search = corvane::test::insertRow<SearchDocDetail>(context);
  search->setParentpath("gns://Alice/Documents");
  relation->docDetail()->setSearchDocDetail(search);
  // Checked beforehand, so that the parent found later can only come from the send.
  ASSERT_FALSE(relation->parent());
  PXDPlayRequest::initWithDocRelation_fileDocID(relation, docid(kMedia))->sendRequestNativeSync();
  EXPECT_EQ(cached(relation), content());
  ASSERT_TRUE(relation->parent());
  EXPECT_EQ(relation->parent()->docDetail()->docName(), std::optional<std::string>("Documents"));
}

// Holds a single text, unlike PlayCodeCase, as each code here leads to one message.
struct PlayMethodCodeCase {
  long errcode;
  std::string seen;
};

void PrintTo(const PlayMethodCodeCase& c, std::ostream* os) { *os << c.errcode; }

class PlayMethodCodes : public PlayMethod, public testing::WithParamInterface<PlayMethodCodeCase> {};

TEST_P(PlayMethodCodes, TellWhatItsTableSays) {
  // Status 403 goes with every code, so the rows differ by errcode alone.
  vlsp().answerError("/file", "play", 403, GetParam().errcode, "服务器的原话");
  auto relation = entry();
  auto request = PXDPlayRequest::initWithDocRelation_fileDocID(relation, docid(kMedia));
  request->sendRequestNativeSync();
  ns::RunLoop::main().drain();
  // Wrapped into a list of one: no message, or a second one, fails the row as surely as a wrong
  // wording.
  EXPECT_EQ(performer_->calls, std::vector<std::string>{GetParam().seen});
  EXPECT_FALSE(relation->docDetail()->cachePath());
  EXPECT_FALSE(isLive(request.get()));
}

// 403171 and 403172 have notices of their own, for a frozen account and a frozen document; the
// other codes listed end in the server alert.
INSTANTIATE_TEST_SUITE_P(Table, PlayMethodCodes,
                         testing::Values(PlayMethodCodeCase{403171, "notice:新建文件夹失败，您的账号已被冻结|哭脸"},
                                         PlayMethodCodeCase{403172, "notice:新建文件夹失败，该文档已被冻结|哭脸"},
                                         PlayMethodCodeCase{401012, kServerAlert}, PlayMethodCodeCase{401013, kServerAlert},
                                         PlayMethodCodeCase{401017, kServerAlert}, PlayMethodCodeCase{404006, kServerAlert}),
                         [](const testing::TestParamInfo<PlayMethodCodeCase>& info) {
                           // The bare code is enough as a test name because no code occurs twice
                           // in this table; a repeated one would need a prefix as in the table
                           // above.
                           return std::to_string(info.param.errcode);
                         });

}  // namespace

// The two online-play requests against the local Corvane: what they send,
// what their synchronous sends give back, and what the user is told for
// each failure.
#include <gtest/gtest.h>

#include "newgen/requests/media/PXDVideoKMListRequest.h"
#include "newgen/requests/media/PXDVideoOLPlayPortRequest.h"
#include "platform/foundation/JSON.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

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
    vlsp().clearRequests();
    auto answer = PXDVideoKMListRequest::initWithGNS_isODL(clip(), c.made)->sendRequestNativeSyncIsOD(c.sent);
    ASSERT_TRUE(answer && answer->isDictionary());
    EXPECT_EQ((*answer)["docid"], ns::Value(clip()));
    EXPECT_EQ((*answer)["status"], ns::Value(1));
    auto received = vlsp().requestsFor("/file", "playinfo");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].httpMethod, "POST");
    EXPECT_EQ(received[0].json, ns::Value(ns::Dictionary{{"definition", c.definition}, {"docid", clip()}, {"rev", ""}}));
    EXPECT_EQ(received[0].queryValue("tokenid"), PXDRequestManager::sharedManager()->tokenID());
  }
  // The checked runner's request follows the flag it was made with.
  for (bool od : {true, false}) {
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
  ns::RunLoop::main().drain();
  ASSERT_TRUE(answer && answer->isDictionary());
  EXPECT_EQ((*answer)["port"], ns::Value(9080));
  EXPECT_EQ((*answer)["https_port"], ns::Value(9443));
  EXPECT_FALSE(called);
  auto received = server().korp().requestsFor("/redirect", "gethostinfo");
  ASSERT_EQ(received.size(), 1u);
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
  const Case cases[] = {{200, "not json", false}, {200, "", false}, {201, "{\"docid\":\"gns://X\"}", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    performer_->calls.clear();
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
      EXPECT_FALSE(isLive(info.get()));
      EXPECT_FALSE(isLive(host.get()));
    }
  }
}

struct PlayCodeCase {
  bool playPort;  // the streaming-host request, else the play information
  long errcode;
  std::vector<std::string> seen;
};

void PrintTo(const PlayCodeCase& c, std::ostream* os) { *os << (c.playPort ? "port " : "info ") << c.errcode; }

const std::string kScanning = "notice:正在扫描病毒，请稍后再试|哭脸";

class PlayRequestCodes : public PlayRequests, public testing::WithParamInterface<PlayCodeCase> {};

TEST_P(PlayRequestCodes, TellWhatTheirTablesSay) {
  const PlayCodeCase& c = GetParam();
  std::shared_ptr<PXDBaseRequest> request;
  std::optional<ns::Value> answer;
  if (c.playPort) {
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
      return std::string(info.param.playPort ? "port_" : "info_") + std::to_string(info.param.errcode);
    });

}  // namespace

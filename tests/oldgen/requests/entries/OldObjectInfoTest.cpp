// The old object-information request against the old local Corvane: what
// its forms send and answer, what its check tells for each code and request
// flag, and how a download of several files is held by its warnings until
// the user answers them.
#include <gtest/gtest.h>

#include <memory>

#include "common/views/SingleAlertView.h"
#include "common/request/ObjectInfoCalls.h"
#include "oldgen/requests/entries/KMGetObjectInfoRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "tests/oldgen/requests/entries/ListingFixture.h"
#include "tests/support/Bytes.h"

namespace oldobjectinfotest {
namespace {

const std::string kServerAlert = "alert:提示|服务器的原话|好";

class OldObjectInfo : public ListingFixture {
 protected:
  void SetUp() override {
    ListingFixture::SetUp();
    readme_ = docid("Alice/Documents/readme.txt");
    store().setIsAlertClicked(false);
    store().setIsNotAuthorityHandleClicked(false);
  }
  void TearDown() override {
    store().setIsAlertClicked(false);
    store().setIsNotAuthorityHandleClicked(false);
    ListingFixture::TearDown();
  }
  std::shared_ptr<KMGetObjectInfoRequest> info(std::optional<std::string> flag, std::optional<std::string> name) {
    return KMGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(readme_, std::move(flag),
                                                                            std::move(name));
  }
  RequestOutcome fetch(const std::shared_ptr<KMGetObjectInfoRequest>& request) {
    return run(request, *request->sendRequestNativeSync(), vlsp(), "/file", "metadata");
  }

  // One file's check on a worker, as the download queue runs it; `finished`
  // turns true on the main queue when the check has returned.
  void checkOnWorker(const std::string& name, std::shared_ptr<bool> finished) {
    auto request = info(std::string(ObjectInfoCalls::kMultiDownload), name);
    RequestOutcome outcome = fetch(request);
    ASSERT_GE(outcome.statusCode(), 400);
    ns::DispatchQueue::global()->async([request, outcome, finished] {
      request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
      ns::DispatchQueue::main()->async([finished] { *finished = true; });
    });
  }
  void warnAndTap(const std::string& name, std::size_t button, const std::string& expected) {
    SCOPED_TRACE(name);
    const std::size_t before = performer().recorded().size();
    auto finished = std::make_shared<bool>(false);
    checkOnWorker(name, finished);
    waitFor([&] { return performer().recorded().size() > before; });
    ASSERT_EQ(performer().recorded().size(), before + 1);
    EXPECT_EQ(performer().recorded().back(), expected);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(*finished);  // the download waits for the user
    ErrorDecisionPerformer::AlertBlock block;
    {
      std::lock_guard lock(performer().m);
      block = performer().alertBlocks.back();
    }
    block(button);
    waitFor([&] { return *finished; });
  }
  void passesSilently(const std::string& name) {
    SCOPED_TRACE(name);
    const std::size_t before = performer().recorded().size();
    auto finished = std::make_shared<bool>(false);
    checkOnWorker(name, finished);
    waitFor([&] { return *finished; });
    ns::RunLoop::main().drain();
    EXPECT_EQ(performer().recorded().size(), before);
  }
  static std::string missing(const std::string& name) {
    return "alert:提示|无法下载\"" + name + "\"文件，该文件已不存在|我知道了|不再提示";
  }
  static std::string refused(const std::string& name) {
    return "alert:提示|无法下载\"" + name + "\"文件，您的访问权限不足|我知道了|不再提示";
  }

  std::string readme_;
};

// ---- what goes on the wire

TEST_F(OldObjectInfo, TheFormsSendTheIdOrThePlaceholderAndAnswerTheParsedInformation) {
  auto built = info(std::string("open"), std::string("readme.txt"));
  auto request = built->sendRequestNativeSync();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->timeoutInterval(), ObjectInfoCalls::kBuiltTimeout);
  EXPECT_EQ(request->HTTPMethod(), "POST");
  EXPECT_TRUE(isLive(built.get()));
  EXPECT_TRUE(vlsp().requestsFor("/file", "metadata").empty());
  EXPECT_EQ(run(built, *request, vlsp(), "/file", "metadata").statusCode(), 200);

  auto overConnection = info(std::nullopt, std::nullopt);
  std::optional<ns::Value> answer = overConnection->sendRequest();
  ASSERT_TRUE(answer && answer->isDictionary());
  EXPECT_EQ((*answer)["name"].stringValue(), "readme.txt");
  ASSERT_TRUE(overConnection->connection());
  EXPECT_EQ(overConnection->connection()->originalRequest().timeoutInterval(), FileServiceCall::kBuilderTimeout);
  EXPECT_FALSE(isLive(overConnection.get()));

  auto placeholder = KMGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(std::nullopt, std::nullopt,
                                                                                      std::nullopt);
  EXPECT_EQ(run(placeholder, *placeholder->sendRequestNativeSync(), vlsp(), "/file", "metadata").statusCode(), 404);

  auto sent = vlsp().requestsFor("/file", "metadata");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].json, ns::Value(ns::Dictionary{{"docid", readme_}}));
  EXPECT_EQ(sent[1].json, ns::Value(ns::Dictionary{{"docid", readme_}}));
  EXPECT_EQ(sent[2].json, ns::Value(ns::Dictionary{{"docid", ObjectInfoCalls::kPlaceholderGNS}}));
  EXPECT_EQ(sent[1].queryValue("userid"), aliceId());

  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  EXPECT_THROW(info(std::nullopt, std::nullopt)->sendRequest(), KMConnectionFailedException);
  EXPECT_EQ(vlsp().requestsFor("/file", "metadata").size(), 3u);
}

TEST_F(OldObjectInfo, AfterSendParsesWhatItIsGivenOrWhatArrivedAndLeavesTheLiveList) {
  struct Case {
    const char* label;
    std::optional<ns::Data> data;
    bool parsed;
  } cases[] = {
      {"an object", bytes(R"({"size":3})"), true},
      {"not JSON", bytes("<html>"), false},
      {"nothing given, nothing received", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto request = info(std::nullopt, std::nullopt);
    request->sendRequestNativeSync();
    std::optional<ns::Value> answer = request->afterSend(c.data);
    EXPECT_EQ(answer.has_value(), c.parsed);
    if (c.parsed) {
      EXPECT_EQ((*answer)["size"].integerValue(), 3);
    }
    EXPECT_FALSE(isLive(request.get()));
  }
}

// ---- what the check tells

struct InfoCodeCase {
  long errcode;
  std::optional<std::string> flag;
  std::vector<std::string> seen;
  std::vector<std::string> logged = {};
};

void PrintTo(const InfoCodeCase& c, std::ostream* os) { *os << c.errcode << " " << c.flag.value_or("(no flag)"); }

class OldObjectInfoCodes : public OldObjectInfo, public testing::WithParamInterface<InfoCodeCase> {};

TEST_P(OldObjectInfoCodes, ShowWhatTheFlagAndCodeSay) {
  const InfoCodeCase& c = GetParam();
  vlsp().answerError("/file", "metadata", 403, c.errcode, "服务器的原话");
  auto request = info(c.flag, std::string("readme.txt"));
  RequestOutcome outcome = fetch(request);
  ASSERT_EQ(outcome.statusCode(), 403);
  performer().calls.clear();
  std::vector<std::string> logged;
  ns::setLogSink([&](const std::string& line) { logged.push_back(line); });
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  ns::setLogSink(nullptr);
  ns::RunLoop::main().drain();
  EXPECT_EQ(performer().recorded(), c.seen);
  EXPECT_EQ(logged, c.logged);
  // The map leaves the request listed.
  EXPECT_TRUE(isLive(request.get()));
}

INSTANTIATE_TEST_SUITE_P(
    OldTable, OldObjectInfoCodes,
    testing::Values(
        InfoCodeCase{404006, "open", {"notice:无法打开文件，该文件不存在|哭脸"}},
        InfoCodeCase{404006, "download", {"notice:无法下载，该文件不存在|哭脸"}},
        InfoCodeCase{404006, "downloadForSaveImage", {"notice:保存失败，文件已不存在|哭脸"}},
        InfoCodeCase{404006, "InsertNewFile", {}},
        InfoCodeCase{404006, std::nullopt, {kServerAlert}},
        // Flags are compared exactly.
        InfoCodeCase{404006, "Download", {kServerAlert}},
        InfoCodeCase{403002, "open", {kServerAlert}},
        InfoCodeCase{403002, std::nullopt, {kServerAlert}},
        InfoCodeCase{400004, "download", {}, {"json格式错误"}},
        InfoCodeCase{404010, std::nullopt, {}, {"没有完整版本"}},
        // The server's own words, and no change-password offer.
        InfoCodeCase{401003, "open", {kServerAlert}},
        InfoCodeCase{401012, std::nullopt, {kServerAlert}},
        InfoCodeCase{401013, std::nullopt, {kServerAlert}},
        InfoCodeCase{401017, "download", {kServerAlert}}),
    [](const testing::TestParamInfo<InfoCodeCase>& info) {
      return std::to_string(info.param.errcode) + "_" + info.param.flag.value_or("none");
    });

TEST_F(OldObjectInfo, ATimeOutIsANoticeExceptAfterAnUpload) {
  auto opening = info(std::string("open"), std::nullopt);
  RequestOutcome outcome = run(opening, *opening->sendRequestNativeSync(), vlsp(), "/file", "metadata", true);
  ASSERT_TRUE(outcome.error);
  performer().calls.clear();
  opening->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  ns::RunLoop::main().drain();
  EXPECT_EQ(performer().recorded(), std::vector<std::string>{"notice:您的请求已超时|哭脸"});

  performer().calls.clear();
  auto inserting = info(std::string("InsertNewFile"), std::nullopt);
  inserting->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(performer().recorded().empty());
}

// ---- the download of several files

TEST_F(OldObjectInfo, EachMissingFileHoldsTheDownloadUntilTheUserSaysNoMore) {
  ASSERT_TRUE(corvane().organisation().remove(readme_));
  warnAndTap("a.txt", 0, missing("a.txt"));
  EXPECT_FALSE(store().isAlertClicked());
  warnAndTap("b.txt", 1, missing("b.txt"));
  EXPECT_TRUE(store().isAlertClicked());
  passesSilently("c.txt");

  // Refusals have their own "no more".
  vlsp().answerError("/file", "metadata", 403, 403002, "没有权限");
  warnAndTap("d.txt", 1, refused("d.txt"));
  EXPECT_TRUE(store().isNotAuthorityHandleClicked());
  passesSilently("e.txt");
}

// With the store's own performer the warning is the shared alert: a later
// alert taking it over before the user answered counts as "我知道了".
TEST_F(OldObjectInfo, AHeldWarningReplacedByAnotherAlertLetsTheDownloadGoOn) {
  ASSERT_TRUE(corvane().organisation().remove(readme_));
  KMBaseRequest::setPerformer(nullptr);
  auto alerts = SingleAlertView::sharedAlertView();
  auto finished = std::make_shared<bool>(false);
  checkOnWorker("held.txt", finished);
  waitFor([&] {
    auto shown = alerts->alert();
    return shown && shown->message() == std::optional<std::string>("无法下载\"held.txt\"文件，该文件已不存在");
  });
  ns::RunLoop::main().drain();
  EXPECT_FALSE(*finished) << "the download waits for the user";
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block("提示", "另一个提示", "好", std::nullopt, nullptr);
  waitFor([&] { return *finished; });
  EXPECT_FALSE(store().isAlertClicked()) << "taken as 我知道了, not as 不再提示";
  alerts->dismiss();
}

}  // namespace
}  // namespace oldobjectinfotest

// The size of an entry or of a recycle-bin entry on the local Corvane, the
// waiting form's three seconds, and what the size check tells for a
// recycle-bin record and for a document record.
#include <gtest/gtest.h>

#include <thread>

#include "common/errors/ErrorTables.h"
#include "newgen/store/PXDData.h"
#include "newgen/requests/entry/PXDSizeDocumentRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/JSON.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

class SizeRequest : public EntryRequestFixture {
 protected:
  // The answer of a screen's run of the built request.
  ns::Dictionary measure(const std::string& gns, const char* type) {
    auto request = PXDSizeDocumentRequest::initWithGNS_type_docRecycle(gns, std::string(type), nullptr);
    PXDRequestOutcome outcome = request->sendRequestAndWait(*request->getURLRequest(), std::string("mutiSizeRecycle"));
    EXPECT_TRUE(outcome.isSuccess()) << text(outcome.data);
    auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data);
    return answer && answer->isDictionary() ? answer->dictionary() : ns::Dictionary{};
  }
  static ns::Dictionary counts(std::int64_t total, std::int64_t recycled, std::int64_t files, std::int64_t folders) {
    return ns::Dictionary{{"totalsize", total}, {"recyclesize", recycled}, {"filenum", files}, {"dirnum", folders}};
  }
};

// A screen walking its selection, resumed after a failure.
class RecordingWalk : public recycleSizeRequestDelegate {
 public:
  int resumed = 0;
  void checkDocumentPropertiesItemOneByOne() override { ++resumed; }
};

TEST_F(SizeRequest, CountsWhatLiesBelowAndWhatWasRecycledFromThere) {
  const std::int64_t readme = org().entryAtNamePath("Alice/Documents/readme.txt")->size();
  const std::int64_t plan = org().entryAtNamePath("Alice/Documents/plan.docx")->size();
  const std::int64_t team = org().entryAtNamePath("Alice/Photos/team.jpg")->size();
  const std::int64_t notes = org().entryAtNamePath("Alice/notes.txt")->size();
  EXPECT_EQ(measure(docid("Alice/Documents"), "document"), counts(readme + plan, 0, 2, 0));

  const std::string photos = docid("Alice/Photos");
  ASSERT_TRUE(org().recycle(photos));
  EXPECT_EQ(measure(docid("Alice"), "document"), counts(readme + plan + notes, team, 3, 1));
  // The recycle bin's own entry, on the top level and below.
  EXPECT_EQ(measure(photos, "recycle"), counts(team, team, 1, 0));
  // Asked the other way round, each is missing.
  auto missing = PXDSizeDocumentRequest::initWithGNS_type_docRecycle(photos, std::string("document"), nullptr);
  EXPECT_EQ(missing->sendRequestAndWait(*missing->getURLRequest()).statusCode(), 404);
  auto live = PXDSizeDocumentRequest::initWithGNS_type_docRecycle(docid("Alice/Documents"), std::string("recycle"), nullptr);
  EXPECT_EQ(live->sendRequestAndWait(*live->getURLRequest()).statusCode(), 404);
}

TEST_F(SizeRequest, TheWaitingFormAnswersTheObjectOrGivesUpAfterThreeSeconds) {
  auto request = PXDSizeDocumentRequest::initWithGNS_type_docRecycle(docid("Alice/Documents"), std::nullopt, nullptr);
  auto answer = request->sendRequestNativeSyncResult();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->get("filenum"), ns::Value(2));

  // A 200 that is no JSON: nothing, and the check tells the server's
  // failure.
  vlsp().failWith("/dir", "size", 200, ns::Value("<html>ok</html>"));
  EXPECT_FALSE(request->sendRequestNativeSyncResult());
  EXPECT_EQ(performer_->calls,
            std::vector<std::string>{"notice:" + PXDData::sharedInstance()->answeredFailureText() + "|哭脸"});
  performer_->calls.clear();
  vlsp().clearFaults();

  // Off the main thread the caller waits without a bound of its own; the
  // request's three seconds end it, and the check tells the time-out.
  auto hold = vlsp().hold("/dir", "size");
  std::optional<ns::Dictionary> slow = ns::Dictionary{};
  std::atomic<bool> returned{false};
  std::thread caller([&] {
    slow = request->sendRequestNativeSyncResult();
    returned = true;
  });
  const bool held = hold.waitUntilHeld(1);
  EXPECT_TRUE(held);
  if (held) {
    ns::Clock::advance(2.5);
    EXPECT_FALSE(returned.load());
    ns::Clock::advance(1);
  } else {
    hold.release();
  }
  // The run ends on the request queue, without the main one.
  caller.join();
  EXPECT_TRUE(returned.load());
  EXPECT_FALSE(slow);
  EXPECT_EQ(performer_->calls, std::vector<std::string>{"notice:无法连接服务器|哭脸"});
}

struct SizeEntryCase {
  const char* name;
  bool recycleRecord;  // a DocRecycle, or else a DocRelation
  std::int64_t size;
  long errcode;
  std::string seen;
};

TEST_F(SizeRequest, AVanishedOrWrongEntryIsNamedFromEitherKindOfRecord) {
  const SizeEntryCase cases[] = {
      {"recycled folder gone", true, -1, 404006, "notice:文件夹\"旧项目\"已不存在|哭脸"},
      {"recycled file gone", true, 2048, 404006, "notice:文件\"旧项目\"已不存在|哭脸"},
      {"document folder gone", false, -1, 404006, "notice:文件夹\"旧项目\"已不存在|哭脸"},
      {"document file gone", false, 0, 404006, "notice:文件\"旧项目\"已不存在|哭脸"},
      {"recycled folder of the wrong type", true, -1, 403015, "notice:文件夹\"旧项目\"不存在|哭脸"},
      {"document file of the wrong type", false, 42, 403015, "notice:文件\"旧项目\"不存在|哭脸"},
  };
  for (const SizeEntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    performer_->calls.clear();
    vlsp().answerError("/dir", "size", 404, c.errcode, "服务器的原话");
    std::shared_ptr<cd::ManagedObject> entry;
    if (c.recycleRecord) {
      entry = recycleRecord("gns://A1B2/C3D4", "旧项目", c.size);
    } else {
      entry = relation("gns://A1B2/C3D4", "旧项目", c.size);
    }
    auto request = PXDSizeDocumentRequest::initWithGNS_type_docRecycle(
        "gns://A1B2/C3D4", std::string(c.recycleRecord ? "recycle" : "document"), entry);
    auto walk = std::make_shared<RecordingWalk>();
    request->setSizeRecycleFailedDelegate(walk);
    PXDRequestOutcome outcome = request->sendRequestAndWait(*request->getURLRequest(), std::string("mutiSizeRecycle"));
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    EXPECT_EQ(performer_->calls, std::vector<std::string>{c.seen});
    // The walk goes on after the notice, on the main queue.
    EXPECT_EQ(walk->resumed, 0);
    ns::RunLoop::main().drain();
    EXPECT_EQ(walk->resumed, 1);
  }
}

struct SizeCodeCase {
  long errcode;
  std::vector<std::string> seen;
  bool signedIn = true;
};

class SizeCodes : public EntryRequestFixture, public testing::WithParamInterface<SizeCodeCase> {};

TEST_P(SizeCodes, ShowWhatTheSizeTableSaysAndResumeNothing) {
  const SizeCodeCase& c = GetParam();
  performer_->signedIn = c.signedIn;
  auto request = PXDSizeDocumentRequest::initWithGNS_type_docRecycle(docid("Alice/Documents"), std::string("document"),
                                                                     relation(docid("Alice/Documents"), "Documents", -1));
  auto walk = std::make_shared<RecordingWalk>();
  request->setSizeRecycleFailedDelegate(walk);
  PXDRequestOutcome outcome = failWithErrcode(vlsp(), request, *request->getURLRequest(), "/dir", "size", c.errcode);
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_EQ(performer_->calls, c.seen);
  ns::RunLoop::main().drain();
  EXPECT_EQ(walk->resumed, 0);
  EXPECT_FALSE(isLive(request.get()));
}

const std::string kSizeIPRange = "alert:提示|您受到IP网段限制，无法继续登录，\n请联系管理员|好";

INSTANTIATE_TEST_SUITE_P(
    Table, SizeCodes,
    testing::Values(
        SizeCodeCase{403171, {"notice:您的账号已被冻结|哭脸"}},
        SizeCodeCase{403172, {"notice:该文档已被冻结|哭脸"}},
        // 401051 clears the cache and tells its text also when nobody is signed in.
        SizeCodeCase{401051, {"IPDisabled", "alert:提示|管理员已关闭身份证号登录，请重新登录|好"}, false},
        SizeCodeCase{401001, {"IPDisabled"}, false},
        SizeCodeCase{401001, {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}},
        SizeCodeCase{401003, {"alert:提示|用户名或密码不正确|好"}},
        // The password notices: the server's text, no offer.
        SizeCodeCase{401012, {kServerAlert}}, SizeCodeCase{401013, {kServerAlert}}, SizeCodeCase{401017, {kServerAlert}},
        SizeCodeCase{401011, {"LogoutWithoutClearCache", "alert:提示|当前设备无法登录，请使用绑定的设备登录或联系管理员|好"}},
        SizeCodeCase{401031, {"LogoutWithoutClearCache", kSizeIPRange}},
        SizeCodeCase{401036, {"LogoutWithoutClearCache", "alert:提示|您所在的网络环境已改变，请重新登录|好"}},
        SizeCodeCase{404027, {"LogoutWithoutClearCache", "notice:服务器资源不足，无法访问|哭脸"}},
        SizeCodeCase{500001, {"notice:无法连接服务器|哭脸"}},
        SizeCodeCase{401010, {"InvalidDevice(erase)", "alert:提示|远程擦除数据成功，请重新登录|好"}},
        SizeCodeCase{123456, {kServerAlert}}),
    [](const testing::TestParamInfo<SizeCodeCase>& info) {
      return std::to_string(info.param.errcode) + (info.param.signedIn ? "" : "_signedOut");
    });

TEST_F(SizeRequest, ACancelledRunShowsNothing) {
  auto hold = vlsp().hold("/dir", "size");
  auto request = PXDSizeDocumentRequest::initWithGNS_type_docRecycle(docid("Alice"), std::string("document"), nullptr);
  std::atomic<int> completions{0};
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *request->getURLRequest(), std::string("mutiSizeRecycle"), std::nullopt,
      [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
        EXPECT_EQ(e ? e->code() : 0, ns::NSURLErrorCancelled);
        request->checkDataException_withResponse_withError(d, r, e);
        completions.fetch_add(1);
      });
  ASSERT_TRUE(hold.waitUntilHeld(1));
  // Even without a network, where any other failure would be told.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  request->cancelRequest();
  waitFor([&] { return completions.load() > 0; });
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  EXPECT_EQ(completions.load(), 1);
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_TRUE(storeNotices().empty());
}

TEST_F(SizeRequest, OfflineTheScreensRunEndsWithTheTimeOutMessage) {
  store().setSIsAvailableNetwork(false);
  auto request = PXDSizeDocumentRequest::initWithGNS_type_docRecycle(docid("Alice"), std::string("document"), nullptr);
  int completions = 0;
  PXDRequestOutcome outcome;
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *request->getURLRequest(), std::string("mutiSizeRecycle"), std::nullopt,
      [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
        ++completions;
        outcome = {std::move(d), std::move(r), std::move(e)};
      });
  EXPECT_EQ(completions, 1);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code(), ns::NSURLErrorTimedOut);
  // The runner itself says nothing for the screens' handle type.
  EXPECT_TRUE(storeNotices().empty());
  EXPECT_TRUE(vlsp().requestsFor("/dir", "size").empty());
  for (auto [network, seen] : {std::pair{ns::NetworkKind::WiFi, "notice:无法连接服务器|哭脸"},
                               std::pair{ns::NetworkKind::Cellular, "notice:您的请求已超时|哭脸"},
                               std::pair{ns::NetworkKind::None, "notice:网络连接失败|哭脸"}}) {
    SCOPED_TRACE(seen);
    performer_->calls.clear();
    kit::Reachability::setDeviceNetwork(network);
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    EXPECT_EQ(performer_->calls, std::vector<std::string>{seen});
  }
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
}

}  // namespace

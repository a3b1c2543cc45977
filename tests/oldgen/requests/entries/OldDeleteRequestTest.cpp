// The old delete against the old local Corvane: what it sends in each form,
// and its examination, one refused answer at a time, for a single delete and
// for a step of a multi-delete: what the user sees, whether the multi-delete
// goes on (deleteItemOneByOne, on the main queue), and the old store's
// notice and alert flags afterwards. Expected lines are the system's own
// texts.
#include <gtest/gtest.h>

#include "oldgen/requests/entries/KMDeleteRequest.h"
#include "oldgen/store/KMDataErrorPerformer.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/requests/EntryBatchFixture.h"
#include "tests/oldgen/requests/entries/ListingFixture.h"

namespace olddeleterequesttest {
namespace {

using entrybatch::kServerWords;
using entrybatch::Lines;
using entrybatch::noticeLine;
using entrybatch::skippableLine;
using entrybatch::stopLine;

// The trace over the old store: its sign-in flag, network flag and batch
// values.
class OldTrace : public entrybatch::TracePerformer {
 public:
  bool sFlagIsLogin() override { return KMData::sharedInstance()->sFlagIsLogin(); }
  void setSIsAvailableNetwork(bool available) override { KMData::sharedInstance()->setSIsAvailableNetwork(available); }
  std::optional<std::int64_t> batchValue(std::string_view name) override {
    return KMDataErrorPerformer::sharedPerformer()->batchValue(name);
  }
  void setBatchValue(std::string_view name, std::int64_t value) override {
    KMDataErrorPerformer::sharedPerformer()->setBatchValue(name, value);
  }
};

struct DeleteCase {
  const char* label;
  long errcode;
  bool folder;
  bool multi;
  std::vector<std::pair<const char*, int>> batch;
  std::optional<std::size_t> tap;
  Lines seen;
  std::vector<std::pair<const char*, int>> after = {};
  // The session had ended before the answer came.
  bool signedOut = false;
};

class OldDelete : public ListingFixture {
 protected:
  void SetUp() override {
    ListingFixture::SetUp();
    corvane().addLockAndTagResources();
    KMBaseRequest::setPerformer(trace_);
    store().setIsAlertAppeared(false);
    store().setIsIPDisabled(false);
  }
  void TearDown() override {
    settle();
    store().setIsAlertAppeared(false);
    store().setIsIPDisabled(false);
    store().setSFlagIsLogin(true);
    ListingFixture::TearDown();
  }
  static void settle() { ns::RunLoop::main().drain(); }

  void refuse(long errcode) {
    vlsp().on("/file", "delete", [errcode](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.error(errcode >= 100000 ? static_cast<int>(errcode / 1000) : 403, errcode, kServerWords);
    });
  }
  std::shared_ptr<DocRelation> relation(const std::string& docid, const std::string& name, std::int64_t size) {
    if (!tree_) {
      tree_ = PXDCoreDataOperator::initWithDataModel_dataBaseURL(
          "FolderStruct", ns::URL::fileURLWithPath(treeHome_.path() + "/FolderStruct.sqlite"));
    }
    return treerecords::node(tree_->managedObjectContext(), docid, name, size, nullptr);
  }

  // Deletes the entry as the browser does and hands the refusal to the
  // examination.
  Lines examine(const DeleteCase& c) {
    refuse(c.errcode);
    auto e = corvane().organisation().entryAtNamePath(c.folder ? "Alice/Documents" : "Alice/notes.txt");
    EXPECT_TRUE(e);
    if (!e) return {};
    store().setIsDeleteFileLockedNotice(true);
    store().setIsAuthorityNotice(true);
    for (const auto& [flag, value] : c.batch) KMDataErrorPerformer::sharedPerformer()->setBatchValue(flag, value);
    if (c.tap) trace_->tapInTurn(std::vector<std::size_t>{*c.tap});
    if (c.signedOut) store().setSFlagIsLogin(false);
    auto request = KMDeleteRequest::initWithGNS(e->docid);
    request->setName(e->name);
    request->setIsMultiDeleteFlag(c.multi);
    if (c.multi) request->setDeleteFailedDelegate(std::make_shared<entrybatch::StepRecorder>(trace_));
    auto built = *request->getURLRequest();
    RequestOutcome o = run(request, built, vlsp(), "/file", "delete");
    request->sendSynchronousRequest_data_error_response_relation(built, o.data, o.error, o.response,
                                                                 relation(e->docid, e->name, e->size()));
    EXPECT_FALSE(isLive(request.get()));
    settle();
    for (const auto& [flag, value] : c.after)
      EXPECT_EQ(KMDataErrorPerformer::sharedPerformer()->batchValue(flag), value) << flag;
    return trace_->lines();
  }

  std::shared_ptr<OldTrace> trace_ = std::make_shared<OldTrace>();
  corvane::test::TempDir treeHome_;
  std::shared_ptr<PXDCoreDataOperator> tree_;
};

// ---- what goes on the wire

TEST_F(OldDelete, TheBuiltRequestPostsTheIdWithFifteenSecondsAndTheConnectionRoadAnswersNothing) {
  const std::string notes = docid("Alice/notes.txt");
  auto request = KMDeleteRequest::initWithGNS(notes);
  auto built = request->getURLRequest();
  ASSERT_TRUE(built);
  EXPECT_EQ(built->timeoutInterval(), KMDeleteRequest::kTimeout);
  EXPECT_EQ(built->HTTPMethod(), "POST");
  EXPECT_TRUE(isLive(request.get()));
  EXPECT_TRUE(vlsp().requestsFor("/file", "delete").empty());
  RequestOutcome o = run(request, *built, vlsp(), "/file", "delete");
  EXPECT_EQ(o.statusCode(), 200);
  EXPECT_FALSE(corvane().organisation().entryAtNamePath("Alice/notes.txt"));

  const std::string documents = docid("Alice/Documents");
  auto overConnection = KMDeleteRequest::initWithGNS(documents);
  EXPECT_FALSE(overConnection->sendRequest());
  ASSERT_TRUE(overConnection->connection());
  EXPECT_EQ(overConnection->connection()->originalRequest().timeoutInterval(), FileServiceCall::kBuilderTimeout);
  EXPECT_FALSE(isLive(overConnection.get()));
  EXPECT_FALSE(corvane().organisation().entryAtNamePath("Alice/Documents"));

  auto received = vlsp().requestsFor("/file", "delete");
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].json, ns::Value(ns::Dictionary{{"docid", notes}}));
  EXPECT_EQ(received[1].json, ns::Value(ns::Dictionary{{"docid", documents}}));
  EXPECT_EQ(received[1].queryValue("userid"), aliceId());

  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto offline = KMDeleteRequest::initWithGNS(docid("Alice/Photos/team.jpg"));
  EXPECT_THROW(offline->sendRequest(), KMConnectionFailedException);
  EXPECT_EQ(vlsp().requestsFor("/file", "delete").size(), 2u);
  EXPECT_TRUE(trace_->lines().empty());
}

// ---- the examination

class OldDeleteCheck : public OldDelete, public testing::WithParamInterface<DeleteCase> {};

TEST_P(OldDeleteCheck, ShowsAndGoesOnAsTheDeletesReactionsSay) {
  corvane().organisation().setLockHolder(docid("Alice/notes.txt"), corvane().organisation().userByAccount("bob")->id);
  EXPECT_EQ(examine(GetParam()), GetParam().seen);
}

const char* const kNext = "deleteItemOneByOne";
const std::string kLockedNotes = "无法执行删除操作，文件\"notes.txt\"已被 Bob 锁定";

INSTANTIATE_TEST_SUITE_P(
    OldReactions, OldDeleteCheck,
    testing::Values(
        DeleteCase{"LockedAlone", 403031, false, false, {}, 0, {stopLine(kLockedNotes)}},
        DeleteCase{"LockedNoticeSilenced", 403031, false, true, {}, 1, {skippableLine(kLockedNotes), kNext},
                   {{"isDeleteFileLockedNotice", 0}, {"isAlertAppeared", 0}}},
        DeleteCase{"LockedNoticeKept", 403031, false, true, {}, 0, {skippableLine(kLockedNotes), kNext},
                   {{"isDeleteFileLockedNotice", 1}}},
        DeleteCase{"LockedNoticeOff", 403031, false, true, {{"isDeleteFileLockedNotice", 0}}, std::nullopt, {kNext}},
        // The lock of a folder nobody holds: the server's words.
        DeleteCase{"LockedFolderWithoutHolder", 403031, true, false, {}, std::nullopt, {stopLine(kServerWords)}},
        DeleteCase{"LockedWhileAnAlertIsUp", 403031, false, true, {{"isAlertAppeared", 1}}, std::nullopt, {kNext}},
        DeleteCase{"NoRightFolderInABatch", 403002, true, true, {}, 0,
                   {skippableLine("无法删除文件夹\"Documents\"，您的访问权限不足"), kNext}, {{"isAuthorityNotice", 1}}},
        DeleteCase{"NoRightSilenced", 403015, false, true, {}, 1,
                   {skippableLine("无法删除文件\"notes.txt\"，您的访问权限不足"), kNext}, {{"isAuthorityNotice", 0}}},
        DeleteCase{"NoRightNoticeOff", 403002, false, true, {{"isAuthorityNotice", 0}}, std::nullopt, {kNext}},
        DeleteCase{"NoRightAlone", 403002, false, false, {}, std::nullopt, {stopLine("您对文件\"notes.txt\"没有删除权限")}},
        DeleteCase{"NoRightFolderAlone", 403015, true, false, {}, std::nullopt,
                   {stopLine("您对文件夹\"Documents\"没有删除权限")}},
        DeleteCase{"MethodRefused", 400003, false, true, {}, 0, {stopLine(kServerWords), kNext}, {{"isAlertAppeared", 1}}},
        DeleteCase{"MethodRefusedUntapped", 400003, false, true, {}, std::nullopt, {stopLine(kServerWords)}},
        DeleteCase{"Unlisted", 401030, false, true, {}, std::nullopt, {stopLine(kServerWords), kNext},
                   {{"isAlertAppeared", 1}}},
        DeleteCase{"UnlistedWhileAnAlertIsUp", 403154, false, true, {{"isAlertAppeared", 1}}, std::nullopt, {kNext}},
        DeleteCase{"AccountFrozen", 403171, false, true, {}, std::nullopt,
                   {stopLine("无法执行上传操作，您的账号已被冻结"), kNext}, {{"isAlertAppeared", 1}}},
        DeleteCase{"SendFileBox", 403155, false, true, {}, std::nullopt,
                   {stopLine("无法执行删除操作，您没有对发送文件箱目录的操作权限"), kNext}},
        DeleteCase{"Internal", 500001, false, true, {}, std::nullopt, {noticeLine("无法连接服务器"), kNext}},
        DeleteCase{"Gone", 404006, false, true, {}, std::nullopt, {kNext}},
        DeleteCase{"GoneAlone", 404006, false, false, {}, std::nullopt, {}},
        DeleteCase{"DeviceErased", 401010, false, true, {{"isAlertAppeared", 1}}, 0,
                   {"InvalidDevice(erase)", stopLine("远程擦除数据成功，请重新登录")}},
        DeleteCase{"AddressRange", 401031, false, true, {}, 0,
                   {"LogoutWithoutClearCache", stopLine("您受到IP网段限制，无法继续登录，\n请联系管理员")},
                   {{"isIPDisabled", 1}}},
        DeleteCase{"Resources", 404027, false, true, {}, std::nullopt,
                   {"LogoutWithoutClearCache", noticeLine("服务器资源不足，无法访问")}, {{"isIPDisabled", 1}}},
        DeleteCase{"Expired", 401001, false, true, {}, 0, {"IPDisabled", stopLine("账户已失效或过期,请重新登录")}},
        DeleteCase{"ExpiredWhileSignedOut", 401001, false, false, {}, 0,
                   {"IPDisabled", stopLine("账户已失效或过期,请重新登录")}, {}, true},
        DeleteCase{"IdCardSignInOff", 401051, false, true, {}, 0,
                   {"IPDisabled", stopLine("管理员已关闭身份证号登录，请重新登录")}},
        // Codes without a row of their own take the last one: told once per
        // selection, then the next entry.
        DeleteCase{"AccountDisabled", 401004, false, true, {}, std::nullopt, {stopLine(kServerWords), kNext},
                   {{"isAlertAppeared", 1}}},
        DeleteCase{"AccountDisabledAlone", 401004, true, false, {}, std::nullopt, {stopLine(kServerWords)}},
        DeleteCase{"WrongPassword", 401006, false, true, {}, std::nullopt, {stopLine(kServerWords), kNext},
                   {{"isAlertAppeared", 1}}},
        DeleteCase{"AccountLocked", 401020, false, true, {}, std::nullopt, {stopLine(kServerWords), kNext}},
        DeleteCase{"SessionRefused", 403047, false, true, {}, std::nullopt, {stopLine(kServerWords), kNext}},
        DeleteCase{"DeviceDisabled", 401009, false, true, {}, 0,
                   {"InvalidDevice(nil)", stopLine("本设备已被当前账号禁用，将退出登录")}},
        DeleteCase{"BoundDevice", 401011, false, true, {}, 0,
                   {"LogoutWithoutClearCache", stopLine("当前设备无法登录，请使用绑定的设备登录或联系管理员")},
                   {{"isIPDisabled", 1}}},
        DeleteCase{"ClientBarred", 401033, false, true, {}, 0,
                   {"LogoutWithoutClearCache", stopLine("管理员已禁止此类客户端登录")}},
        DeleteCase{"NetworkChanged", 401036, false, true, {}, 0,
                   {"LogoutWithoutClearCache", stopLine("您所在的网络环境已改变，请重新登录")}},
        DeleteCase{"DocumentFrozen", 403172, true, true, {}, std::nullopt,
                   {stopLine("无法执行上传操作，您的账号已被冻结"), kNext}, {{"isAlertAppeared", 1}}}),
    [](const testing::TestParamInfo<DeleteCase>& info) { return info.param.label; });

// An answer that came through with status 200 but with a transport error and
// a body without "errcode" is the transport case: told, and a multi-delete
// goes on with its next entry.
TEST_F(OldDelete, AnAnswerCarryingATransportErrorIsTheTransportCase) {
  auto request = KMDeleteRequest::initWithGNS(docid("Alice/notes.txt"));
  request->setName("notes.txt");
  request->setIsMultiDeleteFlag(true);
  request->setDeleteFailedDelegate(std::make_shared<entrybatch::StepRecorder>(trace_));
  auto built = *request->getURLRequest();
  RequestOutcome o = run(request, built, vlsp(), "/file", "delete");
  ASSERT_TRUE(o.isSuccess());
  request->sendSynchronousRequest_data_error_response_relation(
      built, o.data, ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorNetworkConnectionLost),
      o.response, nullptr);
  settle();
  EXPECT_EQ(trace_->lines(), (Lines{noticeLine("无法连接服务器"), kNext}));
  EXPECT_FALSE(isLive(request.get()));
}

// A failed run without a body: the transport texts by the connection, a
// multi-delete goes on with its next entry at once.
TEST_F(OldDelete, ATimedOutDeleteIsToldByTheConnectionAndAMultiDeleteGoesOn) {
  const std::string notes = docid("Alice/notes.txt");
  auto request = KMDeleteRequest::initWithGNS(notes);
  request->setName("notes.txt");
  request->setIsMultiDeleteFlag(true);
  request->setDeleteFailedDelegate(std::make_shared<entrybatch::StepRecorder>(trace_));
  auto built = *request->getURLRequest();
  RequestOutcome o = run(request, built, vlsp(), "/file", "delete", true);
  ASSERT_TRUE(o.error);
  // Over Wi-Fi too a time-out is told as one.
  request->sendSynchronousRequest_data_error_response_relation(built, o.data, o.error, o.response, nullptr);
  settle();
  EXPECT_EQ(trace_->lines(), (Lines{noticeLine("您的请求已超时"), kNext}));
  EXPECT_FALSE(isLive(request.get()));

  // Without a connection, whatever the code; a single delete stops there.
  trace_->clear();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto single = KMDeleteRequest::initWithGNS(docid("Alice/Documents"));
  auto singleBuilt = *single->getURLRequest();
  single->sendSynchronousRequest_data_error_response_relation(
      singleBuilt, std::nullopt, ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorTimedOut),
      nullptr, nullptr);
  settle();
  EXPECT_EQ(trace_->lines(), Lines{noticeLine("网络连接失败")});
  EXPECT_FALSE(isLive(single.get()));
}

}  // namespace
}  // namespace olddeleterequesttest

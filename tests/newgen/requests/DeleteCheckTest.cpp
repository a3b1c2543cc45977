// The delete's examination, one refused answer at a time, for a single
// delete and for a step of a multi-delete: what the user sees, whether the
// multi-delete goes on (deleteItemOneByOne, on the main queue), and the
// store's notice and alert flags afterwards. Expected lines are the
// system's own texts.
#include <gtest/gtest.h>

#include "tests/newgen/requests/EntryBatchFixture.h"

using namespace entrybatch;

namespace {

// One row: the refusal and the state before it, then what must be seen. The flags in batch are set
// before the delete, those in after are compared once it has settled, and flags not named in after
// are not looked at.
struct DeleteCase {
  const char* label;
  long errcode;
  bool folder;
  bool multi;
  std::vector<std::pair<const char*, int>> batch;
  // Index of the alert button to tap; nothing leaves the alert untapped. For the locked file in a
  // batch, 0 goes on and keeps the notice flag at 1, while 1 goes on and turns it to 0.
  std::optional<std::size_t> tap;
  Lines seen;
  std::vector<std::pair<const char*, int>> after = {};
  bool signedIn = true;
};

class DeleteCheck : public EntryBatchFixture, public testing::WithParamInterface<DeleteCase> {
 protected:
  // Runs a real refused delete first and then hands its outcome to the examination by hand, so
  // that what is recorded can be tied to the examination. Returns the trace in the order things
  // happened.
  Lines examine(const DeleteCase& c) {
    refuse("/file", "delete", c.errcode);
    const std::string namePath = c.folder ? "Alice/Documents" : "Alice/notes.txt";
    auto entry = deletionOf(namePath);
    // Both notices are switched on before the row's batch is applied. The other way round, a row
    // such as LockedNoticeOff would have its 0 overwritten.
    store().setIsDeleteFileLockedNotice(true);
    store().setIsAuthorityNotice(true);
    for (const auto& [flag, value] : c.batch) PXDDataErrorPerformer::sharedPerformer()->setBatchValue(flag, value);
    store().setSFlagIsLogin(c.signedIn);
    // The tap is lined up before anything is sent, since the alert it answers comes up while the
    // examination is running.
    if (c.tap) trace_->tapInTurn(std::vector<std::size_t>{*c.tap});
    auto request = PXDDeleteRequest::initWithGNS(entry.docid);
    request->setName(entry.name);
    request->setIsMultiDeleteFlag(c.multi);
    // The recorder shares the trace with the alerts and notices, so the step to the next entry
    // shows up in its place among them. A single delete gets no delegate and must get by without
    // one.
    if (c.multi) request->setDeleteFailedDelegate(std::make_shared<StepRecorder>(trace_));
    auto built = *request->getURLRequest();
    EXPECT_EQ(built.timeoutInterval(), 15);
    PXDRequestOutcome o = request->sendRequestAndWait(built);
    // The runner's last step, on its own thread, is over before the check.
    waitFor([&] { return !isLive(request.get()); });
    // The runner has just taken the request off, so it is listed again; otherwise the isLive line
    // after the examination would hold whatever the examination did.
    listAgain(request);
    // The error comes before the response here, the reverse of the completion handlers' order of
    // data, response, error.
    request->sendSynchronousRequest_data_error_response_relation(built, o.data, o.error, o.response, entry.relation);
    EXPECT_FALSE(isLive(request.get()));
    // Going on to the next entry is queued on the main queue, so the trace and the flags are read
    // after the queue has been worked off.
    settle();
    for (const auto& [flag, value] : c.after)
      EXPECT_EQ(PXDDataErrorPerformer::sharedPerformer()->batchValue(flag), value) << flag;
    return trace_->lines();
  }
};

TEST_P(DeleteCheck, ShowsAndGoesOnAsTheDeletesReactionsSay) {
  // Bob holds notes.txt in every row, but nobody holds the folder Documents. The same code 403031
  // thus names the holder for the file and falls back to the server's words for the folder.
  org().setLockHolder(docid("Alice/notes.txt"), org().userByAccount("bob")->id);
  EXPECT_EQ(examine(GetParam()), GetParam().seen);
}

const char* const kNext = "deleteItemOneByOne";
const std::string kLockedNotes = "无法执行删除操作，文件\"notes.txt\"已被 Bob 锁定";

// Two refusals can show the same alert and still differ in when the batch goes on. MethodRefused
// goes on after its tap, and MethodRefusedUntapped stays put without one, whereas Unlisted goes on
// with its alert untapped. Rows that end the session, such as DeviceDisabled, have no next step
// even when tapped. The labels become test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Reactions, DeleteCheck,
    testing::Values(
        DeleteCase{"LockedAlone", 403031, false, false, {}, 0, {stopLine(kLockedNotes)}},
        DeleteCase{"LockedNoticeSilenced", 403031, false, true, {}, 1, {skippableLine(kLockedNotes), kNext},
                   {{"isDeleteFileLockedNotice", 0}, {"isAlertAppeared", 0}}},
        DeleteCase{"LockedNoticeKept", 403031, false, true, {}, 0, {skippableLine(kLockedNotes), kNext},
                   {{"isDeleteFileLockedNotice", 1}}},
        DeleteCase{"LockedNoticeOff", 403031, false, true, {{"isDeleteFileLockedNotice", 0}}, std::nullopt, {kNext}},
        // The lock of a folder nobody holds: the server's words.
        DeleteCase{"LockedFolderWithoutHolder", 403031, true, false, {}, std::nullopt, {stopLine(kServerWords)}},
        // A batch alert already up: nothing, but the multi-delete goes on.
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
        DeleteCase{"MethodRefusedWhileAnAlertIsUp", 400003, false, true, {{"isAlertAppeared", 1}}, std::nullopt, {kNext}},
        DeleteCase{"Unlisted", 401003, false, true, {}, std::nullopt, {stopLine(kServerWords), kNext},
                   {{"isAlertAppeared", 1}}},
        DeleteCase{"UnlistedWhileAnAlertIsUp", 403044, false, true, {{"isAlertAppeared", 1}}, std::nullopt, {kNext}},
        // The frozen account's "上传" wording stays.
        DeleteCase{"AccountFrozen", 403172, false, true, {}, std::nullopt,
                   {stopLine("无法执行上传操作，您的账号已被冻结"), kNext}, {{"isAlertAppeared", 1}}},
        DeleteCase{"SendFileBox", 403155, false, true, {}, std::nullopt,
                   {stopLine("无法执行删除操作，您没有对发送文件箱目录的操作权限"), kNext}},
        DeleteCase{"Internal", 500001, false, true, {}, std::nullopt, {noticeLine("无法连接服务器"), kNext}},
        DeleteCase{"Gone", 404006, false, true, {}, std::nullopt, {kNext}},
        DeleteCase{"GoneAlone", 404006, false, false, {}, std::nullopt, {}},
        DeleteCase{"DeviceDisabled", 401009, false, true, {}, 0,
                   {"InvalidDevice(nil)", stopLine("本设备已被当前账号禁用，将退出登录")}},
        DeleteCase{"AccountDisabled", 401004, false, true, {}, 0,
                   {"InvalidDevice(nil)", stopLine("账户已被禁用，请联系管理员")}},
        DeleteCase{"ClientBarred", 401033, false, true, {}, 0,
                   {"LogoutWithoutClearCache", stopLine("管理员已禁止此类客户端登录")}},
        DeleteCase{"AddressRange", 401031, false, true, {}, 0,
                   {"LogoutWithoutClearCache", stopLine("您受到IP网段限制，无法继续登录，\n请联系管理员")},
                   {{"isIPDisabled", 1}}},
        DeleteCase{"BoundDevice", 401011, false, true, {}, 0,
                   {"LogoutWithoutClearCache", stopLine("当前设备无法登录，请使用绑定的设备登录或联系管理员")},
                   {{"isIPDisabled", 1}}},
        DeleteCase{"Resources", 404027, false, true, {}, std::nullopt,
                   {"LogoutWithoutClearCache", noticeLine("服务器资源不足，无法访问")}, {{"isIPDisabled", 1}}},
        DeleteCase{"NetworkChanged", 401036, false, true, {}, 0,
                   {"LogoutWithoutClearCache", stopLine("您所在的网络环境已改变，请重新登录")}, {{"isIPDisabled", 0}}},
        DeleteCase{"ExpiredSignedIn", 401001, false, true, {}, 0, {"IPDisabled", stopLine("账户已失效或过期,请重新登录")}},
        DeleteCase{"ExpiredSignedOut", 401001, false, true, {}, std::nullopt, {"IPDisabled"}, {}, false}),
    [](const testing::TestParamInfo<DeleteCase>& info) { return info.param.label; });

// The server's answer of a delete that went through, arriving with a
// transport error: a transport failure, never a success; a multi-delete
// goes on with its next entry, a single delete shows the failure alone.
TEST_F(DeleteCheck, AnAnswerWithATransportErrorIsATransportFailureAndAMultiDeleteGoesOn) {
  for (bool multi : {true, false}) {
    SCOPED_TRACE(multi ? "multi" : "single");
    trace_->clear();
    // The delete really goes through in each round, so the rounds need different files: notes.txt
    // is gone by the second.
    auto entry = deletionOf(multi ? "Alice/notes.txt" : "Alice/Documents/readme.txt");
    auto request = PXDDeleteRequest::initWithGNS(entry.docid);
    request->setName(entry.name);
    request->setIsMultiDeleteFlag(multi);
    if (multi) request->setDeleteFailedDelegate(std::make_shared<StepRecorder>(trace_));
    auto built = *request->getURLRequest();
    PXDRequestOutcome o = request->sendRequestAndWait(built);
    ASSERT_TRUE(o.isSuccess());
    ASSERT_TRUE(o.data && !o.data->empty());
    // The error is made by hand and paired with a good answer and its non-empty body, so the
    // examination has to let the error win over the data.
    const ns::ErrorPtr lost =
        ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorNetworkConnectionLost);
    waitFor([&] { return !isLive(request.get()); });
    listAgain(request);
    const ErrorDecision decision =
        request->sendSynchronousRequest_data_error_response_relation(built, o.data, lost, o.response, entry.relation);
    settle();
    EXPECT_NE(decision.outcome, ErrorDecision::Outcome::Success);
    // The class raised is checked besides the outcome, so that a failure of another kind does not
    // pass for a transport one.
    EXPECT_EQ(decision.raised, std::optional<ErrorClass>(ErrorClass::KMConnectionFailedException));
    EXPECT_EQ(trace_->lines(), multi ? (Lines{noticeLine("无法连接服务器"), kNext}) : Lines{noticeLine("无法连接服务器")});
  }
}

// Runs on the parameterised fixture as a plain TEST_F, so there is no parameter here and GetParam,
// or a helper that calls it, must not be used.
TEST_F(DeleteCheck, ASingleDeleteWithoutADelegateNeverGoesOnAndTransportTextsFollowTheConnection) {
  struct Case {
    ns::NetworkKind network;
    std::string notice;
  } cases[] = {
      {ns::NetworkKind::Cellular, noticeLine("您的请求已超时")},
      {ns::NetworkKind::WiFi, noticeLine("无法连接服务器")},
      {ns::NetworkKind::None, noticeLine("网络连接失败")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    trace_->clear();
    store().setSIsAvailableNetwork(true);
    // The completion of the round before left the device on that round's connection, so Wi-Fi is
    // set again before the next request starts.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    auto entry = deletionOf("Alice/notes.txt");
    auto request = PXDDeleteRequest::initWithGNS(entry.docid);
    request->setName(entry.name);
    auto built = *request->getURLRequest();
    // The hold has to be in place before the call is sent, or the server could answer it and no
    // time-out would come. As the call is never carried out, notes.txt is still there for the next
    // round.
    auto hold = vlsp().hold("/file", "delete");
    std::optional<PXDRequestOutcome> outcome;
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, std::nullopt, std::nullopt, [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          // The connection changes once the request has already failed and just before the
          // examination, so the text must follow the connection at that moment and not the one the
          // request started on.
          kit::Reachability::setDeviceNetwork(c.network);
          request->sendSynchronousRequest_data_error_response_relation(built, d, e, r, entry.relation);
          outcome = PXDRequestOutcome{d, r, e};
        });
    // The clock moves on after the call has reached the server; moved earlier, the time could pass
    // before the request was under way.
    ASSERT_TRUE(hold.waitUntilHeld(1));
    // Half a second past the delete's time-out of 15 seconds, on the test clock, so nobody waits
    // for real.
    ns::Clock::advance(15.5);
    // The outcome is set last in the completion, so once this returns the examination has been
    // through.
    ns::RunLoop::main().runUntil([&] { return outcome.has_value(); });
    settle();
    // The notice stands alone, with no deleteItemOneByOne after it: without the multi-delete flag
    // and a delegate there is no next entry.
    EXPECT_EQ(trace_->lines(), Lines{c.notice});
    // The server never gets to the held call.
    hold.drop();
  }
}

}  // namespace

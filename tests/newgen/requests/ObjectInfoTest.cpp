// One file's metadata from the local Corvane: the answer the callers read,
// what the user is told for each failure by the caller's flag, and the
// warnings that hold a download of several files until the user answers.
#include <gtest/gtest.h>

#include <atomic>

#include "common/views/PXDSingleAlertView.h"
#include "newgen/requests/entry/PXDGetObjectInfoRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

using ObjectInfo = EntryRequestFixture;

// Builds, shortens the time-out and sends, waiting for the outcome. The check is left to the
// caller, so a test can set up the log, the network or the thread before running it. EXPECT is
// used since ASSERT cannot leave a function that returns a value.
PXDRequestOutcome fetch(const std::shared_ptr<PXDGetObjectInfoRequest>& request) {
  auto built = request->sendRequestNativeSync();
  EXPECT_TRUE(built);
  built->setTimeoutInterval(7);
  return request->sendRequestAndWait(*built);
}

TEST_F(ObjectInfo, AnswersTheFilesMetadataAndTellsNobody) {
  const std::string id = docid("Alice/Documents/readme.txt");
  auto request = PXDGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(id, "download", "readme.txt");
  // Looked at on a request built just for this, because fetch builds another one and replaces its
  // 15 with 7.
  EXPECT_EQ(request->sendRequestNativeSync()->timeoutInterval(), 15);
  PXDRequestOutcome outcome = fetch(request);
  ASSERT_TRUE(outcome.isSuccess()) << text(outcome.data);
  auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data);
  ASSERT_TRUE(answer && answer->isDictionary());
  // The expected size and revision come from the test server's own entry, so the test holds
  // whatever the fixture's file contains.
  auto file = org().entry(id);
  EXPECT_EQ((*answer)["name"], ns::Value("readme.txt"));
  EXPECT_EQ((*answer)["size"].integerValue(), file->size());
  EXPECT_EQ((*answer)["rev"], ns::Value(file->rev));
  EXPECT_EQ((*answer)["needdownloadwatermark"], ns::Value(false));
  // A 200 answer reaching the check shows nothing.
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(ObjectInfo, WithoutAnIdTheFixedIdIsAskedForAndAnEmptyIdIsSentAsItIs) {
  // An absent id and an empty one are different inputs: nullopt is replaced by the placeholder,
  // while an empty string goes out unchanged.
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, PXDGetObjectInfoRequest::kPlaceholderGNS}, {std::string(), ""}};
  for (const auto& [gns, sent] : cases) {
    // Forgets the earlier round's request, so that the count of one below is about this id alone.
    vlsp().clearRequests();
    auto request = PXDGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(gns, "open", "x");
    PXDRequestOutcome outcome = fetch(request);
    // Neither value names a file on the server. The 404 is expected, and the point is the body
    // that was sent.
    EXPECT_EQ(outcome.statusCode(), 404);
    auto received = vlsp().requestsFor("/file", "metadata");
    ASSERT_EQ(received.size(), 1u);
    // The id is the only field: neither the flag nor the file name is sent, as they serve the
    // messages on this side.
    EXPECT_EQ(received[0].json.dictionary().size(), 1u);
    EXPECT_EQ(received[0].json["docid"], ns::Value(sent));
  }
}

// One row of code and flag with two results: what the user sees and what goes to the log. Either
// may be empty, and for 404006 with InsertNewFile both are.
struct InfoCodeCase {
  long errcode;
  std::optional<std::string> flag;
  std::vector<std::string> seen;
  std::vector<std::string> logged;
};

// GoogleTest finds this by the argument's type and uses it in failure messages, so it has to stay
// in the same namespace as the struct. It prints, for example, "404006 open".
void PrintTo(const InfoCodeCase& c, std::ostream* os) { *os << c.errcode << " " << c.flag.value_or("(no flag)"); }


class ObjectInfoCodes : public EntryRequestFixture, public testing::WithParamInterface<InfoCodeCase> {};

TEST_P(ObjectInfoCodes, ShowWhatTheFlagAndCodeSay) {
  const InfoCodeCase& c = GetParam();
  // The code is scripted with a fixed 403, so even 404006 arrives with that status; the messages
  // have to follow the errcode.
  vlsp().answerError("/file", "metadata", 403, c.errcode, "服务器的原话");
  auto request = PXDGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(
      docid("Alice/Documents/readme.txt"), c.flag, "readme.txt");
  PXDRequestOutcome outcome = fetch(request);
  ASSERT_EQ(outcome.statusCode(), 403);
  // Only the check's own lines: the run logs its transfer before.
  std::vector<std::string> logged;
  // The sink refers to a local vector, so it has to be removed before the test body ends. Nothing
  // between setting and removing it returns early, which is why the comparisons come after.
  ns::setLogSink([&](const std::string& line) { logged.push_back(line); });
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  ns::setLogSink(nullptr);
  EXPECT_EQ(performer_->calls, c.seen);
  EXPECT_EQ(logged, c.logged);
  // Where the user reads the server's words, the request keeps them too.
  if (c.seen == std::vector<std::string>{kServerAlert}) {
    // Applies only to rows whose sole effect is the server's alert; the message kept in the
    // request is the bare text without title or button.
    EXPECT_EQ(request->errorMessage(), std::optional<std::string>("服务器的原话"));
  }
}

// Read the rows by code: 404006 changes its text with the flag, 403002 shows the server's words
// for the flags tried here, and 400004 and 404010 only write to the log. Since "Download" is not
// "download", it falls back to the server's words.
INSTANTIATE_TEST_SUITE_P(
    Table, ObjectInfoCodes,
    testing::Values(
        InfoCodeCase{404006, "open", {"notice:无法打开文件，该文件不存在|哭脸"}, {}},
        InfoCodeCase{404006, "download", {"notice:无法下载，该文件不存在|哭脸"}, {}},
        InfoCodeCase{404006, "downloadForSaveImage", {"notice:保存失败，文件已不存在|哭脸"}, {}},
        InfoCodeCase{404006, "InsertNewFile", {}, {}},
        InfoCodeCase{404006, std::nullopt, {kServerAlert}, {}},
        // Flags are compared exactly.
        InfoCodeCase{404006, "Download", {kServerAlert}, {}},
        InfoCodeCase{403002, "open", {kServerAlert}, {}},
        InfoCodeCase{403002, "InsertNewFile", {kServerAlert}, {}},
        InfoCodeCase{403002, std::nullopt, {kServerAlert}, {}},
        InfoCodeCase{400004, "download", {}, {"json格式错误"}},
        InfoCodeCase{404010, std::nullopt, {}, {"没有完整版本"}},
        // The server's own words, and no change-password offer.
        InfoCodeCase{401003, "open", {kServerAlert}, {}},
        InfoCodeCase{401012, std::nullopt, {kServerAlert}, {}},
        InfoCodeCase{401013, std::nullopt, {kServerAlert}, {}},
        InfoCodeCase{401017, "download", {kServerAlert}, {}},
        // The common rows stay.
        InfoCodeCase{401004, "open", {"InvalidDevice(nil)", "alert:提示|账户已被禁用，请联系管理员|好"}, {}},
        InfoCodeCase{404027, "download", {"LogoutWithoutClearCache", "notice:服务器资源不足，无法访问|哭脸"}, {}},
        InfoCodeCase{400002, "InsertNewFile", {kServerAlert}, {}}),
    [](const testing::TestParamInfo<InfoCodeCase>& info) {
      // The code alone would repeat, so the flag is added, as in 404006_open or 404006_none.
      // 404006_download and 404006_Download differ only in case.
      return std::to_string(info.param.errcode) + "_" + info.param.flag.value_or("none");
    });

TEST_F(ObjectInfo, AFileThatIsGoneIsToldByTheFlag) {
  const std::string id = docid("Alice/Documents/readme.txt");
  // Here the server finds out by itself that the file is missing, whereas the table above scripts
  // the errcode. It shows that the real answer leads to the same notice.
  ASSERT_TRUE(org().remove(id));
  auto request = PXDGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(id, "open", "readme.txt");
  PXDRequestOutcome outcome = fetch(request);
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_EQ(performer_->calls, std::vector<std::string>{"notice:无法打开文件，该文件不存在|哭脸"});
}

// A time-out has no errcode, so the row names the network and the flag that decide the text. An
// empty list means that the failure is kept quiet.
struct InfoTransportCase {
  ns::NetworkKind network;
  const char* flag;
  std::vector<std::string> seen;
};

// Three networks give three texts, and the InsertNewFile flag silences a failure that would
// otherwise be told: mobile data gives a notice with "open" and nothing with "InsertNewFile".
TEST_F(ObjectInfo, ATimeOutIsToldByTheConnectionExceptAfterAnUpload) {
  const InfoTransportCase cases[] = {
      {ns::NetworkKind::WiFi, "download", {"notice:无法连接服务器|哭脸"}},
      {ns::NetworkKind::Cellular, "open", {"notice:您的请求已超时|哭脸"}},
      {ns::NetworkKind::None, "mutilDownload", {"notice:网络连接失败|哭脸"}},
      {ns::NetworkKind::Cellular, "InsertNewFile", {}},
  };
  for (const InfoTransportCase& c : cases) {
    SCOPED_TRACE(c.flag);
    performer_->calls.clear();
    // Each round starts online on Wi-Fi, because the round before handed its own network to
    // timeOutThenCheck.
    store().setSIsAvailableNetwork(true);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    auto request = PXDGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(docid("Alice/notes.txt"),
                                                                                     c.flag, "notes.txt");
    auto built = request->sendRequestNativeSync();
    built->setTimeoutInterval(7);
    // Unlike in the other tests, the check is run inside this call, with the row's network;
    // calling it again here would double the messages.
    PXDRequestOutcome outcome = timeOutThenCheck(request, *built, "/file", "metadata", c.network);
    ASSERT_TRUE(outcome.error);
    // The error is the same in all rounds, so the differences in the messages come from the
    // network and the flag.
    EXPECT_EQ(outcome.error->code(), ns::NSURLErrorTimedOut);
    EXPECT_EQ(performer_->calls, c.seen);
  }
}

TEST_F(ObjectInfo, AFailedAnswerThatIsNotJsonIsAFailedConnection) {
  // Replaces the server's handling with an HTML page and status 500. With no errcode to look up,
  // the check falls back to the text for a failed connection.
  vlsp().on("/file", "metadata", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text("<html>busy</html>", "text/html", 500);
  });
  auto request = PXDGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(docid("Alice/notes.txt"),
                                                                                   std::nullopt, "notes.txt");
  PXDRequestOutcome outcome = fetch(request);
  ASSERT_EQ(outcome.statusCode(), 500);
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_EQ(performer_->calls, std::vector<std::string>{"notice:无法连接服务器|哭脸"});
}

// Tests the warnings for one file among several. The check runs on a worker and stays there until
// the warning is answered, while the test plays the user by calling the recorded alert block with
// a button's index. Two flags in the store remember "不再提示", one for missing files and one for
// refused ones.
class MultiDownload : public EntryRequestFixture {
 protected:
  void SetUp() override {
    EntryRequestFixture::SetUp();
    // Put in after the base class has set up, so that shown_ is the performer in place when the
    // test begins.
    PXDRequestTableCheck::setPerformer(shown_);
    readme_ = docid("Alice/Documents/readme.txt");
    // The flags live in the store, so a "no more" left by another test would silence the first
    // warning here. They are cleared again in TearDown for the tests that follow.
    store().setIsAlertClicked(false);
    store().setIsNotAuthorityHandleClicked(false);
  }
  void TearDown() override {
    store().setIsAlertClicked(false);
    store().setIsNotAuthorityHandleClicked(false);
    EntryRequestFixture::TearDown();
  }

  // One file's check on a worker, as the browser's download queue runs it;
  // `finished` turns true on the main queue when the check has returned.
  void checkOnWorker(const std::string& name, std::shared_ptr<bool> finished) {
    auto request = PXDGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(readme_, "mutilDownload", name);
    // The transfer is done on the calling thread and only the check moves to the worker, because
    // the check is the part that waits.
    PXDRequestOutcome outcome = fetch(request);
    ASSERT_GE(outcome.statusCode(), 400);
    // The request, the outcome and the flag are captured by value, so they stay alive while the
    // worker waits, even though this function has long returned.
    ns::DispatchQueue::global()->async([request, outcome, finished] {
      request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
      // Set on the main queue, where the tests read it, so a plain bool is enough and no thread
      // shares it.
      ns::DispatchQueue::main()->async([finished] { *finished = true; });
    });
  }
  // Checks one file on a worker and answers its warning with the button.
  void warnAndTap(const std::string& name, std::size_t button, const std::string& expected) {
    SCOPED_TRACE(name);
    // Counted before the worker starts; otherwise a quick warning could already be included and
    // the wait would never end.
    const std::size_t before = shown_->calls.size();
    auto finished = std::make_shared<bool>(false);
    checkOnWorker(name, finished);
    waitFor([&] { return shown_->calls.size() > before; });
    ASSERT_EQ(shown_->calls.size(), before + 1);
    EXPECT_EQ(shown_->calls.back(), expected);
    // Runs whatever is waiting on the main queue, so that a check which had returned too early
    // would have set its flag by now. Without it the next line could pass by luck.
    ns::RunLoop::main().drain();
    EXPECT_FALSE(*finished);  // the download waits for the user
    // Answers the newest alert, which is this file's, as the count was just shown to have grown by
    // one.
    shown_->alertBlocks.back()(button);
    waitFor([&] { return *finished; });
  }
  // Checks one file on a worker that must pass without a warning.
  void passesSilently(const std::string& name) {
    SCOPED_TRACE(name);
    const std::size_t before = shown_->calls.size();
    auto finished = std::make_shared<bool>(false);
    checkOnWorker(name, finished);
    waitFor([&] { return *finished; });
    // A warning posted late would still be on the queue when the check returns; draining brings it
    // into the count.
    ns::RunLoop::main().drain();
    EXPECT_EQ(shown_->calls.size(), before);
  }
  // Gives the alert as the performer records it: title, message and the two buttons, split by
  // bars. The file name stands in straight quotes inside the message.
  static std::string missing(const std::string& name) {
    return "alert:提示|无法下载\"" + name + "\"文件，该文件已不存在|我知道了|不再提示";
  }
  static std::string refused(const std::string& name) {
    return "alert:提示|无法下载\"" + name + "\"文件，您的访问权限不足|我知道了|不再提示";
  }

  std::shared_ptr<MainQueuePerformer> shown_ = std::make_shared<MainQueuePerformer>();
  std::string readme_;
};

TEST_F(MultiDownload, EachMissingFileWarnsUntilTheUserSaysNoMoreThenTheDownloadGoesOn) {
  ASSERT_TRUE(org().remove(readme_));
  // Tapping 0 only closes this warning, so b.txt warns again. Tapping 1 on c.txt sets the flag,
  // and d.txt and e.txt pass. The removed file is the same throughout; only the name shown
  // differs.
  warnAndTap("a.txt", 0, missing("a.txt"));
  EXPECT_FALSE(store().isAlertClicked());
  warnAndTap("b.txt", 0, missing("b.txt"));
  warnAndTap("c.txt", 1, missing("c.txt"));
  EXPECT_TRUE(store().isAlertClicked());
  passesSilently("d.txt");
  passesSilently("e.txt");
  // The browser clears the flag when the download ends: the next one warns.
  store().setIsAlertClicked(false);
  warnAndTap("f.txt", 0, missing("f.txt"));
}

TEST_F(MultiDownload, RefusedFilesHaveTheirOwnNoMoreIndependentOfMissingOnes) {
  // 403002 is a refusal, which has its own flag: after the tap on 1, b.txt passes quietly while
  // isAlertClicked stays false.
  vlsp().answerError("/file", "metadata", 403, 403002, "没有权限");
  warnAndTap("a.txt", 1, refused("a.txt"));
  EXPECT_TRUE(store().isNotAuthorityHandleClicked());
  EXPECT_FALSE(store().isAlertClicked());
  passesSilently("b.txt");

  vlsp().answerError("/file", "metadata", 404, 404006, "不存在");
  // Switching the answer to a missing file brings a warning again, although "no more" was chosen
  // for refusals.
  warnAndTap("c.txt", 0, missing("c.txt"));
}

TEST_F(MultiDownload, ALaterWarningCannotTakeOverTheAnswerOfAnEarlierOne) {
  ASSERT_TRUE(org().remove(readme_));
  auto first = std::make_shared<bool>(false);
  auto second = std::make_shared<bool>(false);
  checkOnWorker("first.txt", first);
  // The first warning has to be up before the second check starts, or the order of the two alerts
  // would be left to chance and index 0 might belong to the second file.
  waitFor([&] { return shown_->calls.size() == 1; });
  checkOnWorker("second.txt", second);
  waitFor([&] { return shown_->calls.size() == 2; });
  EXPECT_EQ(shown_->calls, (std::vector<std::string>{missing("first.txt"), missing("second.txt")}));

  shown_->alertBlocks[0](0);
  // Waits for either flag, so if the answer went to the wrong check the wait still ends and the
  // next two lines show which one it was.
  waitFor([&] { return *first || *second; });
  EXPECT_TRUE(*first);
  EXPECT_FALSE(*second);
  // The second block still works after the first was used, so each held check has its own answer.
  shown_->alertBlocks[1](0);
  waitFor([&] { return *second; });
}

// With the store's own performer the warning is the shared alert: a later
// alert taking it over before the user answered counts as "我知道了", and
// the download held by the warning goes on.
TEST_F(MultiDownload, AHeldWarningReplacedByAnotherAlertLetsTheDownloadGoOn) {
  ASSERT_TRUE(org().remove(readme_));
  // Null brings back the store's own performer, so shown_ records nothing in this test and the
  // warning has to be read from the shared alert.
  PXDRequestTableCheck::setPerformer(nullptr);
  auto alerts = PXDSingleAlertView::sharedAlertView();
  auto finished = std::make_shared<bool>(false);
  checkOnWorker("held.txt", finished);
  // Polls for the exact message and not just for any alert, since the shared view may have none
  // yet or show another one.
  waitFor([&] {
    auto shown = alerts->alert();
    return shown && shown->message() == std::optional<std::string>("无法下载\"held.txt\"文件，该文件已不存在");
  });
  ns::RunLoop::main().drain();
  EXPECT_FALSE(*finished) << "the download waits for the user";
  // Takes over the shared alert without anybody tapping the held warning, which has to release the
  // waiting worker. The new alert has no block of its own, so it cannot be what lets the check go
  // on.
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block("提示", "另一个提示", "好", std::nullopt, nullptr);
  waitFor([&] { return *finished; });
  EXPECT_FALSE(store().isAlertClicked()) << "taken as 我知道了, not as 不再提示";
  // The shared alert outlives the test, so the replacement is taken down here.
  alerts->dismiss();
}

TEST_F(MultiDownload, OnTheMainThreadTheWarningShowsWithoutHoldingIt) {
  ASSERT_TRUE(org().remove(readme_));
  auto request = PXDGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(readme_, "mutilDownload", "a.txt");
  PXDRequestOutcome outcome = fetch(request);
  // Runs on the main thread and has to return at once: waiting here for an answer that comes only
  // further down would block for good.
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  // The warning reaches the performer through the main queue, so it is recorded only once the
  // queue has run.
  ns::RunLoop::main().drain();
  EXPECT_EQ(shown_->calls, std::vector<std::string>{missing("a.txt")});
  // The answer comes after the check has returned and must still count: button 1 sets the flag as
  // it does for a held check.
  shown_->alertBlocks[0](1);
  EXPECT_TRUE(store().isAlertClicked());
}

}  // namespace

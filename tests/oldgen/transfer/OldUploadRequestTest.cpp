// KMUploadRequest against the old local Corvane: the wire of the five steps
// and of the two storage requests, a whole small upload through them, the
// part on the "com.talvio" session and that session's events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/transfer/StepRetries.h"
#include "common/transfer/UploadParts.h"
#include "common/transfer/UploadSteps.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/transfer/KMUploadRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/OperationQueue.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/support/GoingRun.h"
#include "tests/support/SessionConnections.h"

namespace {

using corvane::test::TestCorvane;
using Step = TestCorvane::UploadStep;

constexpr std::int64_t kUploading = statusValue(DocUploadStatus::Uploading);
constexpr std::int64_t kPaused = statusValue(DocUploadStatus::Paused);

class OldUploadRequestTest : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    corvane().addUploadResources();
    const std::string alice = corvane().organisation().userByAccount("alice")->id;
    store().setSUserId(alice);
    store().setSTokenId(corvane().signIn("alice"));
    store().setIsIPDisabled(false);
    store().setIsFirstEnterAPP(false);
    store().setIsUploadCancelled(false);
    store().setIsNetChanged(false);
    store().setUploadRefreshCount(0);
    folder_ = corvane().organisation().librariesOf(alice).at(0).docid;
    context_ = store().coreDataOperator()->managedObjectContext();
    treerecords::clearTree(context_);
    record_ = treerecords::insert<DocUpload>(context_);
    record_->setDocName("ten.bin");
    record_->setParentDocID(folder_);
    record_->setStatus(kUploading);
    record_->setDataSize(10);
    record_->setFileUrl("file:///nowhere/ten.bin");
    context_->save();
    store().setCurrentDocUpload(record_);
  }
  void TearDown() override {
    if (auto task = store().checkUploadTask()) {
      task->cancel();
      waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    }
    ns::RunLoop::main().drain();
    store().setCheckUploadTask(nullptr);
    store().setCurrentDocUpload(nullptr);
    store().setPutDocUpload(nullptr);
    store().setIsUploadCancelled(false);
    if (!staging_.empty()) std::filesystem::remove(staging_);
    treerecords::clearTree(context_);
    OldRequestFixture::TearDown();
  }

  static ns::Data jsonBytes(const ns::Dictionary& body) { return *UploadSteps::stepBodyOf(body); }
  static std::string text(const ns::Data& data) { return std::string(data.begin(), data.end()); }

  void onContext(const std::function<void()>& block) { context_->performBlockAndWait(block); }
  std::int64_t recordStatus() {
    std::int64_t status = 0;
    onContext([&] { status = record_->status().value_or(-100); });
    return status;
  }

  // A blocking step as the driver sends it: off the main queue while the
  // main queue runs.
  template <class Call>
  auto offMain(Call call) {
    std::optional<decltype(call())> result;
    std::atomic<bool> done{false};
    ns::DispatchQueue::global()->async([&] {
      result = call();
      done = true;
    });
    waitFor([&] { return done.load(); });
    return *result;
  }

  ns::Dictionary startBody(std::int64_t length) {
    return UploadSteps::initMultiUploadBody(folder_, length, "ten.bin", 1578385800000000, "127.0.0.1");
  }
  // Opens a multipart upload of `length` bytes; the record takes its ids.
  ns::Dictionary openUpload(std::int64_t length) {
    auto request = KMUploadRequest::initWithBody(jsonBytes(startBody(length)));
    auto answer = offMain([&] { return request->sendInitmultiuploadRequestWithRequest(request); });
    EXPECT_TRUE(answer);
    if (!answer) return {};
    onContext([&] {
      record_->setDocID(answer->get("docid").stringValue());
      record_->setRev(answer->get("rev").stringValue());
      record_->setUploadid(answer->get("uploadid").stringValue());
    });
    return *answer;
  }
  ns::Dictionary partBody(std::uint64_t number) {
    return UploadSteps::uploadPartBody(record_->docID().value_or(""), record_->rev().value_or(""),
                                       record_->uploadid().value_or(""), number, "127.0.0.1", false);
  }
  std::string stagingFileOf(std::size_t bytes) {
    staging_ = (std::filesystem::temp_directory_path() / ("old-upload-part-" + std::to_string(::getpid()))).string();
    std::ofstream out(staging_, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < bytes; ++i) out.put(static_cast<char>('a' + i % 26));
    return staging_;
  }

  // Sends part 1 of `bytes` from a staging file on the old background
  // session and waits until its end event has run (`handled`).
  ns::URLSessionTaskPtr sendPartOne(std::size_t bytes, const std::function<bool()>& handled) {
    auto ask = KMUploadRequest::init();
    auto answer = offMain([&] { return ask->sendUploadpartRequest_withRequest(partBody(1), ask); });
    EXPECT_TRUE(answer);
    if (!answer) return nullptr;
    auto part = KMUploadRequest::init();
    EXPECT_TRUE(part->sendAuthRequest_bodyData_withCacheUrl_withRequest(*answer, std::nullopt, stagingFileOf(bytes),
                                                                        part));
    auto task = store().checkUploadTask();
    EXPECT_TRUE(task);
    if (!task) return nullptr;
    EXPECT_EQ(part->taskPartUploadPut(), task);
    waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    waitFor(handled);
    ns::RunLoop::main().drain();
    return task;
  }

  std::string folder_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::shared_ptr<DocUpload> record_;
  std::string staging_;
};

// The whole protocol of a small file, step by step, as the server sees it:
// the query of each step, its body, and the file in its folder at the end.
TEST_F(OldUploadRequestTest, ASmallFileGoesThroughEveryStep) {
  auto sizing = KMUploadRequest::init();
  auto size = offMain([&] { return sizing->sendPartminsizeRequestWithRequest(sizing); });
  ASSERT_TRUE(size);
  EXPECT_EQ(size->get("size").integerValue(), 4 * 1024 * 1024);

  openUpload(10);
  sendPartOne(10, [&] { return corvane().uploadPartRequests().size() == 1; });
  auto stored = corvane().uploadOf(record_->docID().value_or(""));
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->parts.size(), 1u);

  ns::Dictionary table;
  UploadSteps::recordPart(table, 1, stored->parts[0].etag, 10);
  const ns::Dictionary completeBody =
      UploadSteps::completeUploadBody(record_->docID().value_or(""), record_->rev().value_or(""),
                                      record_->uploadid().value_or(""), UploadSteps::partinfo(table), "127.0.0.1", false);
  auto completing = KMUploadRequest::init();
  auto raw = offMain([&] { return completing->sendPartCompleteRequest_withRequest(completeBody, completing); });
  ASSERT_TRUE(raw);
  auto split = UploadSteps::splitCompletionAnswer(*raw);
  ASSERT_TRUE(split);
  auto joining = KMUploadRequest::init();
  offMain([&] { return joining->sendPartsFinishRequest_bodyData_withRequest(split->object, split->body, joining); });
  const ns::Dictionary endBody = UploadSteps::endUploadBody(record_->docID().value_or(""), record_->rev().value_or(""));
  auto ending = KMUploadRequest::init();
  EXPECT_TRUE(offMain([&] { return ending->sendFinishedRequest_withRequest(endBody, ending); }));

  stored = corvane().uploadOf(record_->docID().value_or(""));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->phase, TestCorvane::UploadPhase::Ended);
  EXPECT_TRUE(corvane().matchesUploadedContent(record_->docID().value_or(""), staging_));

  // What each step carried: "editedrev" (empty) with the start and the end
  // only, and the bodies exactly as built.
  struct Sent {
    std::string method;
    bool editedrev;
    std::optional<ns::Dictionary> body;
  };
  const std::vector<Sent> table_ = {{"ospartminsize", false, std::nullopt},
                                    {"osinitmultiupload", true, startBody(10)},
                                    {"osuploadpart", false, partBody(1)},
                                    {"oscompleteupload", false, completeBody},
                                    {"osendupload", true, endBody}};
  for (const Sent& step : table_) {
    auto sent = vlsp().requestsFor("/file", step.method);
    ASSERT_EQ(sent.size(), 1u) << step.method;
    EXPECT_EQ(sent[0].httpMethod, "POST") << step.method;
    EXPECT_EQ(sent[0].hasQuery("editedrev"), step.editedrev) << step.method;
    EXPECT_EQ(sent[0].queryValue("editedrev"), "") << step.method;
    EXPECT_EQ(sent[0].queryValue("userid"), store().sUserId().value_or("")) << step.method;
    EXPECT_EQ(sent[0].body, step.body ? text(jsonBytes(*step.body)) : std::string()) << step.method;
  }
  EXPECT_EQ(recordStatus(), kUploading);
}

// The old generation's background session sends one part at a time to a
// host, over its one connection.
TEST_F(OldUploadRequestTest, TheBackgroundSessionHoldsOneConnectionPerHost) {
  corvane::test::expectOneConnectionPerHost(KMUploadRequest::init()->backgroundSession(), corvane::test::Sent::Uploads);
}

// The part goes on the old generation's background session, as a PUT whose
// Content-Length is the part's own, stored by the storage.
TEST_F(OldUploadRequestTest, APartGoesOnTheOldBackgroundSession) {
  auto session = KMUploadRequest::init()->backgroundSession();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->configuration().identifier(), "com.talvio");
  EXPECT_EQ(session->configuration().timeoutIntervalForResource(), 360);
  EXPECT_EQ(KMUploadRequest::init()->backgroundSession(), session);

  // Wherever the answer puts the part's request; with both forms the
  // "authrequests" one (the other is signed for another verb).
  using Form = TestCorvane::UploadAnswerForm;
  const Form forms[] = {Form::Single, Form::Several, Form::Both};
  for (std::size_t i = 0; i < std::size(forms); ++i) {
    SCOPED_TRACE(i);
    corvane().setUploadAnswerForm(forms[i]);
    openUpload(10);
    sendPartOne(10, [&] { return corvane().uploadPartRequests().size() == i + 1; });
    auto parts = corvane().uploadPartRequests();
    ASSERT_EQ(parts.size(), i + 1);
    EXPECT_EQ(parts[i].httpMethod, "PUT");
    EXPECT_EQ(parts[i].bodySize, 10u);
    EXPECT_EQ(parts[i].header("Content-Length"), "10");
    EXPECT_EQ(store().putDocUpload(), store().currentDocUpload());
    auto stored = corvane().uploadOf(record_->docID().value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->parts.size(), 1u);
  }
}

// 200 and 201 are answers; any other status fails the step, whatever the
// body holds.
TEST_F(OldUploadRequestTest, OnlyTwoHundredAndTwoHundredOneAreAnswers) {
  const std::pair<int, bool> statuses[] = {{200, true}, {201, true}, {204, false}, {500, false}};
  for (const auto& [status, answers] : statuses) {
    vlsp().answerJSON("/file", "ospartminsize", ns::Value(ns::Dictionary{{"size", 5242880}}), status);
    store().setIsUploadCancelled(true);  // the map stays silent
    auto sizing = KMUploadRequest::init();
    auto size = offMain([&] { return sizing->sendPartminsizeRequestWithRequest(sizing); });
    EXPECT_EQ(size.has_value(), answers) << status;
    if (size) {
      EXPECT_EQ(size->get("size").integerValue(), 5242880) << status;
    }
  }
}

// A part the storage refuses by its status alone is sent again after a
// growing wait without a word; the last refusal fails the record with
// the upload's failure text. The first end event after a launch is dropped.
TEST_F(OldUploadRequestTest, PartEventsAfterALaunchAndARefusal) {
  openUpload(10);
  corvane().failUploadPart(0, 500);
  store().setIsFirstEnterAPP(true);
  sendPartOne(10, [&] { return !store().isFirstEnterAPP(); });
  EXPECT_EQ(recordStatus(), kUploading);
  EXPECT_TRUE(performer().recorded().empty());

  std::string key;
  onContext([&] { key = UploadParts::recordKeyOf(*record_); });
  for (int refusal = 1; refusal < UploadParts::kJoinAttempts; ++refusal) {
    sendPartOne(10, [&] { return StepRetries::failures(key, StepRetries::kStoragePart) == refusal; });
    EXPECT_EQ(recordStatus(), kUploading);
    EXPECT_TRUE(performer().recorded().empty());
  }
  sendPartOne(10, [&] { return recordStatus() == statusValue(DocUploadStatus::Failed); });
  const std::string shown = store().getLocalizableStringForKey_withTable("上传失败");
  auto calls = performer().recorded();
  EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                         [&](const std::string& call) { return call.find(shown) != std::string::npos; }),
            calls.end());
}

}  // namespace

namespace {

// Every progress event of the part the upload waits for adds its bytes to
// the upload in flight; the upload list hears of every fifth. A part it no
// longer waits for, or a record no longer uploading, counts for nothing.
TEST_F(OldUploadRequestTest, EveryFifthProgressEventReachesTheList) {
  store().setPutDocUpload(record_);
  store().setUploadedLength(0);
  auto session = ns::URLSession::sharedSession();
  auto unsent = [&] {
    return session->uploadTaskWithRequest_fromData(
        ns::URLRequest::requestWithURL(*ns::URL::URLWithString("http://127.0.0.1:9/part")), ns::Data{'a'});
  };
  auto part = unsent();
  auto stale = unsent();
  store().setCheckUploadTask(part);
  auto list = TransferViewController::sharedManager()->uploadController();
  list->uploadProgressUpdated_totalUploaded_totalExpected(0, 0, 0, corvane::test::aRunGoingOn());
  auto events = KMUploadRequest::init();
  std::vector<std::int64_t> shown;
  for (int event = 1; event <= 6; ++event) {
    events->URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(nullptr, part, 1, event, 10);
    EXPECT_EQ(store().uploadedLength(), event);
    shown.push_back(list->uploadProgress().uploaded);
  }
  EXPECT_EQ(shown, (std::vector<std::int64_t>{0, 0, 0, 0, 5, 5}));
  EXPECT_EQ(list->uploadProgress().expected, 10);
  EXPECT_FLOAT_EQ(list->uploadProgress().progress, 0.5f);
  EXPECT_EQ(store().uploadRefreshCount(), 1u);
  // Bytes beyond the record's size are not counted.
  events->URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(nullptr, part, 5, 11, 10);
  EXPECT_EQ(store().uploadedLength(), 6);

  struct Case {
    const char* name;
    ns::URLSessionTaskPtr task;
    std::int64_t status;
  } stopped[] = {
      {"a part no longer waited for", stale, kUploading},
      {"no part", nullptr, kUploading},
      {"a paused record", part, statusValue(DocUploadStatus::Paused)},
      {"a record waiting for a network", part, statusValue(DocUploadStatus::WaitingForNetwork)},
  };
  for (const Case& c : stopped) {
    SCOPED_TRACE(c.name);
    record_->setStatus(c.status);
    for (int event = 0; event < 10; ++event)
      events->URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(nullptr, c.task, 1, 7, 10);
    EXPECT_EQ(store().uploadedLength(), 6);
    EXPECT_EQ(list->uploadProgress().uploaded, 5);
  }
  record_->setStatus(kUploading);
  store().setCheckUploadTask(nullptr);
}

}  // namespace

namespace {

// A part that is no longer the one the upload waits for (a newer start took
// over) and then fails leaves the upload in flight alone: no message, no
// status, no next-upload call a second later.
TEST_F(OldUploadRequestTest, ALateFailureOfAnAbandonedPartChangesNothing) {
  openUpload(10);
  auto ask = KMUploadRequest::init();
  auto answer = offMain([&] { return ask->sendUploadpartRequest_withRequest(partBody(1), ask); });
  ASSERT_TRUE(answer);
  auto list = TransferViewController::sharedManager()->uploadController();
  ns::URLSessionTaskPtr task;
  {
    auto hold = corvane().holdUploadPart(1);
    auto part = KMUploadRequest::init();
    ASSERT_TRUE(part->sendAuthRequest_bodyData_withCacheUrl_withRequest(*answer, std::nullopt, stagingFileOf(10), part));
    task = store().checkUploadTask();
    ASSERT_TRUE(task);
    ASSERT_TRUE(hold.runMainUntilHeld());
    store().setCheckUploadTask(nullptr);
    list->setCellCanNotSelect(true);
    hold.drop();
  }
  waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
  // The end event has run once the rows take taps again.
  waitFor([&] { return !list->cellCanNotSelect(); });
  ns::Clock::advance(KMUploadRequest::kFollowUpDelay);
  ns::RunLoop::main().drain();
  EXPECT_EQ(recordStatus(), kUploading);
  EXPECT_TRUE(performer().recorded().empty());
  EXPECT_EQ(corvane().uploadStepCount(Step::PartMinSize), 0u);
}

}  // namespace

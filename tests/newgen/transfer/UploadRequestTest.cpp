// The upload steps of PXDUploadRequest against the local Corvane: the five
// file-service steps, a part on the background session, the events of that
// session, and the error map over the system's own table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <atomic>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/transfer/StepRetries.h"
#include "common/transfer/UploadErrorTable.h"
#include "common/transfer/UploadParts.h"
#include "common/transfer/UploadSteps.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/JSON.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/newgen/transfer/DownloadFixture.h"
#include "tests/support/TestCorvane.h"

namespace {

using corvane::test::TestCorvane;
using Step = TestCorvane::UploadStep;

constexpr std::int64_t kUploadingStatus = 3;

class UploadRequestTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    corvane_.addUploadResources();
    corvane::test::pointStoreAtServerSignedInAsAlice(corvane_, *store_, [](const std::string&, const std::string&) {});
    folder_ = corvane_.organisation().librariesOf(corvane_.organisation().userByAccount("alice")->id).at(0).docid;
    store_->setIsFirstEnterAPP(false);
    store_->setIsUploadCancelled(false);
    store_->setIsNetChanged(false);
    record_ = insert<DocUpload>();
    record_->setDocName("ten.bin");
    record_->setParentDocID(folder_);
    record_->setStatus(kUploadingStatus);
    record_->setFileUrl("file:///nowhere/ten.bin");
    context_->save();
    store_->setCurrentDocUpload(record_);
  }
  void TearDown() override {
    if (auto task = store_->checkUploadTask()) {
      task->cancel();
      ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    }
    store_->setCheckUploadTask(nullptr);
    store_->setCurrentDocUpload(nullptr);
    store_->setPutDocUpload(nullptr);
    store_->setIsUploadCancelled(false);
    if (!staging_.empty()) std::filesystem::remove(staging_);
    DownloadFixture::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  static ns::Data jsonBytes(const ns::Dictionary& body) {
    return *ns::JSONSerialization::dataWithJSONObject_options_error(ns::Value(body));
  }

  // Opens a multipart upload of `length` bytes through the steps.
  ns::Dictionary openUpload(std::int64_t length) {
    auto request = PXDUploadRequest::initWithBody(
        jsonBytes(UploadSteps::initMultiUploadBody(folder_, length, "ten.bin", 1578385800000000, "127.0.0.1")));
    auto answer = request->sendInitmultiuploadRequestWithRequest(request);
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
    staging_ = (std::filesystem::temp_directory_path() / ("upload-part-" + std::to_string(::getpid()))).string();
    std::ofstream out(staging_, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < bytes; ++i) out.put(static_cast<char>('a' + i % 26));
    return staging_;
  }

  void onContext(const std::function<void()>& block) { context_->performBlockAndWait(block); }

  // A blocking step as the driver sends it from the part loop: on the
  // upload queue, while the main queue runs.
  template <class Step>
  auto offMain(Step step) {
    std::optional<decltype(step())> result;
    std::atomic<bool> done{false};
    store_->uploadRequestQueue()->addOperationWithBlock([&] {
      result = step();
      done = true;
    });
    ns::RunLoop::main().runUntil([&] { return done.load(); });
    return *result;
  }

  std::int64_t recordStatus() {
    std::int64_t status = 0;
    onContext([&] { status = record_->status().value_or(-100); });
    return status;
  }

  // Sends part 1 from a staging file and waits for its completion event.
  // handled: what the part's end event leaves once it has run. The task is
  // completed a moment before its event is queued, so an empty queue alone
  // does not say that the event ran.
  void sendPartOne(std::size_t bytes, const std::function<bool()>& handled) {
    auto step = PXDUploadRequest::init();
    auto answer = step->sendUploadpartRequest_withRequest(partBody(1), step);
    ASSERT_TRUE(answer);
    const std::string file = stagingFileOf(bytes);
    ASSERT_TRUE(step->sendAuthRequest_bodyData_withCacheUrl_withRequest(*answer, std::nullopt, file, step));
    auto task = store_->checkUploadTask();
    ASSERT_TRUE(task);
    EXPECT_EQ(step->taskPartUploadPut(), task);
    ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    // The events run on the session's queue; record changes may need the main queue.
    ns::RunLoop::main().runUntil(handled);
    ns::RunLoop::main().runUntil([&] { return store_->uploadRequestQueue()->operationCount() == 0; });
    ns::RunLoop::main().drain();
  }

  TestCorvane corvane_;
  std::string folder_;
  std::shared_ptr<DocUpload> record_;
  std::string staging_;
};

TEST_F(UploadRequestTest, StepsOverTheServer) {
  corvane_.setUploadPartSize(5 * 1024 * 1024);
  auto sizing = PXDUploadRequest::init();
  auto size = sizing->sendPartminsizeRequestWithRequest(sizing);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->get("size").integerValue(), 5 * 1024 * 1024);

  auto opened = openUpload(10);
  EXPECT_FALSE(opened.get("uploadid").stringValue().empty());

  auto part = PXDUploadRequest::init();
  auto answer = part->sendUploadpartRequest_withRequest(partBody(1), part);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(UploadSteps::partStorageRequest(*answer, 10));

  // "editedrev" goes, empty, with the opening and the end only.
  for (const auto& [method, carries] : std::vector<std::pair<std::string, bool>>{
           {"ospartminsize", false}, {"osinitmultiupload", true}, {"osuploadpart", false}}) {
    auto sent = corvane_.vlsp().requestsFor("/file", method);
    ASSERT_EQ(sent.size(), 1u) << method;
    EXPECT_EQ(sent[0].httpMethod, "POST");
    auto pair = std::find_if(sent[0].query.begin(), sent[0].query.end(),
                             [](const auto& q) { return q.first == "editedrev"; });
    EXPECT_EQ(pair != sent[0].query.end(), carries) << method;
    if (carries) {
      EXPECT_EQ(pair->second, "");
    }
  }
  EXPECT_TRUE(corvane_.vlsp().requestsFor("/file", "ospartminsize")[0].body.empty());
  EXPECT_EQ(recordStatus(), kUploadingStatus);
}

TEST_F(UploadRequestTest, PartFromItsStagingFileThenCompletionAndEnd) {
  openUpload(10);
  store_->setPutDocUpload(nullptr);
  sendPartOne(10, [&] { return corvane_.uploadPartRequests().size() == 1; });
  auto parts = corvane_.uploadPartRequests();
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].httpMethod, "PUT");
  EXPECT_EQ(parts[0].bodySize, 10u);
  EXPECT_EQ(store_->putDocUpload(), store_->currentDocUpload());
}

TEST_F(UploadRequestTest, StepFailureGoesThroughTheMapAndGivesNothing) {
  corvane_.failUploadStep(Step::InitMultiUpload, {403001, "quota", {}, 1});
  auto request = PXDUploadRequest::initWithBody(
      jsonBytes(UploadSteps::initMultiUploadBody(folder_, 10, "ten.bin", 1578385800000000, "127.0.0.1")));
  EXPECT_FALSE(offMain([&] { return request->sendInitmultiuploadRequestWithRequest(request); }));
  EXPECT_EQ(recordStatus(), -1);

  openUpload(10);
  corvane_.failUploadStep(Step::CompleteUpload, {404006, "gone", {}, 1});
  auto completing = PXDUploadRequest::init();
  ns::Dictionary info;
  UploadSteps::recordPart(info, 1, "e", 10);
  auto body = UploadSteps::completeUploadBody(record_->docID().value_or(""), record_->rev().value_or(""),
                                              record_->uploadid().value_or(""), UploadSteps::partinfo(info),
                                              "127.0.0.1", false);
  EXPECT_TRUE(offMain([&] { return completing->sendPartCompleteRequest_withRequest(body, completing); }).empty());
  EXPECT_EQ(recordStatus(), -1);
}

// A part the storage refuses by its status alone is sent again after a
// growing wait without a word; the last refusal fails the record with the
// upload's failure text, never a failed connection's.
TEST_F(UploadRequestTest, RefusalByStatusIsTriedAgainThenFailsTheRecord) {
  openUpload(10);
  corvane_.failUploadPart(1, 403);
  const std::string key = UploadParts::recordKeyOf(*record_);
  for (int refusal = 1; refusal < UploadParts::kJoinAttempts; ++refusal) {
    sendPartOne(10, [&] { return StepRetries::failures(key, StepRetries::kStoragePart) == refusal; });
    EXPECT_EQ(recordStatus(), kUploadingStatus);
    EXPECT_TRUE(performer_->calls.empty());
  }
  sendPartOne(10, [&] { return recordStatus() == -1; });
  EXPECT_EQ(recordStatus(), -1);
  const std::string shown = store_->getLocalizableStringForKey_withTable("上传失败");
  EXPECT_NE(std::find_if(performer_->calls.begin(), performer_->calls.end(),
                         [&](const std::string& call) {
                           return call.rfind("notice:", 0) == 0 && call.find(shown) != std::string::npos;
                         }),
            performer_->calls.end());
}

TEST_F(UploadRequestTest, FirstPartEventAfterALaunchIsDropped) {
  openUpload(10);
  corvane_.failUploadPart(0, 500);
  store_->setIsFirstEnterAPP(true);
  sendPartOne(10, [&] { return !store_->isFirstEnterAPP(); });
  EXPECT_FALSE(store_->isFirstEnterAPP());
  EXPECT_EQ(recordStatus(), kUploadingStatus);
  EXPECT_TRUE(performer_->calls.empty());
  // The second event is handled: a refusal, counted.
  const std::string key = UploadParts::recordKeyOf(*record_);
  sendPartOne(10, [&] { return StepRetries::failures(key, StepRetries::kStoragePart) == 1; });
  EXPECT_EQ(recordStatus(), kUploadingStatus);
}

TEST_F(UploadRequestTest, CancelledFlagSwallowsOneFailure) {
  store_->setIsUploadCancelled(true);
  auto request = PXDUploadRequest::init();
  request->checkDataException_withResponse_withError(jsonBytes({{"errcode", 403001}, {"errmsg", "x"}}), nullptr,
                                                     nullptr);
  EXPECT_FALSE(store_->isUploadCancelled());
  EXPECT_EQ(recordStatus(), kUploadingStatus);
  EXPECT_TRUE(performer_->calls.empty());
}

// Every code of the upload map, with 403175 for the codes without a row of
// their own: the record's state is the one the system's table names.
class UploadErrorCodeTest : public UploadRequestTest, public testing::WithParamInterface<std::int64_t> {};

TEST_P(UploadErrorCodeTest, RecordStateFollowsTheTable) {
  const std::int64_t code = GetParam();
  const ErrcodeRow* row = UploadErrors::table()->rowForCode(code, false, false);
  const std::vector<std::string> followUps = row ? row->followUps : UploadErrors::table()->otherCodes.followUps;
  std::int64_t expected = UploadErrors::statusOfFollowUps(followUps).value_or(kUploadingStatus);
  // "Complete already" finishes only a record whose file the server shows;
  // this one names none.
  if (std::find(followUps.begin(), followUps.end(), UploadErrors::kFinishRecord) != followUps.end()) expected = -1;
  auto request = PXDUploadRequest::init();
  request->checkDataException_withResponse_withError(jsonBytes({{"errcode", code}, {"errmsg", "server text"}}),
                                                     nullptr, nullptr);
  EXPECT_EQ(recordStatus(), expected) << code;
  if (std::find(followUps.begin(), followUps.end(), UploadErrors::kPauseClearingParts) != followUps.end()) {
    onContext([&] {
      EXPECT_FALSE(record_->uploadid());
      EXPECT_FALSE(record_->currentPartIndex());
    });
  }
}

std::vector<std::int64_t> uploadCodesUnderTest() {
  std::vector<std::int64_t> codes = UploadErrors::mappedCodes();
  codes.push_back(403175);
  return codes;
}

INSTANTIATE_TEST_SUITE_P(Codes, UploadErrorCodeTest, testing::ValuesIn(uploadCodesUnderTest()));

}  // namespace

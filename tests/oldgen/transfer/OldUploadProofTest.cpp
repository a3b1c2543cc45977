// The old upload against the old local Corvane when the storage's answer is
// no proof (a part or a step answered by a portal's page, a join the storage
// did not make, however answered), and a kill at each step of an upload's
// start: what the upload
// list shows, what the record keeps and what the server ends up holding.
#include <filesystem>
#include <optional>

#include "common/transfer/UploadParts.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMFileObjectUploader.h"
#include "oldgen/transfer/KMUploadRequest.h"
#include "platform/foundation/URLSession.h"
#include "tests/oldgen/transfer/OldUploadListFixture.h"
#include "tests/support/StepFaultRows.h"
#include "tests/support/UploadFaultRows.h"

namespace olduploadlisttest {
namespace {

using corvane::test::TestCorvane;
using Step = TestCorvane::UploadStep;

constexpr std::int64_t kPart = 4194304;

class OldUploadProofTest : public OldUploadListFixture {
 protected:
  void SetUp() override {
    OldUploadListFixture::SetUp();
    KMUploadRequest::init()->backgroundSession();
  }
  void TearDown() override {
    if (auto task = store().checkUploadTask()) task->cancel();
    OldUploadListFixture::TearDown();
  }

  void start(const std::shared_ptr<DocUpload>& u) {
    auto uploader = KMFileObjectUploader::init();
    uploader->setUploadProgressDelegate(list_);
    TransferViewController::sharedManager()->upQueue()->async([uploader, u] { uploader->startUploadWithDocUpload(u); });
  }
  void waitForStatus(const std::shared_ptr<DocUpload>& u, S status) {
    waitFor([&] { return statusOf(u) == statusValue(status); });
    drainUploadQueue();
  }
  std::string sourceOf(const std::string& name) { return home_.file("Documents/" + name); }

  // The status text of the record's running row; nothing when the list
  // shows it among the finished rows, "" when it shows no row of it.
  std::optional<std::string> rowText(const std::string& name) {
    refreshForced();
    for (std::int64_t row = 0; row < list_->tableView()->numberOfRowsInSection(1); ++row)
      if (auto cell = cellAt(1, row); cell && cell->mainTextLabel()->text() == name) return std::nullopt;
    for (std::int64_t row = 0; row < list_->tableView()->numberOfRowsInSection(0); ++row)
      if (auto cell = cellAt(0, row); cell && cell->mainTextLabel()->text() == name) return cell->subTextLable()->text();
    return std::string();
  }
  std::string text(const char* key) { return store().getLocalizableStringForKey_withTable(key); }

  std::size_t uploadsNamed(const std::string& name) {
    std::size_t n = 0;
    for (const auto& upload : corvane().uploads()) n += upload.name == name;
    return n;
  }
};

// An answer that is no proof of what the step asked: a file-service step or
// a part answered by a portal's page. The row stays uploading without a
// word, keeps its upload and asks again after a wait; it then sends what is
// missing and ends among the finished rows.
TEST_F(OldUploadProofTest, AnAnswerThatIsNoProofIsAskedAgainAfterAWaitAndTheRowFinishes) {
  using Phase = TestCorvane::UploadPhase;
  using Fault = TestCorvane::UploadStorageFault;
  struct Row {
    const char* name;
    std::optional<Fault> fault;  // of the storage; none: the step answers a page
    Step step;                   // of a step's page
    std::size_t opens;           // "osinitmultiupload" asked, in all
  };
  const Row rows[] = {
      {"page-open.bin", std::nullopt, Step::InitMultiUpload, 2},
      {"page-ask.bin", std::nullopt, Step::UploadPart, 1},
      {"page-part.bin", Fault::PartPage, Step::UploadPart, 1},
      {"page-complete.bin", std::nullopt, Step::CompleteUpload, 1},
      {"page-end.bin", std::nullopt, Step::EndUpload, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::vector<std::string> noticesBefore = performer().recorded();
    auto u = record(r.name, S::Waiting, 10, kPart + 10);
    const std::size_t opens = corvane().uploadStepCount(Step::InitMultiUpload);
    const std::size_t ends = corvane().uploadStepCount(Step::EndUpload);
    if (r.fault) {
      corvane().faultUploadStorage(*r.fault);
    } else {
      corvane().answerUploadStepUnusably(r.step, {TestCorvane::UnusableAnswer::HtmlPage, 1, 0});
    }
    start(u);
    ASSERT_TRUE(corvane::test::advanceIdleUntil([&] { return statusOf(u) == statusValue(S::Finished); },
                                                corvane::test::restWithin()));
    drainUploadQueue();
    corvane().storage().clearFaults();
    EXPECT_EQ(performer().recorded(), noticesBefore);
    EXPECT_FALSE(context_->hasChanges());
    EXPECT_EQ(rowText(r.name), std::nullopt) << "among the finished rows";
    EXPECT_EQ(corvane().uploadStepCount(Step::InitMultiUpload) - opens, r.opens);
    EXPECT_EQ(corvane().uploadStepCount(Step::EndUpload) - ends, r.step == Step::EndUpload && !r.fault ? 2u : 1u);
    EXPECT_EQ(uploadsNamed(r.name), 1u);
    EXPECT_EQ(corvane().uploadOf(u->docID().value_or(""))->phase, Phase::Ended);
    EXPECT_TRUE(corvane().matchesUploadedContent(u->docID().value_or(""), sourceOf(r.name)));
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
}

// A join the storage did not make, however answered, sends no end (this
// server would take that end as the upload's and report it complete with
// 403014): the row stays uploading and joins again, the wait doubling, and a
// join made on a later try ends it among the finished rows without a word.
// Once every try was refused the row shows its failure with the upload's
// failure notice (the failed connection's for a dropped one), keeps its upload, and a start by hand only joins.
TEST_F(OldUploadProofTest, AJoinTheStorageDidNotMakeIsTriedAgainThenTheRowFailsWithoutAnEnd) {
  const std::string joins = TestCorvane::uploadCompletionPattern();
  const double givenUpWithin = UploadParts::joinRetryDelay(1) + UploadParts::joinRetryDelay(2) + 1;
  for (const auto& r : corvane::test::kJoinNotMadeRows) {
    const std::string name = std::string(r.stem) + ".bin";
    SCOPED_TRACE(name);
    const std::vector<std::string> noticesBefore = performer().recorded();
    auto u = record(name, S::Waiting, 10, kPart + 10);
    const std::size_t ends = corvane().uploadStepCount(Step::EndUpload);
    const std::size_t joinsBefore = corvane().storage().requestsFor(joins).size();
    // An end of a row that keeps failing would be told it is complete.
    if (r.lasting) corvane().failUploadStep(Step::EndUpload, {403014, "the file is complete already", {}, 1});
    corvane().faultUploadStorage(r.fault);
    start(u);
    waitFor([&] { return corvane().storage().requestsFor(joins).size() > joinsBefore; });
    ASSERT_TRUE(corvane::test::advanceWorkUntil(
        [&] { return statusOf(u) == statusValue(S::Failed) || statusOf(u) == statusValue(S::Finished); },
        givenUpWithin));
    drainUploadQueue();
    corvane().storage().clearFaults();
    corvane().clearUploadFailures();
    EXPECT_EQ(corvane().storage().requestsFor(joins).size() - joinsBefore,
              static_cast<std::size_t>(r.lasting ? UploadParts::kJoinAttempts : 2));
    if (!r.lasting) {
      EXPECT_EQ(performer().recorded(), noticesBefore);
      EXPECT_EQ(rowText(name), std::nullopt) << "among the finished rows";
    } else {
      std::vector<std::string> expected = noticesBefore;
      // The storage answered, unless the connection went: never a failed
      // connection's text for an answer.
      const bool answered = r.fault != TestCorvane::UploadStorageFault::JoinDropped;
      expected.push_back("notice:" + text(answered ? "上传失败" : "无法连接服务器") + "|哭脸");
      EXPECT_EQ(performer().recorded(), expected);
      EXPECT_EQ(rowText(name), text("上传失败"));
      EXPECT_FALSE(context_->hasChanges());
      EXPECT_EQ(corvane().uploadStepCount(Step::EndUpload), ends) << "no end before the storage joined";
      const auto open = corvane().uploadOf(u->docID().value_or(""));
      ASSERT_TRUE(open);
      EXPECT_EQ(open->phase, TestCorvane::UploadPhase::Open);
      EXPECT_EQ(u->uploadid(), open->uploadid);
      ns::Clock::advance(KMUploadRequest::kFollowUpDelay + 0.5);
      drainUploadQueue();
      EXPECT_EQ(statusOf(u), statusValue(S::Failed));

      const std::size_t partsSent = corvane().uploadPartRequests().size();
      start(u);
      waitForStatus(u, S::Finished);
      EXPECT_EQ(corvane().uploadPartRequests().size(), partsSent) << "no part again";
      EXPECT_EQ(rowText(name), std::nullopt);
    }
    EXPECT_EQ(uploadsNamed(name), 1u);
    EXPECT_EQ(corvane().uploadOf(u->docID().value_or(""))->phase, TestCorvane::UploadPhase::Ended);
    EXPECT_TRUE(corvane().matchesUploadedContent(u->docID().value_or(""), sourceOf(name)));
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
}

// A kill at any step of an upload's start: from the moment the server
// opened the upload its id is in the store, so the relaunch resumes that
// one upload and opens no second one.
TEST_F(OldUploadProofTest, AKillAtEachStepOfTheStartResumesTheOneUpload) {
  using At = TestCorvane::UploadStartStep;
  for (const auto& r : corvane::test::kKillAtStartRows) {
    SCOPED_TRACE(r.name);
    auto u = record(r.name, S::Waiting, 10, kPart + 10);
    const std::size_t opens = corvane().uploadStepCount(Step::InitMultiUpload);
    {
      auto held = corvane().holdUploadStartAt(r.at);
      start(u);
      ASSERT_TRUE(held.runMainUntilHeld());
      // The kill: nothing of the ended process acts any more, its session
      // and memory go, and what the store had not saved is lost.
      store().setIsUploadCancelled(true);
      store().setUploadBackgroundSession(nullptr);
      ns::URLSession::simulateRelaunchForTesting();
      context_->rollback();
      held.drop();
    }
    drainUploadQueue();
    context_->rollback();
    if (r.at == At::FirstAsk || r.at == At::FirstPart) {
      const auto open = corvane().uploadOf(u->docID().value_or(""));
      ASSERT_TRUE(open);
      EXPECT_EQ(u->uploadid(), open->uploadid);
    }
    // The launch: the upload left uploading is paused.
    resetUploadState();
    store().setCheckUploadTask(nullptr);
    store().setIsFirstEnterAPP(true);
    KMUploadRequest::init()->backgroundSession();
    KMData::pauseUpload_Preview();
    drainUploadQueue();

    start(u);
    waitForStatus(u, S::Finished);
    EXPECT_EQ(corvane().uploadStepCount(Step::InitMultiUpload) - opens, r.at == At::Open ? 2u : 1u);
    EXPECT_EQ(uploadsNamed(r.name), 1u) << "no second upload opened on the server";
    EXPECT_TRUE(corvane().matchesUploadedContent(u->docID().value_or(""), sourceOf(r.name)));
    EXPECT_EQ(rowText(r.name), std::nullopt);
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
}

// A kill at each moment of an upload's parts and its join, then the
// relaunch: the part the session brings back is the part's one transfer,
// and a part the storage acknowledged is not sent again.
TEST_F(OldUploadProofTest, AKillAtEachMomentOfThePartsSendsEachUnacknowledgedPartOnce) {
  for (const auto& r : corvane::test::kKillMomentRows) {
    SCOPED_TRACE(r.name);
    auto u = record(r.name, S::Waiting, 10, 3 * kPart - 5);
    corvane::test::RelaunchHands hands{
        *context_,
        [&] { start(u); },
        [&] {
          store().setIsUploadCancelled(true);
          store().setUploadBackgroundSession(nullptr);
        },
        [&] {
          resetUploadState();
          store().setCheckUploadTask(nullptr);
          store().setIsFirstEnterAPP(true);
          auto session = KMUploadRequest::init()->backgroundSession();
          KMData::pauseUpload_Preview();
          drainUploadQueue();
          return session;
        },
        [&] { drainUploadQueue(); },
        [&] { return statusOf(u) == statusValue(S::Finished); },
        [&] { return u->currentPartIndex(); },
        [&] { return u->uploadid().value_or("?"); },
        [&] { return u->docID().value_or(""); },
        [&] { return store().checkUploadTask(); },
        true,
        // The old launch makes no upload session.
        [&] {
          resetUploadState();
          store().setCheckUploadTask(nullptr);
          store().setIsFirstEnterAPP(true);
          KMData::pauseUpload_Preview();
          drainUploadQueue();
        }};
    corvane::test::killAndRelaunch(corvane(), hands, r, sourceOf(r.name));
    EXPECT_EQ(statusOf(u), statusValue(S::Finished));
    EXPECT_EQ(uploadsNamed(r.name), 1u);
    EXPECT_EQ(rowText(r.name), std::nullopt);
    ns::Clock::advance(1);
    drainUploadQueue();
    resetUploadState();
  }
}

}  // namespace
}  // namespace olduploadlisttest

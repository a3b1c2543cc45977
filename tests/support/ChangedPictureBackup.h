// A picture or a video of the camera roll changed in the library in the
// middle of its album backup, each way of UploadFaultRows' picture table at
// each moment, on either generation's engine and header (its hands): what
// went of the earlier version is never ended, the new version goes whole on
// a new upload (a removed one fails as gone), the next picture follows, and
// the header ends saying the backup is done.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/transfer/UploadParts.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Automation.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/UploadFaultRows.h"

namespace corvane::test {

struct ChangedPictureHands {
  // An item of the camera roll of that size, created at that second, whose
  // bytes no other seed repeats: how the library names it.
  std::function<std::string(ph::AssetMediaType type, const std::string& name, std::size_t size, double createdAt)> seed;
  // The library's own file of the item, which the person changes.
  std::function<std::string(const std::string& id)> fileOf;
  // Only what is seeded from there on is newer than the marks.
  std::function<void(double date)> markScannedAt;
  // The camera roll scanned, as a launch or the backup's switch does.
  std::function<void()> scan;
  // The item's record: its status (-100 without one), upload id, document
  // id and name.
  struct Record {
    std::int64_t status = -100;
    std::string uploadid, docid, name;
  };
  std::function<Record(const std::string& id)> recordOf;
  std::function<bool()> roadInFlight;
  // What the engine's queue holds has run.
  std::function<void()> settleEngine;
  // What was told, "text|face" each.
  std::function<std::vector<std::string>()> notices;
  // The upload list's header: its title, its status line, whether its ring
  // shows.
  std::function<std::string()> headerTitle, headerStatus;
  std::function<bool()> ringShown;
};

// Everything the backup does within a minute of the virtual clock, until
// `done` holds: whether it held.
inline bool runBackupUntil(const ChangedPictureHands& hands, const std::function<bool()>& done) {
  for (int second = 0; second < 60; ++second) {
    ui::Automation::settleTransfers();
    hands.settleEngine();
    if (done()) return true;
    ns::Clock::advance(1);
  }
  return false;
}

// Nothing left and nothing sending: the header says done, with the time it
// was done, and no ring.
inline void expectHeaderSaysDone(const ChangedPictureHands& hands) {
  ui::Automation::settle();
  EXPECT_EQ(hands.headerTitle(), "自动备份完成");
  EXPECT_TRUE(std::regex_match(hands.headerStatus(), std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2})")))
      << hands.headerStatus();
  EXPECT_FALSE(hands.ringShown());
  EXPECT_FALSE(hands.roadInFlight());
}

inline std::size_t endedFilesNamed(const TestCorvane& corvane, const std::string& name) {
  std::size_t n = 0;
  for (const auto& upload : corvane.uploads()) n += upload.name == name && upload.phase == TestCorvane::UploadPhase::Ended;
  return n;
}

// One picture changed by `change` (given its library file, at the moment
// `changeAt` makes): what went of the earlier version is never ended (but
// for `partsCutShort` parts, cut short at the change), the new version goes
// whole on a new upload (a removed one fails as gone), the next picture
// follows, nothing is told and the header says done, all within a minute
// of the virtual clock.
using ChangeIt = std::function<::testing::AssertionResult(const std::function<void()>& change)>;
inline void backUpOneChangedPicture(TestCorvane& corvane, const ChangedPictureHands& hands, double& date,
                                    ph::AssetMediaType type, const std::string& stem, bool removes,
                                    const std::function<ChangeIt(const std::string& file, const std::string& id)>& changeAt,
                                    const std::function<void(const std::string& file)>& change,
                                    std::size_t partsCutShort = 0) {
  constexpr auto kSucceeded = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Succeeded);
  constexpr auto kFailed = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Failed);
  auto status = [&](const std::string& id) { return hands.recordOf(id).status; };
  const std::string extension = type == ph::AssetMediaType::Image ? ".JPG" : ".MOV";
  hands.markScannedAt(date);
  const std::string changed = hands.seed(type, stem + extension, 10000000, date + 10);
  const std::string next = hands.seed(type, "NEXT-" + stem + extension, 3000, date + 20);
  date += 1000;
  const std::string file = hands.fileOf(changed);
  ASSERT_FALSE(file.empty());
  const std::size_t noticesBefore = hands.notices().size();

  ChangedPictureHands::Record earlier;
  std::size_t partsBefore = 0;
  ASSERT_TRUE(changeAt(file, changed)([&] {
    earlier = hands.recordOf(changed);
    partsBefore = corvane.uploadPartRequests().size();
    if (!removes) return change(file);
    ASSERT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) { r.deleteAssets({changed}); }, nullptr));
  }));
  ASSERT_TRUE(runBackupUntil(hands, [&] {
    return (status(changed) == kSucceeded || status(changed) == kFailed) && status(next) == kSucceeded &&
           !hands.roadInFlight();
  })) << "the backup came to no end: " << status(changed) << " " << status(next);

  // What went of the earlier version stays a file that never was.
  if (!earlier.uploadid.empty()) {
    EXPECT_LE(partRequestsInto(corvane, earlier.uploadid, partsBefore), partsCutShort) << "no part after the change";
    const auto upload = corvane.uploadOf(earlier.docid);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->phase, TestCorvane::UploadPhase::Open);
  }
  const auto now = hands.recordOf(changed);
  if (removes) {
    EXPECT_EQ(now.status, kFailed) << "gone";
    EXPECT_EQ(endedFilesNamed(corvane, now.name), 0u);
  } else {
    EXPECT_EQ(now.status, kSucceeded);
    EXPECT_NE(now.uploadid, earlier.uploadid) << "a new upload";
    EXPECT_TRUE(corvane.matchesUploadedContent(now.docid, file)) << "the new version, whole";
    EXPECT_EQ(endedFilesNamed(corvane, now.name), 1u);
  }
  EXPECT_EQ(hands.notices().size(), noticesBefore) << "nothing to tell";
  EXPECT_EQ(endedFilesNamed(corvane, hands.recordOf(next).name), 1u);
  expectHeaderSaysDone(hands);
}

// Each way of the picture table at each moment, pictures and videos; then
// a video cut short while part 2 is read from its file, at each place of
// the short-read table: the part ends at once (never at the storage's
// time-out) and the shorter version goes whole.
inline void backUpChangedPictures(TestCorvane& corvane, const ChangedPictureHands& hands, double date,
                                  std::int64_t partSize) {
  for (const ph::AssetMediaType type : {ph::AssetMediaType::Image, ph::AssetMediaType::Video}) {
    const bool picture = type == ph::AssetMediaType::Image;
    for (const ChangeMoment at : kChangeMoments) {
      for (const auto& row : pictureChangeRows()) {
        const std::string stem = std::string(picture ? "IMG" : "MOV") + "-" + nameOf(at) + "-" + row.name;
        SCOPED_TRACE(stem);
        backUpOneChangedPicture(
            corvane, hands, date, type, stem, row.removes(),
            [&](const std::string&, const std::string&) -> ChangeIt {
              return [&](const std::function<void()>& change) {
                return changeSourceAt(corvane, at, hands.scan, change);
              };
            },
            [&](const std::string& file) { row.change(file, partSize + 100); });
      }
    }
  }
  for (const auto& cutAt : kShortReadRows) {
    const std::string stem = std::string("MOV-cut-short-") + cutAt.name;
    SCOPED_TRACE(stem);
    backUpOneChangedPicture(
        corvane, hands, date, ph::AssetMediaType::Video, stem, false,
        [&](const std::string& file, const std::string& id) -> ChangeIt {
          return [&, file, id](const std::function<void()>& change) -> ::testing::AssertionResult {
            SourceCutShortWhileRead cut(corvane, hands.scan, [file] { return file; }, partSize + cutAt.partLeft);
            if (!cut.started) return cut.started;
            // The record as part 2 is about to be read: the part cut short
            // is the one that may have reached the storage.
            change();
            const std::string earlier = hands.recordOf(id).uploadid;
            const double before = ns::Clock::now();
            ns::RunLoop::main().runUntil([&] { return cut.cut() && hands.recordOf(id).uploadid != earlier; });
            if (ns::Clock::now() - before >= 1.0)
              return ::testing::AssertionFailure() << "the part cut short waited " << ns::Clock::now() - before << " s";
            return ::testing::AssertionSuccess();
          };
        },
        [](const std::string&) {}, 1);
  }
}

// Changed again at each take, once its first part is at the storage: taken
// a few times, each time on a new upload that is never ended, then given up
// in the backup's words (`givenUp`); nothing more is sent, and the header
// says done.
inline void giveUpAPictureThatChangesAtEveryTake(TestCorvane& corvane, const ChangedPictureHands& hands, double date,
                                                 std::int64_t partSize, const std::string& givenUp) {
  constexpr auto kFailed = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Failed);
  hands.markScannedAt(date);
  const std::string changing = hands.seed(ph::AssetMediaType::Video, "CHANGING.MOV", 10000000, date + 10);
  const std::string file = hands.fileOf(changing);
  const auto rows = sourceChangeRows();
  const std::size_t opened = corvane.uploadStepCount(TestCorvane::UploadStep::InitMultiUpload);
  const std::size_t noticesBefore = hands.notices().size();
  // The take's part 1 held, the clock moving on meanwhile; false once the
  // picture failed instead.
  auto nextTake = [&](const TestServer::Hold& held) {
    for (int second = 0; second < 60; ++second) {
      if (held.runMainUntilHeld(1, std::chrono::milliseconds(100))) return true;
      hands.settleEngine();
      if (hands.recordOf(changing).status == kFailed) return false;
      ns::Clock::advance(1);
    }
    return false;
  };
  std::size_t takes = 0;
  auto held = corvane.holdUploadPart(1);
  hands.scan();
  while (takes < 10 && nextTake(held)) {
    rows.at(takes % rows.size()).change(file, partSize + 100);
    ++takes;
    auto again = corvane.holdUploadPart(1);
    held.release();
    held = std::move(again);
  }
  held.release();
  ASSERT_TRUE(runBackupUntil(hands, [&] { return hands.recordOf(changing).status == kFailed && !hands.roadInFlight(); }));
  EXPECT_EQ(takes, static_cast<std::size_t>(UploadParts::kJoinAttempts)) << "a few takes, not more";
  EXPECT_EQ(corvane.uploadStepCount(TestCorvane::UploadStep::InitMultiUpload) - opened, takes);
  EXPECT_EQ(endedFilesNamed(corvane, hands.recordOf(changing).name), 0u);
  const auto told = hands.notices();
  EXPECT_EQ(std::vector<std::string>(told.begin() + static_cast<std::ptrdiff_t>(noticesBefore), told.end()),
            std::vector<std::string>{givenUp});
  const std::size_t sent = corvane.uploadPartRequests().size();
  runAllWorkWithin(60);
  EXPECT_EQ(corvane.uploadPartRequests().size(), sent) << "nothing more goes";
  expectHeaderSaysDone(hands);
}

}  // namespace corvane::test

// The shared rules of the upload in flight: the stall check after the
// application became active, the same-name notice, the upload date a
// storage completion carries, the files a finished upload leaves behind and
// how its folder hears of it.
#include <gtest/gtest.h>

#include <fstream>

#include "common/model/FolderStructEntities.h"
#include "common/transfer/UploadControl.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "tests/support/TempDir.h"

namespace {

TEST(UploadControlTest, TheStorageRequestsFourthElementGivesTheUploadDate) {
  struct Row {
    const char* label;
    ns::Value authrequest;
    std::optional<double> since1970;
  };
  // Only the date line, at index 3, varies between the rows built with this; the three elements
  // before it are filler that must not affect the result.
  const auto request = [](std::string dateLine) {
    return ns::Value(ns::Array{ns::Value(std::string("post")), ns::Value(std::string("https://127.0.0.1/b/o")),
                               ns::Value(std::string("Content-Type: application/xml")), ns::Value(dateLine)});
  };
  // The zone is part of the value: 16:30 at GMT+8 and 08:30 GMT are the same instant, 1578385800.
  // Input of the wrong shape gives no date instead of failing, be it an array of three, four
  // numbers, or a bare string that would be a valid date line inside an array. A month written in
  // Chinese gives none either.
  const Row rows[] = {
      {"date line", request("x-stor-date: Tue, 07 Jan 2020 08:30:00 GMT"), 1578385800.0},
      {"other zone", request("x-stor-date: Tue, 07 Jan 2020 16:30:00 GMT+8"), 1578385800.0},
      {"18 characters only", request("x-stor-date: Tue, 0"), std::nullopt},
      {"not a date", request("x-stor-date: Tue, tomorrow morning"), std::nullopt},
      {"month in Chinese", request("x-stor-date: Tue, 07 1月 2020 08:30:00 GMT"), std::nullopt},
      {"three elements", ns::Value(ns::Array{ns::Value(std::string("post")), ns::Value(std::string("u")),
                                             ns::Value(std::string("h: v"))}),
       std::nullopt},
      {"not text", ns::Value(ns::Array{ns::Value(1), ns::Value(2), ns::Value(3), ns::Value(4)}), std::nullopt},
      {"not an array", ns::Value(std::string("x-stor-date: Tue, 07 Jan 2020 08:30:00 GMT")), std::nullopt},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    auto date = UploadControl::uploadDateOfStorageRequest(r.authrequest);
    // This has to stop the row on a mismatch, because the comparison below dereferences the
    // expected value once a date was found.
    ASSERT_EQ(date.has_value(), r.since1970.has_value());
    if (date) {
      EXPECT_DOUBLE_EQ(date->timeIntervalSince1970(), *r.since1970);
    }
  }
}

// The mark holds a record's id and the bytes it had sent at that moment. A later look calls the
// upload stalled only if the same id is in flight with the very same count, so 4194305 against a
// noted 4194304 already clears it.
TEST(UploadControlTest, OnlyTheSameRecordWithNoByteSentSinceIsStalled) {
  const UploadControl::RestartMark mark{"gns://A/B/report.pdf", 4194304};
  struct Row {
    const char* label;
    std::optional<UploadControl::RestartMark> mark;
    std::optional<std::string> docIDNow;
    std::int64_t uploadedLength;
    bool stalled;
  } rows[] = {
      {"no byte since", mark, mark.docID, 4194304, true},
      {"bytes sent since", mark, mark.docID, 4194305, false},
      {"another record in flight", mark, std::string("gns://A/B/other.pdf"), 4194304, false},
      {"nothing in flight now", mark, std::nullopt, 4194304, false},
      {"nothing noted", std::nullopt, mark.docID, 4194304, false},
      {"nothing stored, nothing sent", UploadControl::RestartMark{"gns://A/B/new.pdf", 0},
       std::string("gns://A/B/new.pdf"), 0, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(UploadControl::isStalled(r.mark, r.docIDNow, r.uploadedLength), r.stalled);
  }
}

// The notice depends on the returned name differing from the one passed in, as "报告(1).pdf" does
// from "报告.pdf". An empty or missing name counts as no difference, and a photo just taken
// suppresses the notice even when the names differ.
TEST(UploadControlTest, TheSameNameNoticeNeedsAnotherNameAndNoPhotoJustTaken) {
  struct Row {
    std::optional<std::string> backName;
    bool isTakePhoto;
    bool shown;
  } rows[] = {
      {std::string("报告(1).pdf"), false, true}, {std::string("报告(1).pdf"), true, false},
      {std::string("报告.pdf"), false, false},    {std::string(""), false, false},
      {std::nullopt, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.backName.value_or("<none>") + (r.isTakePhoto ? " photo" : ""));
    EXPECT_EQ(UploadControl::shouldShowSameNameNotice("报告.pdf", r.backName, r.isTakePhoto), r.shown);
  }
}

// The result tells whether the list changed. Three calls with one repeat leave two entries, in the
// order they were added.
TEST(UploadControlTest, AFolderIsMarkedForRefreshOnce) {
  ns::Array list;
  EXPECT_TRUE(UploadControl::addFolderToRefreshList(list, "gns://A/F"));
  EXPECT_FALSE(UploadControl::addFolderToRefreshList(list, "gns://A/F"));
  EXPECT_TRUE(UploadControl::addFolderToRefreshList(list, "gns://A/G"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].string(), "gns://A/F");
  EXPECT_EQ(list[1].string(), "gns://A/G");
}

// A missing parent or document id yields Nothing, even when a fitting screen is present. With both
// known, AddRow needs a candidate that shows this same folder and keeps its rows; failing either,
// or with no candidate at all, the folder is queued for a refresh so the new file is not lost from
// view.
TEST(UploadControlTest, AFinishedUploadGetsARowOnlyFromAScreenShowingItsFolderThatKeepsItsRows) {
  using UploadControl::FolderCandidate;
  using UploadControl::FolderUpdate;
  const std::optional<std::string> folder = "gns://A/F", doc = "gns://A/F/x.txt";
  struct Row {
    const char* label;
    std::optional<std::string> parent, docID;
    std::optional<FolderCandidate> candidate;
    FolderUpdate update;
  } rows[] = {
      {"shows the folder, keeps rows", folder, doc, FolderCandidate{true, folder}, FolderUpdate::AddRow},
      {"shows the folder, refreshes", folder, doc, FolderCandidate{false, folder}, FolderUpdate::QueueRefresh},
      {"shows another folder", folder, doc, FolderCandidate{true, std::string("gns://A/G")}, FolderUpdate::QueueRefresh},
      {"no folder screen", folder, doc, std::nullopt, FolderUpdate::QueueRefresh},
      {"no parent", std::nullopt, doc, FolderCandidate{true, folder}, FolderUpdate::Nothing},
      {"no document id", folder, std::nullopt, FolderCandidate{true, folder}, FolderUpdate::Nothing},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(UploadControl::folderUpdateFor(r.parent, r.docID, r.candidate), r.update);
  }
}

// GoogleTest builds a new fixture object for each test, so each has its own temporary folder, and
// SetUp makes that the sandbox home before the test body asks for any path.
class UploadFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ns::Sandbox::setHome(home_.path()); }
  // The parent folders are created first because std::ofstream does not create them. The stream is
  // a temporary that closes at the end of its statement, so the file is complete on disk when its
  // path is returned.
  static std::string writeFile(const std::string& path) {
    ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
        path.substr(0, path.rfind('/')), true);
    std::ofstream(path) << "bytes";
    return path;
  }
  static bool exists(const std::string& path) { return ns::FileManager::defaultManager()->fileExistsAtPath(path); }
  corvane::test::TempDir home_;
};

TEST_F(UploadFilesTest, TheStagingFilesAndASharedInSourceInsideTheAppGroupGo) {
  const std::string group = "group.com.talvio.corvane";
  const std::string container = ns::Sandbox::containerForSecurityApplicationGroup(group);
  const auto staged = writeFile(home_.file("Library/Caches/upload/part.tmp"));
  const auto imageStaged = writeFile(home_.file("Library/Caches/upload/image.tmp"));
  const auto shared = writeFile(container + "/ShareEx/report.pdf");
  // The staging file and the source go in as file URLs and the image's staging file as a plain
  // path, so both forms must lead to the file.
  UploadControl::removeFinishedUploadFiles("file://" + staged, imageStaged, "file://" + shared, group);
  EXPECT_FALSE(exists(staged));
  EXPECT_FALSE(exists(imageStaged));
  EXPECT_FALSE(exists(shared));
}

// Removing a source is decided by where it lies, not by a folder name in its path, since this may
// be the user's own file.
TEST_F(UploadFilesTest, NoOtherSourceIsRemoved) {
  const std::string group = "group.com.talvio.corvane";
  // Names "ShareEx" but lies outside the App Group's container.
  const auto outside = writeFile(home_.file("Documents/ShareEx/keep.pdf"));
  const auto local = writeFile(home_.file("Library/Caches/mine.pdf"));
  // With no staging files given, only the rule for the source is at work; the direct call to
  // removeSharedInSource below must keep to the same rule.
  UploadControl::removeFinishedUploadFiles(std::nullopt, std::nullopt, "file://" + outside, group);
  UploadControl::removeFinishedUploadFiles(std::nullopt, std::nullopt, "file://" + local, group);
  UploadControl::removeSharedInSource("file://" + outside, group);
  EXPECT_TRUE(exists(outside));
  EXPECT_TRUE(exists(local));
  // Missing staging files are no error.
  UploadControl::removeFinishedUploadFiles(home_.file("gone.tmp"), "file://" + home_.file("gone2.tmp"), std::nullopt,
                                           group);
}

}  // namespace

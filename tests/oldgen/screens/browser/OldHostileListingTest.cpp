// Folder answers of a server that breaks the rules, as a person meets them
// in the old browser on an old local Corvane, with the store's own
// reporting: a 200 that is no listing is told (its errcode's row, or the
// base text) and keeps the folder's rows, shown and stored, as does an
// answer too long to read; a first visit that fails shows the failure,
// never the empty-folder placeholder; an empty listing still empties the
// folder; one bad row is left out or drawn with marks alone.
#include "oldgen/screens/browser/KMBrowserTraits.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"
#include "tests/support/HostileAnswerChecks.h"

namespace oldbrowsertest {
namespace {

class OldHostileListingTest : public corvane::test::HostileFolderChecks<OldBrowserFixture, KMBrowserTraits> {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    // The store's own reporting: alerts and toasts show as they would.
    KMBaseRequest::setPerformer(nullptr);
  }
};

TEST_F(OldHostileListingTest, AnAnswerThatIsNoListingIsToldAndTheFolderKeepsItsRows) {
  answersThatAreNoListingKeepTheRows();
}

TEST_F(OldHostileListingTest, AnAnswerTooLongToReadIsToldAndTheFolderKeepsItsRows) { anAnswerTooLongToReadKeepsTheRows(); }

TEST_F(OldHostileListingTest, AFailedFirstVisitShowsTheFailureNotAnEmptyFolder) {
  aFailedFirstVisitShowsTheFailure();
}

TEST_F(OldHostileListingTest, ARowWithANumberOutOfRangeIsLeftOutAndAControlCharacterShowsAsAMark) {
  badRowsStayAlone();
}

// Rows naming another folder's entries, or an entry listed before, are left
// out: the entries elsewhere and the one listed first keep what they were,
// and the rest of the listing merges.
TEST_F(OldHostileListingTest, RowsOfOtherFoldersAndRepeatsAreLeftOutAndTheRestMerges) {
  auto folder = openByTaps({"Alice", "Documents"});
  const std::string folderID = docid("Alice/Documents");
  const std::string photosID = docid("Alice/Photos");
  const std::string teamID = docid("Alice/Photos/team.jpg");
  const std::string planID = docid("Alice/Documents/plan.docx");
  ASSERT_TRUE(cached(photosID));
  const auto row = [](const std::string& id, const std::string& name, int size) {
    return "{\"docid\":\"" + id + "\",\"name\":\"" + name + "\",\"rev\":\"r9\",\"size\":" + std::to_string(size) + "}";
  };
  const std::string answer = corvane::test::folderListingWith(
      server().organisation(), folderID,
      {row(photosID, "photos-here.bin", 7), row(teamID, "team-here.jpg", 7),
       row(folderID + "/DEEP/deeper", "deeper.txt", 7), row(folderID, "itself.txt", 7),
       row(planID, "plan-again.docx", 9), row(folderID + "/NEW", "new.txt", 3), row(folderID + "/NEW", "new-again.txt", 4)});
  server().vlsp().on("/dir", "list",
                     [answer](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) { out.jsonText(answer); });
  folder->downRefreshTriggered();
  waitForListing(folder);
  idle();

  EXPECT_EQ(names(folder), (std::vector<std::string>{"new.txt", "plan.docx", "readme.txt"}));
  for (const char* hidden : {"photos-here.bin", "team-here.jpg", "deeper.txt", "itself.txt", "plan-again.docx",
                             "new-again.txt"})
    EXPECT_FALSE(corvane::test::showsText(hidden)) << hidden;
  EXPECT_TRUE(corvane::test::showsText("new.txt"));
  EXPECT_EQ(Reads::storedChildren(folderID), 3u);
  auto photos = cached(photosID);
  ASSERT_TRUE(photos);
  EXPECT_EQ(photos->docDetail()->docName(), std::optional<std::string>("Photos"));
  EXPECT_EQ(photos->docDetail()->dataSize(), std::optional<std::int64_t>(-1));
  EXPECT_EQ(photos->parent()->docID(), std::optional<std::string>(docid("Alice")));
  EXPECT_EQ(cached(planID)->docDetail()->docName(), std::optional<std::string>("plan.docx"));
  EXPECT_EQ(cached(planID)->docDetail()->dataSize(), std::optional<std::int64_t>(4096));
  EXPECT_EQ(cached(folderID + "/NEW")->docDetail()->dataSize(), std::optional<std::int64_t>(3));
  EXPECT_FALSE(cached(folderID + "/DEEP/deeper"));
  EXPECT_EQ(cached(folderID)->docDetail()->docName(), std::optional<std::string>("Documents"));
}

}  // namespace
}  // namespace oldbrowsertest

// Listings the old browser cannot read, on the old local Corvane: a 200
// whose body is no listing fails and leaves the stored rows (a downloaded
// file's among them) in their folder; inside a readable listing a name with
// broken UTF-8 is shown with its bad bytes replaced, and only the entries
// that cannot be kept are left out.
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"
#include "tests/support/ListingAnswers.h"

namespace oldbrowsertest {
namespace {

// Each test reads the rows twice, as shown by the screen and as stored in the database, since a
// bad listing could empty one and leave the other.
class OldListingFaultTest : public OldBrowserFixture {
 protected:
  using Reads = corvane::test::ListingReads<KMData>;
  // The expected text is taken from the store rather than spelled out in the tests.
  std::string serverErrorNotice() { return Reads::serverErrorNotice(*store); }
  // Looks for the report among those made, so others beside it do not fail the check.
  bool told(const std::string& report) { return Reads::holds(reports(), report); }
  static std::size_t storedChildren(const std::string& folderID) { return Reads::storedChildren(folderID); }
};

// Four unreadable bodies are each tried by full refresh and by pull-down, eight rounds on the same
// open folder, so a row lost in one round also fails those after it.
TEST_F(OldListingFaultTest, AFolderAnsweredWithoutAListingKeepsItsRowsAndTellsTheFailure) {
  struct Case {
    const char* body;
    // The old checks tell a JSON array by the platform's failed reading.
    bool serverError;
  } cases[] = {
      {"<!DOCTYPE html><html><body><h1>Sign in to the network</h1></body></html>", true},
      {"", true},
      {"{\"dirs\": [", true},
      {"[{\"docid\": \"gns://X\", \"name\": \"x\"}]", false},
  };
  auto folder = openByTaps({"Alice", "Documents"});
  const std::string folderID = docid("Alice/Documents");
  const auto before = names(folder);
  ASSERT_EQ(before, (std::vector<std::string>{"plan.docx", "readme.txt"}));
  auto readme = cached(docid("Alice/Documents/readme.txt"));
  ASSERT_TRUE(readme);
  // A saved download record makes the readme a downloaded file; its parent is compared in every
  // round because the file could stay stored and yet be moved out of its folder.
  readme->setDocDownload(treerecords::insert<DocDownload>(context));
  ASSERT_TRUE(context->save());
  for (const Case& c : cases) {
    for (const bool pullDown : {false, true}) {
      SCOPED_TRACE(std::string(pullDown ? "pull-down, " : "full refresh, ") + "body " + c.body);
      // The status is 200 throughout, so only the body can make the listing fail.
      server().vlsp().failWith("/dir", "list", 200, ns::Value(std::string(c.body)));
      performer->calls.clear();
      if (pullDown)
        folder->downRefreshTriggered();
      else
        folder->refreshTriggered();
      waitForListing(folder);
      EXPECT_EQ(names(folder), before);
      EXPECT_EQ(storedChildren(folderID), before.size());
      EXPECT_EQ(readme->parent(), folder->parentDoc()) << "the downloaded file stays in its folder";
      // For the array body only the presence of some report is required, not its text.
      if (c.serverError)
        EXPECT_TRUE(told(serverErrorNotice())) << testing::PrintToString(reports());
      else
        EXPECT_FALSE(reports().empty());
      server().vlsp().clearFaults();
    }
  }
  // With the fault gone, a readable listing must merge again: the new file joins the two kept
  // rows, which shows that the failed rounds did not block later refreshes.
  org().addFile(folderID, "agenda.txt", "agenda", org().userByAccount("alice")->id);
  folder->downRefreshTriggered();
  waitForListing(folder);
  EXPECT_EQ(names(folder), (std::vector<std::string>{"agenda.txt", "plan.docx", "readme.txt"}));
}

// The same rule for the top level, whose list comes from /entrydoc on the other service. The third
// body is well-formed JSON but holds no list, and is told with the same notice as the unreadable
// ones.
TEST_F(OldListingFaultTest, TheLibrariesAnsweredWithoutAListKeepTheirRowsAndTellTheFailure) {
  auto screen = openTopLevel();
  waitForListing(screen);
  ASSERT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("Alice")));
  const std::size_t roots =
      KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_ROOTFOLDERDETAIL_ALL", std::nullopt).size();
  // With no libraries stored at the start, the equal counts below would hold even if nothing were
  // kept.
  ASSERT_GT(roots, 0u);
  for (const char* body : {"<html><body>502</body></html>", "", "{\"result\": 0}"}) {
    SCOPED_TRACE(body);
    server().korp().failWith("/entrydoc", "get", 200, ns::Value(std::string(body)));
    performer->calls.clear();
    screen->downRefreshTriggered();
    waitForListing(screen);
    EXPECT_EQ(KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_ROOTFOLDERDETAIL_ALL", std::nullopt).size(),
              roots);
    EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("Alice")));
    EXPECT_TRUE(told(serverErrorNotice())) << testing::PrintToString(reports());
    server().korp().clearFaults();
  }
}

// Four rows must remain: the repaired name, the cut name and the folder's own two files. The
// stored count must match, and nothing is reported, since leaving out single entries is not a
// failed listing.
TEST_F(OldListingFaultTest, InsideAReadableListingBadNamesAreRepairedOverlongOnesCutAndOnlyEntriesWithoutAnIdAreLeftOut) {
  auto folder = openByTaps({"Alice", "Documents"});
  const std::string folderID = docid("Alice/Documents");
  corvane::test::answerHostileListing(server(), folderID);
  performer->calls.clear();
  folder->downRefreshTriggered();
  waitForListing(folder);
  // The 64 MiB name is kept cut, its row with it.
  const auto shown = names(folder);
  // This has to stop the test on a mismatch, because the lines after it read the first three rows
  // and shown[3] without checking the size.
  ASSERT_EQ(shown.size(), 4u) << testing::PrintToString(shown);
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3),
            (std::vector<std::string>{corvane::test::kRepairedName, corvane::test::kHugeNameCut, "plan.docx"}));
  EXPECT_EQ(shown[3], "readme.txt");
  EXPECT_EQ(storedChildren(folderID), 4u);
  EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

}  // namespace
}  // namespace oldbrowsertest

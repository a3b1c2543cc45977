// Listings the client cannot read, on the local Corvane: a 200 whose body is
// no listing fails with the server's error and leaves the stored rows as
// they were; inside a readable listing a name with broken UTF-8 is shown
// with its bad bytes replaced, and only the entries that cannot be kept are
// left out.
#include "common/model/FolderStructEntities.h"
#include "tests/PXDController/browser/BrowserFixture.h"
#include "tests/support/ListingAnswers.h"

namespace browsertest {
namespace {

class ListingFaultTest : public BrowserFixture {
 protected:
  using Reads = corvane::test::ListingReads<PXDData>;
  // What the user is told when the server's answer cannot be read.
  std::string serverErrorNotice() { return Reads::serverErrorNotice(*store); }
  bool told(const std::string& report) { return Reads::holds(reports(), report); }
  // The folder's children in the tree, whatever the screen shows.
  static std::size_t storedChildren(const std::string& folderID) { return Reads::storedChildren(folderID); }
};

// Bodies a 200 can carry that hold no listing.
const char* const kUnreadableBodies[] = {
    "<!DOCTYPE html><html><body><h1>Sign in to the network</h1></body></html>",
    "",
    "[{\"docid\": \"gns://X\", \"name\": \"x\"}]",
    "{\"dirs\": [",
};

TEST_F(ListingFaultTest, AFolderAnsweredWithoutAListingKeepsItsRowsAndTellsTheServersFailure) {
  auto folder = openByTaps({"Alice", "Documents"});
  const std::string folderID = docid("Alice/Documents");
  const auto before = names(folder);
  ASSERT_EQ(before, (std::vector<std::string>{"plan.docx", "readme.txt"}));
  // A downloaded copy: its row is kept whatever happens, so it must stay in
  // its folder too.
  auto readme = cached(docid("Alice/Documents/readme.txt"));
  ASSERT_TRUE(readme);
  readme->setDocDownload(insert<DocDownload>());
  ASSERT_TRUE(context->save());
  for (const char* body : kUnreadableBodies) {
    for (const bool pullDown : {false, true}) {
      SCOPED_TRACE(std::string(pullDown ? "pull-down, " : "full refresh, ") + "body " + body);
      server().vlsp().failWith("/dir", "list", 200, ns::Value(std::string(body)));
      performer->calls.clear();
      if (pullDown)
        folder->downRefreshTriggered();
      else
        folder->refreshTriggered();
      waitForListing(folder);
      EXPECT_EQ(names(folder), before);
      EXPECT_EQ(storedChildren(folderID), before.size());
      EXPECT_EQ(readme->parent(), folder->parentDoc());
      EXPECT_TRUE(told(serverErrorNotice())) << testing::PrintToString(reports());
      server().vlsp().clearFaults();
    }
  }
  // A good listing reads as before.
  org().addFile(folderID, "agenda.txt", "agenda", org().userByAccount("alice")->id);
  folder->downRefreshTriggered();
  waitForListing(folder);
  EXPECT_EQ(names(folder), (std::vector<std::string>{"agenda.txt", "plan.docx", "readme.txt"}));
}

TEST_F(ListingFaultTest, TheLibrariesAnsweredWithoutAListKeepTheirRowsAndTellTheServersFailure) {
  auto screen = openTopLevel();
  waitForListing(screen);
  const std::size_t roots =
      PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_ROOTFOLDERDETAIL_ALL", std::nullopt).size();
  ASSERT_GT(roots, 0u);
  ASSERT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("Alice")));
  for (const char* body : {kUnreadableBodies[0], kUnreadableBodies[1], "{\"result\": 0}"}) {
    SCOPED_TRACE(body);
    server().korp().failWith("/entrydoc", "get", 200, ns::Value(std::string(body)));
    performer->calls.clear();
    screen->downRefreshTriggered();
    waitForListing(screen);
    EXPECT_EQ(PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_ROOTFOLDERDETAIL_ALL", std::nullopt).size(),
              roots);
    EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("Alice")));
    EXPECT_TRUE(told(serverErrorNotice())) << testing::PrintToString(reports());
    server().korp().clearFaults();
  }
}

TEST_F(ListingFaultTest, InsideAReadableListingBadNamesAreRepairedOverlongOnesCutAndOnlyEntriesWithoutAnIdAreLeftOut) {
  auto folder = openByTaps({"Alice", "Documents"});
  const std::string folderID = docid("Alice/Documents");
  corvane::test::answerHostileListing(server(), folderID);
  performer->calls.clear();
  folder->downRefreshTriggered();
  waitForListing(folder);
  // The 64 MiB name is kept cut, its row with it.
  const auto shown = names(folder);
  ASSERT_EQ(shown.size(), 4u) << testing::PrintToString(shown);
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3),
            (std::vector<std::string>{corvane::test::kRepairedName, corvane::test::kHugeNameCut, "plan.docx"}));
  EXPECT_EQ(shown[3], "readme.txt");
  EXPECT_EQ(storedChildren(folderID), 4u);
  EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

}  // namespace
}  // namespace browsertest

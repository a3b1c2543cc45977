// Folder answers of a server that breaks the rules, as a person meets them
// in the old browser on an old local Corvane, with the store's own
// reporting: a 200 that is no listing is told (its errcode's row, or the
// base text) and keeps the folder's rows, shown and stored; a first visit
// that fails shows the failure, never the empty-folder placeholder; an
// empty listing still empties the folder; one bad row is left out or drawn
// with marks alone.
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

TEST_F(OldHostileListingTest, AFailedFirstVisitShowsTheFailureNotAnEmptyFolder) {
  aFailedFirstVisitShowsTheFailure();
}

TEST_F(OldHostileListingTest, ARowWithANumberOutOfRangeIsLeftOutAndAControlCharacterShowsAsAMark) {
  badRowsStayAlone();
}

}  // namespace
}  // namespace oldbrowsertest

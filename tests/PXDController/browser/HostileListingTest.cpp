// Folder answers of a server that breaks the rules, as a person meets them
// in the browser on the local Corvane, with the store's own reporting: a 200
// that is no listing is told (its errcode's row, or the base text) and
// keeps the folder's rows, shown and stored, as does an answer too long to
// read; a first visit that fails shows the failure, never the empty-folder
// placeholder; an empty listing still empties the folder; one bad row is
// left out or drawn with marks alone.
#include "PXDController/PXD_DocumentModule/PXDBrowserTraits.h"
#include "tests/PXDController/browser/BrowserFixture.h"
#include "tests/support/HostileAnswerChecks.h"

namespace browsertest {
namespace {

class HostileListingTest : public corvane::test::HostileFolderChecks<BrowserFixture, PXDBrowserTraits> {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    // The store's own reporting: alerts and toasts show as they would.
    PXDRequestTableCheck::setPerformer(nullptr);
  }
};

TEST_F(HostileListingTest, AnAnswerThatIsNoListingIsToldAndTheFolderKeepsItsRows) {
  answersThatAreNoListingKeepTheRows();
}

TEST_F(HostileListingTest, AnAnswerTooLongToReadIsToldAndTheFolderKeepsItsRows) { anAnswerTooLongToReadKeepsTheRows(); }

TEST_F(HostileListingTest, AFailedFirstVisitShowsTheFailureNotAnEmptyFolder) { aFailedFirstVisitShowsTheFailure(); }

TEST_F(HostileListingTest, ARowWithANumberOutOfRangeIsLeftOutAndAControlCharacterShowsAsAMark) {
  badRowsStayAlone();
}

}  // namespace
}  // namespace browsertest

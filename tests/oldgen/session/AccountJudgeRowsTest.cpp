// The old generation's judge table against the local server's account
// routes (AccountJudgeRows.h).
#include <gtest/gtest.h>

#include "oldgen/transfer/KMTransferAnswers.h"
#include "tests/support/AccountJudgeRows.h"
#include "tests/support/ActionJudgeRows.h"
#include "tests/support/MetadataJudgeRows.h"

namespace {

TEST(OldAccountJudgeRows, EveryAccountRouteOfTheServersTablesHasARow) {
  corvane::test::accountjudge::expectEveryAccountRouteHasARow(KMTransferAnswers::table());
}

TEST(OldAccountJudgeRows, NoRowTakesABodyInPlaceOfItsAnswerForASuccess) {
  corvane::test::accountjudge::expectNoRowTakesWhatIsNoAnswer(KMTransferAnswers::table());
}

TEST(OldAccountJudgeRows, EveryRowIsReadAsItSaysByTheOneReader) {
  corvane::test::accountjudge::expectEveryRowReadsAsItSays(KMTransferAnswers::table());
}

// The entry actions' and sharing screens' rows (MetadataJudgeRows.h).
TEST(OldMetadataJudgeRows, EveryRowTakesOnlyWhatItSaysAndIsReadAsItSays) {
  corvane::test::metadatajudge::expectEveryRowTakesOnlyWhatItSaysAndIsReadAsItSays(KMTransferAnswers::table());
}

// An action read through any row is the row's reading (ActionJudgeRows.h).
TEST(OldActionJudgeRows, EveryRowsActionAnswerIsTheOneReadersReading) {
  corvane::test::actionjudge::expectEveryRowsActionAnswerIsItsReading(KMTransferAnswers::table());
}

}  // namespace

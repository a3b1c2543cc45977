// The old generation's judge table against the local server's account
// routes (AccountJudgeRows.h).
#include <gtest/gtest.h>

#include "oldgen/transfer/KMTransferAnswers.h"
#include "tests/support/AccountJudgeRows.h"
#include "tests/support/ActionJudgeRows.h"
#include "tests/support/MetadataJudgeRows.h"
#include "tests/support/OwnRuleRows.h"
#include "tests/support/RoadOwnRules.h"
#include "oldgen/request/KMNonJSONAnswers.h"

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

// Every row of the metadata road, and the user's record, against its
// request's own rule in this generation (OwnRuleRows.h).
TEST(OldOwnRules, EveryRowReadsTheFiveAnswersByItsRequestsRuleOrNamesItsMend) {
  using namespace corvane::test::ownrule;
  const TransferAnswers::Table& table = KMTransferAnswers::table();
  expectEveryRowHoldsItsOwnRule(table, KMNonJSONAnswers::table(), false,
                                rowsCovered(table, {TransferAnswers::Road::Metadata}, {TransferAnswers::kUserRecord}),
                                metadataRules(), openDepartures());
}

// Every account row but the user's record, and every upload, rendition and
// download row, against its request's own rule in this generation
// (RoadOwnRules.h).
TEST(OldOwnRules, EveryAccountRowReadsTheFiveAnswersByItsRequestsRuleOrNamesItsMend) {
  using namespace corvane::test::ownrule;
  const TransferAnswers::Table& table = KMTransferAnswers::table();
  expectEveryRowHoldsItsOwnRule(table, KMNonJSONAnswers::table(), false, accountRowsCovered(table), accountRules(),
                                roadOpenDepartures());
}

TEST(OldOwnRules, EveryTransferRowReadsTheFiveAnswersByItsRequestsRuleOrNamesItsMend) {
  using namespace corvane::test::ownrule;
  const TransferAnswers::Table& table = KMTransferAnswers::table();
  expectEveryRowHoldsItsOwnRule(table, KMNonJSONAnswers::table(), false, transferRowsCovered(table), transferRules(),
                                roadOpenDepartures(), seenOnTransferRoad);
}

// The album backup's folder steps against their requests' own rules, as
// the preparation reads them (OwnRuleRows.h).
TEST(OldOwnRules, EveryBackupFolderRowReadsTheFiveAnswersByItsRequestsRuleOrNamesItsMend) {
  using namespace corvane::test::ownrule;
  const TransferAnswers::Table& table = KMTransferAnswers::table();
  expectEveryRowHoldsItsOwnRule(table, KMNonJSONAnswers::table(), false,
                                rowsCovered(table, {TransferAnswers::Road::BackupFolder}, {}), backupFolderRules(),
                                openDepartures(), seenByBackupFolder);
}

}  // namespace

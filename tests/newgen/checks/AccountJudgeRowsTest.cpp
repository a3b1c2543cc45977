// The new generation's judge table against the local server's account
// routes (AccountJudgeRows.h).
#include <gtest/gtest.h>

#include "newgen/transfer/PXDTransferAnswers.h"
#include "tests/support/AccountJudgeRows.h"
#include "tests/support/ActionJudgeRows.h"
#include "tests/support/MetadataJudgeRows.h"
#include "tests/support/OwnRuleRows.h"
#include "tests/support/RoadOwnRules.h"
#include "newgen/request/PXDNonJSONAnswers.h"

namespace {

TEST(NewAccountJudgeRows, EveryAccountRouteOfTheServersTablesHasARow) {
  corvane::test::accountjudge::expectEveryAccountRouteHasARow(PXDTransferAnswers::table());
}

TEST(NewAccountJudgeRows, NoRowTakesABodyInPlaceOfItsAnswerForASuccess) {
  corvane::test::accountjudge::expectNoRowTakesWhatIsNoAnswer(PXDTransferAnswers::table());
}

TEST(NewAccountJudgeRows, EveryRowIsReadAsItSaysByTheOneReader) {
  corvane::test::accountjudge::expectEveryRowReadsAsItSays(PXDTransferAnswers::table());
}

// The entry actions' and sharing screens' rows (MetadataJudgeRows.h).
TEST(NewMetadataJudgeRows, EveryRowTakesOnlyWhatItSaysAndIsReadAsItSays) {
  corvane::test::metadatajudge::expectEveryRowTakesOnlyWhatItSaysAndIsReadAsItSays(PXDTransferAnswers::table());
}

// An action read through any row is the row's reading (ActionJudgeRows.h).
TEST(NewActionJudgeRows, EveryRowsActionAnswerIsTheOneReadersReading) {
  corvane::test::actionjudge::expectEveryRowsActionAnswerIsItsReading(PXDTransferAnswers::table());
}

// Every row of the metadata road, and the user's record, against its
// request's own rule in this generation (OwnRuleRows.h).
TEST(NewOwnRules, EveryRowReadsTheFiveAnswersByItsRequestsRuleOrNamesItsMend) {
  using namespace corvane::test::ownrule;
  const TransferAnswers::Table& table = PXDTransferAnswers::table();
  expectEveryRowHoldsItsOwnRule(table, PXDNonJSONAnswers::table(), true,
                                rowsCovered(table, {TransferAnswers::Road::Metadata}, {TransferAnswers::kUserRecord}),
                                metadataRules(), openDepartures());
}

// Every account row but the user's record, and every upload, rendition and
// download row, against its request's own rule in this generation
// (RoadOwnRules.h).
TEST(NewOwnRules, EveryAccountRowReadsTheFiveAnswersByItsRequestsRuleOrNamesItsMend) {
  using namespace corvane::test::ownrule;
  const TransferAnswers::Table& table = PXDTransferAnswers::table();
  expectEveryRowHoldsItsOwnRule(table, PXDNonJSONAnswers::table(), true, accountRowsCovered(table), accountRules(),
                                roadOpenDepartures());
}

TEST(NewOwnRules, EveryTransferRowReadsTheFiveAnswersByItsRequestsRuleOrNamesItsMend) {
  using namespace corvane::test::ownrule;
  const TransferAnswers::Table& table = PXDTransferAnswers::table();
  expectEveryRowHoldsItsOwnRule(table, PXDNonJSONAnswers::table(), true, transferRowsCovered(table), transferRules(),
                                roadOpenDepartures(), seenOnTransferRoad);
}

// The album backup's folder steps against their requests' own rules, as
// the preparation reads them (OwnRuleRows.h).
TEST(NewOwnRules, EveryBackupFolderRowReadsTheFiveAnswersByItsRequestsRuleOrNamesItsMend) {
  using namespace corvane::test::ownrule;
  const TransferAnswers::Table& table = PXDTransferAnswers::table();
  expectEveryRowHoldsItsOwnRule(table, PXDNonJSONAnswers::table(), true,
                                rowsCovered(table, {TransferAnswers::Road::BackupFolder}, {}), backupFolderRules(),
                                openDepartures(), seenByBackupFolder);
}

}  // namespace

#include "oldgen/transfer/KMTransferAnswers.h"

namespace KMTransferAnswers {

const TransferAnswers::Table& table() {
  static const TransferAnswers::Table answers = [] {
    // The old sign-in reads its answer by its own rules.
    std::vector<TransferAnswers::Row> rows = TransferAnswers::uploadRows();
    for (const auto& more : {TransferAnswers::renditionRows(), TransferAnswers::downloadRows()})
      rows.insert(rows.end(), more.begin(), more.end());
    return TransferAnswers::Table{"old generation", std::move(rows)};
  }();
  return answers;
}

}  // namespace KMTransferAnswers

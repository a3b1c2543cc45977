#include "oldgen/transfer/KMTransferAnswers.h"

namespace KMTransferAnswers {

const TransferAnswers::Table& table() {
  static const TransferAnswers::Table answers{"old generation", TransferAnswers::allRows()};
  return answers;
}

}  // namespace KMTransferAnswers

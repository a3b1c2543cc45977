#include "oldgen/transfer/KMTransferAnswers.h"

namespace KMTransferAnswers {

const TransferAnswers::Table& table() {
  static const TransferAnswers::Table answers{"old generation", TransferAnswers::uploadRows()};
  return answers;
}

}  // namespace KMTransferAnswers

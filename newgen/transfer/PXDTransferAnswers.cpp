#include "newgen/transfer/PXDTransferAnswers.h"

namespace PXDTransferAnswers {

const TransferAnswers::Table& table() {
  static const TransferAnswers::Table answers{"new generation", TransferAnswers::allRows()};
  return answers;
}

}  // namespace PXDTransferAnswers

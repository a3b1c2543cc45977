#include "newgen/transfer/PXDTransferAnswers.h"

namespace PXDTransferAnswers {

const TransferAnswers::Table& table() {
  static const TransferAnswers::Table answers{"new generation", TransferAnswers::uploadRows()};
  return answers;
}

}  // namespace PXDTransferAnswers

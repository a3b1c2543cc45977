#include "newgen/transfer/PXDTransferAnswers.h"

namespace PXDTransferAnswers {

namespace {

std::vector<TransferAnswers::Row> rows() {
  std::vector<TransferAnswers::Row> all = TransferAnswers::allRows();
  for (TransferAnswers::Row& row : all) {
    // The wipe's acknowledgement answered 200 with a body of any length,
    // none too, lets the revocation follow.
    if (row.request == TransferAnswers::kEraseAcknowledgement) row.proves = TransferAnswers::answersAtAll;
    // A password change answered 200 without a body shows nothing.
    if (row.request == TransferAnswers::kPasswordChange) row.tellsUnproven = false;
  }
  return all;
}

}  // namespace

const TransferAnswers::Table& table() {
  static const TransferAnswers::Table answers{"new generation", rows()};
  return answers;
}

}  // namespace PXDTransferAnswers

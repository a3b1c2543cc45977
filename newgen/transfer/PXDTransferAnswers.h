// The new generation's judge table of its upload roads' answers (share-in
// and album backup), its renditions', its download stages' and its sign-in
// and account requests'.
#pragma once

#include "common/transfer/TransferAnswers.h"

namespace PXDTransferAnswers {
const TransferAnswers::Table& table();
}

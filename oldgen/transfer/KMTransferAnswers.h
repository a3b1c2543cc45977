// The old generation's judge table of its upload roads' answers (share-in
// and album backup), its renditions' and its download stages'.
#pragma once

#include "common/transfer/TransferAnswers.h"

namespace KMTransferAnswers {
const TransferAnswers::Table& table();
}

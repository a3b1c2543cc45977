// The shared entry rows under the new generation's name
// (common/request/EntryCheckRows.h).
#pragma once

#include "common/request/EntryCheckRows.h"

namespace PXDEntryCheckRows = EntryCheckRows;

// The tables of the move's and the copy's checks, the same for both
// generations: the entry batch's frame (ErrorTables::entryBatch) with each
// kind's rows and handlers.
#pragma once

#include <memory>

struct ErrorTable;

namespace EntryPlacement {

std::shared_ptr<const ErrorTable> moveTable();
std::shared_ptr<const ErrorTable> copyTable();

}  // namespace EntryPlacement

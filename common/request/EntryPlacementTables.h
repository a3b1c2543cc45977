// The tables of the move's and the copy's checks: the entry batch's frame
// (ErrorTables::entryBatch) on the generation's base mapping, with each
// kind's rows and handlers, which both generations share.
#pragma once

struct ErrorTable;

namespace EntryPlacement {

ErrorTable moveTable(const ErrorTable& base);
ErrorTable copyTable(const ErrorTable& base);

}  // namespace EntryPlacement

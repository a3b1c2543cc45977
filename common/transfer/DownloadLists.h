// The download records as both generations' download lists read them from
// their store's context: the next record to schedule, read as one row, and
// the list's two sections kept up to date from the rows that changed, so
// that neither a step nor a redraw reads every record again.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/transfer/TransferSections.h"

namespace cd {
class ManagedObjectContext;
}
class DocDownload;

namespace DownloadLists {

using Records = std::vector<std::shared_ptr<DocDownload>>;

// The orders of the scheduler (DownloadSchedule): oldest first, or queue
// order (album saves first, each group oldest first).
enum class Order { OldestFirst, QueueOrder };

// The first of the template's records in that order (of those in one of
// `states`, when given), as a full fetch and sort would find it; null when
// there is none. At most one row is read for each handle-type group looked
// at (the queue order's groups).
std::shared_ptr<DocDownload> firstOf(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                     std::string_view templateName, Order order,
                                     const std::vector<std::int64_t>& states = {});

// One list's two sections over one context, read only where they changed
// (TransferSections.h).
using Sections = TransferSections<DocDownload>;

}  // namespace DownloadLists

// The delete call both generations send, its check's table and what the
// check reads besides the answer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/browser/KMEntryBatchDelegates.h"
#include "common/errors/ErrorMapping.h"
#include "common/request/EntryCheck.h"
#include "common/request/FileServiceCall.h"
#include "common/request/RequestTableCheck.h"

class DocRelation;

namespace EntryDeleteCalls {

inline constexpr double kTimeout = 15;

// "/file" "delete" with {"docid"}.
FileServiceCall::Call remove(const std::string& gns, std::uint64_t fileServicePort);

// The delete's table, the same for both generations: the permission text by
// kind and by single or multi-selection delete, the lock holder named, the
// multi-delete's gate and notices, the next entry on the main queue.
std::shared_ptr<const ErrorTable> table();

// The check's context: the entry is a folder when its record's data size is
// exactly -1; "name" and the multi-selection mark for the texts, the holder
// of the lock for 403031, and "next" on the delegate `delegate` gives when
// the step runs (none: nothing).
RequestTableCheck::Context context(const std::shared_ptr<DocRelation>& relation, const std::string& name,
                                   bool isMultiDelete, const std::string& gns, const std::optional<ns::Data>& data,
                                   const EntryCheck::LockQuery& query,
                                   std::function<std::shared_ptr<KMDeleteRequestDelegate>()> delegate);

}  // namespace EntryDeleteCalls

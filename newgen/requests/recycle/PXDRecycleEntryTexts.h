// What the checks of the requests on one recycle-bin entry read of it.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/recycle/PXDRecycleCheckTables.h"

namespace PXDRecycleEntryTexts {

// The entry is a folder: its size is -1 (a missing size reads as 0).
inline bool isFolder(const std::shared_ptr<DocRecycle>& entry) {
  return entry && entry->dataSize().value_or(0) == -1;
}

// The entry's kind and name, with the codes that set the IP-disabled flag.
inline PXDRequestTableCheck::Context checkContext(const std::shared_ptr<DocRecycle>& entry) {
  PXDRequestTableCheck::Context context =
      PXDRequestTableCheck::Context::markingIPDisabled(PXDRecycleCheckTables::marksIPDisabled());
  context.isFolder = isFolder(entry);
  if (entry && entry->docName())
    context.arguments.set(PXDRecycleCheckTables::kDocNameArgument, *entry->docName());
  return context;
}

inline bool followsWith(const ErrorDecision& decision, const char* followUp) {
  return std::find(decision.followUps.begin(), decision.followUps.end(), followUp) != decision.followUps.end();
}

}  // namespace PXDRecycleEntryTexts

// The new generation's side of the entry changes' shared checks
// (common/request/EntryCheck.h): the lock holder asked of the new server's
// lock query, the batch context read from the new store.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/request/EntryCheck.h"
#include "newgen/requests/PXDRequestTableCheck.h"

namespace PXDEntryCheck {

using Codes = EntryCheck::Codes;
using EntryCheck::lockedDocument;

// PXDGetFileLockerRequest, waited for.
EntryCheck::LockQuery lockQuery();

inline void addLockerName(ns::Dictionary& arguments, const std::optional<ns::Data>& data, const std::string& ownGns,
                          const Codes& codes) {
  EntryCheck::addLockerName(arguments, data, ownGns, codes, lockQuery());
}

PXDRequestTableCheck::Context batchContext(const std::optional<ns::Data>& data, const std::string& ownGns,
                                           const std::string& name, const Codes& lockCodes,
                                           std::shared_ptr<ErrorBatchDelegate> steps);

}  // namespace PXDEntryCheck

// What the checks of the entry changes (move, copy, rename, delete) of both
// generations share.
//
// The lock holder behind a refusal: for the errcodes a request names, its
// check asks the generation's lock query (waiting) before its table runs and
// gives the holder's display name to the texts as "lockername".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"
#include "common/request/RequestTableCheck.h"
#include "platform/foundation/Value.h"

class DataStoreCore;

namespace EntryCheck {

struct Codes {
  // The errcodes that ask who holds the lock.
  std::vector<std::int64_t> asking;
  // Of those, the ones whose "causemsg" may name the locked document.
  std::vector<std::int64_t> readingCause;
};

// The generation's file lock query, sent and waited for: its answer's JSON
// object, nothing when there is none.
using LockQuery = std::function<std::optional<ns::Dictionary>(const std::string& gns)>;

// The document a lock refusal is about: the second word of "causemsg" (split
// at single spaces) when it begins with "gns://", else `ownGns`.
std::string lockedDocument(const std::optional<ns::Data>& data, const std::string& ownGns);

// Sets "lockername" in `arguments` when the answer's errcode is one of
// `codes.asking` and the lock query names the holder of the document.
void addLockerName(ns::Dictionary& arguments, const std::optional<ns::Data>& data, const std::string& ownGns,
                   const Codes& codes, const LockQuery& query);

// The context of a move's or copy's check: the entry's name ("name"), the
// store's destination and entry names ("destFolderName", "parentDocName")
// and folder mark (isNotFileType), the lock holder, and the batch steps.
RequestTableCheck::Context batchContext(const DataStoreCore& store, const std::optional<ns::Data>& data,
                                        const std::string& ownGns, const std::string& name, const Codes& lockCodes,
                                        const LockQuery& query, std::shared_ptr<ErrorBatchDelegate> steps);

}  // namespace EntryCheck

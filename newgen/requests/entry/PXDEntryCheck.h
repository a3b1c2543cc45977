// What the checks of the entry changes (move, copy, rename, delete) share.
//
// The lock holder behind a refusal: for the errcodes a request names, its
// check asks the lock query (waiting) before its table runs and gives the
// holder's display name to the texts as "lockername".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "newgen/requests/PXDRequestTableCheck.h"
#include "platform/foundation/Value.h"

namespace PXDEntryCheck {

struct Codes {
  // The errcodes that ask who holds the lock.
  std::vector<std::int64_t> asking;
  // Of those, the ones whose "causemsg" may name the locked document.
  std::vector<std::int64_t> readingCause;
};

// The document a lock refusal is about: the second word of "causemsg" (split
// at single spaces) when it begins with "gns://", else `ownGns`.
std::string lockedDocument(const std::optional<ns::Data>& data, const std::string& ownGns);

// Sets "lockername" in `arguments` when the answer's errcode is one of
// `codes.asking` and the lock query names the holder of the document.
void addLockerName(ns::Dictionary& arguments, const std::optional<ns::Data>& data, const std::string& ownGns,
                   const Codes& codes);

// The context of a move's or copy's check: the entry's name ("name"), the
// store's destination and entry names ("destFolderName", "parentDocName")
// and folder mark (isNotFileType), the lock holder, and the batch steps.
PXDRequestTableCheck::Context batchContext(const std::optional<ns::Data>& data, const std::string& ownGns,
                                           const std::string& name, const Codes& lockCodes,
                                           std::shared_ptr<ErrorBatchDelegate> steps);

}  // namespace PXDEntryCheck

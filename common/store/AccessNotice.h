// The text of the actions a link permission mask allows (bit 0 preview,
// bit 1 download, bit 2 upload into a folder), as the sharing screens of
// both generations show it, and the binary digits it is read by.
#pragma once

#include <cstdint>
#include <string>

#include "common/store/DataStoreCore.h"
#include "platform/foundation/Value.h"

class AccessNotice {
 public:
  // The binary digits of a non-negative number, most significant first;
  // "0" for 0 and for a negative number.
  static std::string binaryDigits(std::int64_t decimal);
  // The localised action names in the store's language, joined by "/"; the
  // upload bit counts only for a folder; empty for none or a negative mask.
  // The old generation's download text is the one key "/下载", which brings
  // its own "/" even when it comes first.
  static std::string text(const DataStoreCore& store, const ns::Value& mask, bool isFile, StoreGeneration generation);
};

// A large XML property list whose root is a dictionary, read a piece at a
// time: each value of the root is parsed on its own, and the items of an
// array the caller names are handed over one by one. Neither the file nor
// its whole tree is held at once, only the piece being read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/foundation/Error.h"

namespace ns {

class Value;

struct DictionaryPieces {
  // Whether the value of this key, when it is an array, is handed over an
  // item at a time.
  std::function<bool(const std::string& key)> itemByItem;
  // Such an array begins (a key given twice begins again), and each item.
  std::function<void(const std::string& key)> onArrayStart;
  std::function<void(const std::string& key, Value item)> onItem;
  // Any other value of the root.
  std::function<void(const std::string& key, Value value)> onValue;
};

enum class PiecesRead {
  Read,
  // Another form (binary, another encoding, a NUL byte), or markup this
  // read does not follow (a damaged file among them): read it whole, and
  // drop whatever was handed over.
  OtherForm,
  // Unreadable, longer than the limit, or refused by the property list's
  // own reader: whatever was handed over is to be dropped.
  Failed,
};

// Reads the open file `fd` from where it stands to its end, at most `limit`
// bytes (`path` names it in errors).
PiecesRead readDictionaryPieces(int fd, const std::string& path, std::uint64_t limit, const DictionaryPieces& pieces,
                                ErrorPtr* error = nullptr);

}  // namespace ns

// A large property list read a piece at a time (the photo library's index, a
// file other programs or a damaged disk may leave): what it hands over is
// what the whole file read as one property list holds, and a file that read
// refuses is refused.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListPieces.h"
#include "platform/foundation/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("pieces", MFD_CLOEXEC);
  if (fd < 0) return 0;
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) {
      ::close(fd);
      return 0;
    }
    done += static_cast<std::size_t>(n);
  }
  ::lseek(fd, 0, SEEK_SET);
  // As the library takes them: "assets" item by item, the rest whole, a key
  // given again replacing what it gave.
  ns::Dictionary read;
  ns::DictionaryPieces pieces;
  pieces.itemByItem = [](const std::string& key) { return key == "assets"; };
  pieces.onArrayStart = [&](const std::string& key) { read.set(key, ns::Value(ns::Array{})); };
  pieces.onItem = [&](const std::string& key, ns::Value item) {
    ns::Array items = read.get(key).array();
    items.push_back(std::move(item));
    read.set(key, ns::Value(std::move(items)));
  };
  pieces.onValue = [&](const std::string& key, ns::Value value) { read.set(key, std::move(value)); };
  const ns::PiecesRead got = ns::readDictionaryPieces(fd, "fuzz input", 1u << 20, pieces);
  ::close(fd);
  if (got == ns::PiecesRead::OtherForm) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto whole = size == 0 ? std::nullopt : ns::PropertyList::propertyListWithData(bytes);
  const bool wholeRead = whole && whole->isDictionary();
  if ((got == ns::PiecesRead::Read) != wholeRead) std::abort();
  if (!wholeRead) return 0;
  for (const std::string& key : {std::string("assets"), std::string("albums"), std::string("generation")})
    if (!(read.get(key) == whole->dictionary().get(key))) std::abort();
  return 0;
}

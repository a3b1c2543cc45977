// A folder listing's body kept on disk as it arrived: whether it is read off
// its file or read back into memory, its rows are those the same bytes give
// in memory, slice by slice, and nothing else reads as a listing.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>

#include "common/request/ListRequestConverter.h"
#include "platform/foundation/BodyOnDisk.h"
#include "platform/foundation/URLResponse.h"

namespace {

std::optional<ns::Array> rowsOf(std::optional<ListedRows> rows) {
  if (!rows) return std::nullopt;
  ns::Array all;
  // A small slice, so that an answer of a few rows is handed on in parts too.
  rows->readSlices(3, [&](ns::Array&& part) {
    all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  });
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<ns::Data> inMemory(ns::Data(data, data + size));
  const auto expected = rowsOf(ListedRows::of(inMemory));

  std::shared_ptr<ns::BodyOnDisk> body = ns::BodyOnDisk::create();
  if (!body) std::abort();
  if (size && !body->append(reinterpret_cast<const char*>(data), size)) std::abort();
  auto response = std::make_shared<ns::HTTPURLResponse>("http://127.0.0.1/dir", 200, "HTTP/1.1", ns::HTTPHeaderFields());
  response->setBodyOnDisk(body);
  std::optional<ns::Data> none;
  const auto onDisk = rowsOf(ListedRows::of(none, response));
  if (expected.has_value() != onDisk.has_value()) std::abort();
  if (expected && ns::Value(*expected) != ns::Value(*onDisk)) std::abort();
  return 0;
}

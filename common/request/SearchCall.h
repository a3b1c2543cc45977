// The full-text search call both generations send: one page of hits, the
// matching words marked. The generations differ in the kind of search they
// ask for and in whether the page carries a tag list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/request/FileServiceCall.h"

namespace SearchCall {

inline constexpr int kPageSize = 20;

// Every space written "%20", nothing else escaped (none: the empty text).
std::string keyOnTheWire(const std::optional<std::string>& key);

struct Page {
  std::int64_t start = 0;
  // As it goes on the wire (keyOnTheWire).
  std::string keys;
  std::int64_t doctype = 0;
  // Folder patterns searched below; none: everywhere.
  std::vector<std::string> range;
  // Nothing: a page without "tags".
  std::optional<std::vector<std::string>> tags;
};

// "/search" "search" with the page's keys, 20 rows, the marks "<em>" and
// "</em>", the name and content fields and no extension filter.
FileServiceCall::Call search(const Page& page, std::uint64_t fileServicePort);

}  // namespace SearchCall

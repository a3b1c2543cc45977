// Index paths (a section and a row or item within it), the index sets that
// lists take in their batch updates, and the error lists raise when their
// data source contradicts itself.
#pragma once

#include <compare>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>

namespace ui {

class IndexPath {
 public:
  IndexPath() = default;
  IndexPath(std::int64_t section, std::int64_t row) : section_(section), row_(row) {}
  static IndexPath indexPathForRow_inSection(std::int64_t row, std::int64_t section) { return {section, row}; }
  static IndexPath indexPathForItem_inSection(std::int64_t item, std::int64_t section) { return {section, item}; }

  std::int64_t section() const { return section_; }
  std::int64_t row() const { return row_; }
  std::int64_t item() const { return row_; }

  // By section, then row.
  auto operator<=>(const IndexPath&) const = default;
  // "{section, row}" for messages and trees.
  std::string description() const {
    return "{" + std::to_string(section_) + ", " + std::to_string(row_) + "}";
  }

 private:
  std::int64_t section_ = 0;
  std::int64_t row_ = 0;
};

using IndexSet = std::set<std::int64_t>;

// The platform stops the program with this when a list's data source
// contradicts what it was told (a row count that does not add up, a cell
// that is missing) or a caller names a row that is not there. Raising it
// makes such a fault show at once instead of as a screen of stale rows.
class InternalInconsistencyException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace ui

// A batch of changes to a list of sections of rows (a table view's rows or a
// collection view's items): checked against the counts the data source gives
// afterwards, as the platform checks them, and turned into the map from old
// positions to new ones that keeps cells, selection and open rows in step.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/uikit/IndexPath.h"

namespace ui {

class ListUpdate {
 public:
  // Deletions and reloads name positions before the update, insertions
  // positions after it (the platform's convention).
  IndexSet deletedSections, insertedSections, reloadedSections;
  std::set<IndexPath> deletedRows, insertedRows, reloadedRows;

  bool isEmpty() const;
  void clear() { *this = ListUpdate{}; }

  // How the messages name the list and its rows ("table view", "row").
  struct Words {
    const char* list;
    const char* row;
  };
  // Throws InternalInconsistencyException, worded as the platform words it,
  // when the counts after the update do not follow from the counts before
  // and the changes, or a change names a position that does not exist.
  void validate(const std::vector<std::int64_t>& oldCounts, const std::vector<std::int64_t>& newCounts,
                Words words) const;

  // Where each old section and row is after the update: -1 when it was
  // deleted or reloaded (a reloaded one gets a new cell).
  struct Map {
    std::vector<std::int64_t> section;
    std::vector<std::vector<std::int64_t>> row;
    bool find(const IndexPath& old, IndexPath& now) const;
  };
  Map map(const std::vector<std::int64_t>& oldCounts, const std::vector<std::int64_t>& newCounts) const;
};

// The changes a list gathers inside a batch (nested batches count as one),
// applied together when the outermost batch ends.
class ListUpdateBatch {
 public:
  using Apply = std::function<void(ListUpdate&)>;
  void begin() {
    if (depth_++ == 0) pending_.clear();
  }
  // Ends a batch; the outermost one applies what was gathered.
  void end(const Apply& apply);
  // Ends a batch whose block failed, applying nothing.
  void abandon() {
    if (depth_ > 0 && --depth_ == 0) pending_.clear();
  }
  // A change inside a batch joins it; outside one it is applied alone.
  void change(const std::function<void(ListUpdate&)>& record, const Apply& apply);

 private:
  int depth_ = 0;
  ListUpdate pending_;
};

}  // namespace ui

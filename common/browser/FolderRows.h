// The rows of a folder screen (both generations): a folder's entries as one
// list, or the top level's as one list per library group; which entry an
// index path of the table or of the grid names, and how many there are.
// In the top-level grid, section 0 holds only the search field: group g is
// section g + 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/store/TreeFetch.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/IndexPath.h"

class DocRelation;

struct FolderRows {
  using Entries = std::vector<std::shared_ptr<DocRelation>>;

  bool isTopLevel = false;
  // A folder's entries (below the top level).
  Entries entries;
  // One list per group, in the groups' order (at the top level).
  std::vector<Entries> groups;

  // The entry behind an index path of the table or (grid) of the grid;
  // null for anything else.
  std::shared_ptr<DocRelation> entryAt(const ui::IndexPath& indexPath, bool grid) const;
  // Every entry, collapsed groups too.
  std::size_t count() const;
  bool isEmpty() const { return count() == 0; }
  // The first row whose entry has the id (section 0); none when none.
  std::optional<std::int64_t> rowOfDocID(const std::string& docID) const;

  // A level's contents as the store gives them: at the top the groups'
  // lists (when there are any) and, with `groupsToo`, the groups'
  // descriptors into `groupDescriptors`; below it the one list.
  void takeLevelContents(TreeFetch::FolderContents&& contents, bool isTopMostFloor, bool groupsToo,
                         std::vector<ns::Dictionary>& groupDescriptors);
  // The same, read anew by `fetch`: below the top level the old entries go
  // first, so that a large folder's two lists never stand together.
  template <class Fetch>
  void readLevel(Fetch&& fetch, bool isTopMostFloor, bool groupsToo, std::vector<ns::Dictionary>& groupDescriptors) {
    if (!isTopMostFloor) entries = Entries{};
    takeLevelContents(fetch(), isTopMostFloor, groupsToo, groupDescriptors);
  }
};

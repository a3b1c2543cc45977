/*
 * Answers which entry an index path names, how many entries there are and where a document sits,
 * and takes in a fetched level. isTopLevel decides which store counts: the flat entries, or the
 * lists in groups. takeLevelContents fills the store its floor calls for, and entryAt and count
 * then read by that flag.
 */
#include "common/browser/FolderRows.h"

#include "common/model/FolderStructEntities.h"

std::shared_ptr<DocRelation> FolderRows::entryAt(const ui::IndexPath& indexPath, bool grid) const {
  const std::int64_t section = indexPath.section();
  const std::int64_t row = indexPath.row();
  if (row < 0) return nullptr;
  if (!isTopLevel) {
    if (section != 0 || row >= static_cast<std::int64_t>(entries.size())) return nullptr;
    return entries[static_cast<std::size_t>(row)];
  }
  // Table section 2 and grid section 3 both give group 2; grid section 0 gives -1 and so null.
  const std::int64_t group = grid ? section - 1 : section;
  if (group < 0 || group >= static_cast<std::int64_t>(groups.size())) return nullptr;
  const Entries& list = groups[static_cast<std::size_t>(group)];
  if (row >= static_cast<std::int64_t>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(row)];
}

std::size_t FolderRows::count() const {
  if (!isTopLevel) return entries.size();
  std::size_t n = 0;
  for (const Entries& list : groups) n += list.size();
  return n;
}

std::optional<std::int64_t> FolderRows::rowOfDocID(const std::string& docID) const {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i] && entries[i]->docID() == docID) return static_cast<std::int64_t>(i);
  return std::nullopt;
}

void FolderRows::takeLevelContents(TreeFetch::FolderContents&& contents, bool isTopMostFloor, bool groupsToo,
                                   std::vector<ns::Dictionary>& groupDescriptors) {
  if (isTopMostFloor) {
    isTopLevel = true;
    // A top-level answer without lists keeps the groups already held; below the top it empties
    // entries.
    if (!contents.lists.empty()) groups = contents.lists;
    if (groupsToo && contents.isTopLevel) groupDescriptors = contents.descriptors;
    return;
  }
  entries = contents.lists.empty() ? Entries{} : std::move(contents.lists.front());
}

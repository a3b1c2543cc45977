// What to fetch: an entity, an optional predicate, an order, a limit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/coredata/Predicate.h"

namespace cd {

// How texts are ordered by a sort descriptor. Numbers and dates always sort
// by value; a missing value sorts before every other.
enum class SortComparator {
  Compare,                          // text by its bytes
  CaseInsensitiveCompare,           // text with case folded
  LocalizedCaseInsensitiveCompare,  // the device language's collation, ignoring case
  LocalizedStandardCompare,         // file-name order: "file2" before "file10"
};

class SortDescriptor {
 public:
  SortDescriptor(std::string key, bool ascending, SortComparator comparator = SortComparator::Compare)
      : key_(std::move(key)), ascending_(ascending), comparator_(comparator) {}
  static SortDescriptor sortDescriptorWithKey_ascending(std::string key, bool ascending) {
    return SortDescriptor(std::move(key), ascending);
  }
  static SortDescriptor sortDescriptorWithKey_ascending_selector(std::string key, bool ascending,
                                                                 SortComparator selector) {
    return SortDescriptor(std::move(key), ascending, selector);
  }

  // An attribute, optionally reached through to-one relationships.
  const std::string& key() const { return key_; }
  bool ascending() const { return ascending_; }
  SortComparator comparator() const { return comparator_; }

 private:
  std::string key_;
  bool ascending_;
  SortComparator comparator_;
};

class FetchRequest {
 public:
  FetchRequest() = default;
  explicit FetchRequest(std::string entityName) : entityName_(std::move(entityName)) {}
  static FetchRequest fetchRequestWithEntityName(std::string entityName) {
    return FetchRequest(std::move(entityName));
  }

  const std::string& entityName() const { return entityName_; }
  void setEntityName(std::string name) { entityName_ = std::move(name); }

  const std::optional<Predicate>& predicate() const { return predicate_; }
  void setPredicate(std::optional<Predicate> predicate) { predicate_ = std::move(predicate); }

  // Ties, and records without a sort key, come in the order they were stored.
  const std::vector<SortDescriptor>& sortDescriptors() const { return sortDescriptors_; }
  void setSortDescriptors(std::vector<SortDescriptor> sorts) { sortDescriptors_ = std::move(sorts); }

  // 0: no limit.
  std::size_t fetchLimit() const { return fetchLimit_; }
  void setFetchLimit(std::size_t limit) { fetchLimit_ = limit; }
  std::size_t fetchOffset() const { return fetchOffset_; }
  void setFetchOffset(std::size_t offset) { fetchOffset_ = offset; }

  // Whether records inserted, changed or deleted in the context and not yet
  // saved count as they are in memory (the default) or as they are stored.
  bool includesPendingChanges() const { return includesPendingChanges_; }
  void setIncludesPendingChanges(bool include) { includesPendingChanges_ = include; }

 private:
  std::string entityName_;
  std::optional<Predicate> predicate_;
  std::vector<SortDescriptor> sortDescriptors_;
  std::size_t fetchLimit_ = 0;
  std::size_t fetchOffset_ = 0;
  bool includesPendingChanges_ = true;
};

}  // namespace cd

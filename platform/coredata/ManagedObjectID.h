// The identity of a record, valid in every context of the same store file.
//
// A record inserted and not yet saved has a temporary id that only its own
// context knows; saving gives it its permanent id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace cd {

class ManagedObjectID {
 public:
  ManagedObjectID() = default;
  static ManagedObjectID permanent(std::string storeIdentifier, std::string entityName, std::int64_t primaryKey);
  static ManagedObjectID temporary(std::string entityName, std::uint64_t number);

  bool isNull() const { return entity_.empty(); }
  explicit operator bool() const { return !isNull(); }
  bool isTemporaryID() const { return temporary_ != 0; }
  const std::string& entityName() const { return entity_; }
  // The identifier kept in the store file; empty for a temporary id.
  const std::string& storeIdentifier() const { return store_; }
  // 0 for a temporary id.
  std::int64_t primaryKey() const { return pk_; }
  std::uint64_t temporaryNumber() const { return temporary_; }
  std::string description() const;

  friend bool operator==(const ManagedObjectID& a, const ManagedObjectID& b) {
    return a.pk_ == b.pk_ && a.temporary_ == b.temporary_ && a.entity_ == b.entity_ && a.store_ == b.store_;
  }

 private:
  std::string store_;
  std::string entity_;
  std::int64_t pk_ = 0;
  std::uint64_t temporary_ = 0;
};

}  // namespace cd

template <>
struct std::hash<cd::ManagedObjectID> {
  std::size_t operator()(const cd::ManagedObjectID& id) const noexcept;
};

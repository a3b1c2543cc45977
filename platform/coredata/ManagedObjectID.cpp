#include "platform/coredata/ManagedObjectID.h"

namespace cd {

ManagedObjectID ManagedObjectID::permanent(std::string storeIdentifier, std::string entityName,
                                           std::int64_t primaryKey) {
  ManagedObjectID id;
  id.store_ = std::move(storeIdentifier);
  id.entity_ = std::move(entityName);
  id.pk_ = primaryKey;
  return id;
}

ManagedObjectID ManagedObjectID::temporary(std::string entityName, std::uint64_t number) {
  ManagedObjectID id;
  id.entity_ = std::move(entityName);
  id.temporary_ = number;
  return id;
}

std::string ManagedObjectID::description() const {
  if (isNull()) return "(no object)";
  if (isTemporaryID()) return entity_ + " (unsaved " + std::to_string(temporary_) + ")";
  return entity_ + " " + std::to_string(pk_) + " in " + store_;
}

}  // namespace cd

std::size_t std::hash<cd::ManagedObjectID>::operator()(const cd::ManagedObjectID& id) const noexcept {
  std::size_t h = std::hash<std::string>()(id.entityName());
  h ^= std::hash<std::int64_t>()(id.primaryKey()) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h ^= std::hash<std::uint64_t>()(id.temporaryNumber()) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

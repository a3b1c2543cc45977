// Internal to the object store: the state of a context and of its records.
//
// Relationships: the key-holding side of a link keeps it per record (Link);
// the other side (to-many, or the keyless end of a one-to-one) is computed
// from the store and from the records changed in memory, and cached until
// anything could change it. Records refer to each other by serial number
// within their context, so a record the context forgets can never be reached
// through a stale pointer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/coredata/AttributeValues.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/QueryCompiler.h"
#include "platform/coredata/SQLiteStore.h"
#include "platform/foundation/Dispatch.h"

namespace cd::detail {

struct Link {
  std::int64_t pk = 0;       // the row's key, when known
  std::uint64_t serial = 0;  // the record in the context, once known
  bool none() const { return pk == 0 && serial == 0; }
};

// The other side of one relationship as far as it is known: unknown, or the
// serials of the records on it. None or one is kept in place, as it is for
// nearly every to-one side; more take a list of their own.
class RelatedSerials {
 public:
  RelatedSerials() = default;
  ~RelatedSerials() { forget(); }
  RelatedSerials(const RelatedSerials&) = delete;
  RelatedSerials& operator=(const RelatedSerials&) = delete;

  bool known() const { return kind_ != Kind::Unknown; }
  explicit operator bool() const { return known(); }
  std::span<const std::uint64_t> serials() const;
  void forget();
  void assign(std::vector<std::uint64_t>&& serials);
  void setOne(std::uint64_t serial);
  // Known sides only.
  void add(std::uint64_t serial);
  void remove(std::uint64_t serial);

 private:
  enum class Kind : std::uint8_t { Unknown, None, One, Many };
  Kind kind_ = Kind::Unknown;
  union {
    std::uint64_t one_;
    std::vector<std::uint64_t>* many_;
  };
};

struct ObjectState {
  const EntityDescription* entity = nullptr;
  std::uint64_t serial = 0;
  std::int64_t pk = 0;          // 0 until saved
  std::uint64_t temporary = 0;  // its number while unsaved
  std::int64_t version = 0;
  std::int32_t insertIndex = -1;  // its place among a save's inserts
  bool registered = false;
  bool fault = false;
  bool missing = false;  // no row was found for it
  bool inserted = false;
  bool deleted = false;
  bool touched = false;  // only the other side of a link changed
  AttributeValues values;
  // The stored values of the attributes changed in memory, by attribute
  // index; nothing for the others, whose values are the stored ones, and
  // no room at all while nothing changed.
  using Committed = std::vector<std::pair<std::uint32_t, ns::Value>>;
  std::unique_ptr<Committed> committed;
  void keepCommitted(std::size_t attribute, const ns::Value& stored) {
    if (!committed) committed = std::make_unique<Committed>();
    committed->emplace_back(static_cast<std::uint32_t>(attribute), stored);
  }
  // The changes are written or dropped: nothing kept for them.
  void forgetCommitted() { committed.reset(); }
  // By attribute and by key-holding relationship (sideIndex), all in one
  // block of the record's own (a merge makes records by the thousand).
  std::span<char> valueChanged() const { return {chars(), entity->attributes().size()}; }
  std::span<Link> links() const { return {reinterpret_cast<Link*>(slots_.get()), entity->keyHoldingCount()}; }
  std::span<std::int64_t> committedLinks() const {
    return {reinterpret_cast<std::int64_t*>(slots_.get() + entity->keyHoldingCount() * sizeof(Link)),
            entity->keyHoldingCount()};
  }
  std::span<char> linkChanged() const { return {chars() + entity->attributes().size(), entity->keyHoldingCount()}; }
  Link& link(const RelationshipDescription& r) const { return links()[r.sideIndex()]; }
  // The other sides of relationships (by sideIndex), cached.
  RelatedSerials& related(const RelationshipDescription& r) const { return related_[r.sideIndex()]; }
  void forgetRelated() const;
  bool hasStoredChanges() const;
  // Cleared flags, nil values, no links and nothing known of the other
  // sides, for the entity (set first).
  void makeSlots();

 private:
  std::size_t linkBytes() const { return entity->keyHoldingCount() * (sizeof(Link) + sizeof(std::int64_t)); }
  char* chars() const { return reinterpret_cast<char*>(slots_.get() + linkBytes()); }
  std::unique_ptr<std::byte[]> slots_;
  std::unique_ptr<RelatedSerials[]> related_;
};

// A context's records by serial. Serials are handed out in order and records
// mostly stay as long as their context, so they sit in pages of consecutive
// serials: a record costs its pointer, not a node of its own (a listing
// registers records by the ten thousand). A page goes with its last record.
class RecordTable {
 public:
  ManagedObject* find(std::uint64_t serial) const {
    const std::shared_ptr<ManagedObject>* at = slot(serial);
    return at ? at->get() : nullptr;
  }
  std::shared_ptr<ManagedObject> findShared(std::uint64_t serial) const {
    const std::shared_ptr<ManagedObject>* at = slot(serial);
    return at ? *at : nullptr;
  }
  void add(std::uint64_t serial, std::shared_ptr<ManagedObject> object);
  // The table is in order again before the record may be freed.
  void erase(std::uint64_t serial);
  void clear();
  template <class Each>
  void forEach(Each&& each) const {
    for (const auto& [number, page] : pages_)
      for (const auto& object : page->slots)
        if (object) each(object);
  }

 private:
  static constexpr std::uint64_t kPage = 256;
  struct Page {
    std::shared_ptr<ManagedObject> slots[kPage];
    std::size_t held = 0;
  };
  const std::shared_ptr<ManagedObject>* slot(std::uint64_t serial) const {
    auto it = pages_.find(serial / kPage);
    if (it == pages_.end()) return nullptr;
    const auto& at = it->second->slots[serial % kPage];
    return at ? &at : nullptr;
  }
  std::unordered_map<std::uint64_t, std::unique_ptr<Page>> pages_;
};

class ContextCore : public std::enable_shared_from_this<ContextCore> {
 public:
  ContextCore(ConcurrencyType type, std::weak_ptr<ManagedObjectContext> owner);

  std::recursive_mutex mutex;
  const ConcurrencyType type;
  std::weak_ptr<ManagedObjectContext> owner;
  std::shared_ptr<ns::DispatchQueue> queue;  // private-queue contexts
  std::shared_ptr<PersistentStoreCoordinator> coordinator;
  MergePolicy policy = MergePolicy::Error;
  std::map<std::uint64_t, ManagedObjectContext::SaveObserver> saveObservers;
  std::uint64_t nextObserverToken = 1;

  // All below: with the mutex held.
  std::shared_ptr<SQLiteStore> store() const;
  const ManagedObjectModel* model() const;
  std::string storeIdentifier() const;
  void forgetAll();

  bool runsHere() const;
  void performAndWait(const std::function<void()>& block);
  void perform(std::function<void()> block);

  std::shared_ptr<ManagedObject> insertNew(std::string_view entityName);
  std::vector<std::shared_ptr<ManagedObject>> fetch(const FetchRequest& request, ns::ErrorPtr* error);
  std::size_t count(const FetchRequest& request, ns::ErrorPtr* error);
  void prefetch(const std::vector<std::shared_ptr<ManagedObject>>& objects, const std::vector<std::string>& keys);
  std::shared_ptr<ManagedObject> objectWithID(const ManagedObjectID& id);
  std::shared_ptr<ManagedObject> existingObjectWithID(const ManagedObjectID& id, ns::ErrorPtr* error);
  void deleteObject(ManagedObject* o);
  bool save(ns::ErrorPtr* error);
  void rollback();
  void refresh(ManagedObject* o, bool mergeChanges);
  void refreshAll();
  bool hasChanges() const { return !inserted_.empty() || !updated_.empty() || !deleted_.empty(); }
  std::vector<std::shared_ptr<ManagedObject>> objectsIn(const std::set<std::uint64_t>& serials) const;
  const std::set<std::uint64_t>& insertedSerials() const { return inserted_; }
  const std::set<std::uint64_t>& updatedSerials() const { return updated_; }
  const std::set<std::uint64_t>& deletedSerials() const { return deleted_; }
  std::vector<std::shared_ptr<ManagedObject>> registered() const;

  // Record access (ManagedObject.cpp).
  ManagedObjectID objectIDOf(const ObjectState& st) const;
  // The value where the record keeps it (valid until the record changes).
  const ns::Value& value(ManagedObject* o, std::string_view key);
  void setValue(ManagedObject* o, ns::Value value, std::string_view key);
  std::shared_ptr<ManagedObject> toOne(ManagedObject* o, std::string_view key);
  std::vector<std::shared_ptr<ManagedObject>> toMany(ManagedObject* o, std::string_view key);
  void setToOne(ManagedObject* o, const std::shared_ptr<ManagedObject>& target, std::string_view key);
  void addToMany(ManagedObject* o, const std::shared_ptr<ManagedObject>& target, std::string_view key);
  void removeToMany(ManagedObject* o, const std::shared_ptr<ManagedObject>& target, std::string_view key);
  void setToMany(ManagedObject* o, const std::vector<std::shared_ptr<ManagedObject>>& targets, std::string_view key);

 private:
  struct KeyHash {
    std::size_t operator()(const std::pair<std::size_t, std::int64_t>& k) const noexcept {
      return std::hash<std::int64_t>()(k.second) * 31 + k.first;
    }
  };

  ManagedObject* get(std::uint64_t serial) const;
  ManagedObject* findStored(const EntityDescription& entity, std::int64_t pk) const;
  ManagedObject* registerStored(const EntityDescription& entity, std::int64_t pk);
  std::shared_ptr<ManagedObject> makeInstance(const EntityDescription& entity);
  void unregister(ManagedObject* o);
  void deleteWithCascades(ManagedObject* o, std::vector<std::shared_ptr<ManagedObject>>& held);
  bool ensureLoaded(ManagedObject* o);
  void applyRow(ManagedObject* o, const StoredRow& row, bool keepLocalChanges);
  ManagedObject* materialize(const EntityDescription& entity, const StoredRow& row);
  void loadMissing(const EntityDescription& entity, const std::vector<std::int64_t>& keys);

  std::int64_t linkKey(const Link& link) const;
  bool linkPointsAt(const Link& link, const ManagedObject* target) const;
  ManagedObject* resolve(ManagedObject* o, const RelationshipDescription& r);
  ManagedObject* findLinked(const Link& link, const RelationshipDescription& r) const;
  std::span<const std::uint64_t> related(ManagedObject* o, const RelationshipDescription& r);
  // Caches the other side from the store's keys of it and the changes in memory.
  std::span<const std::uint64_t> fillRelated(ManagedObject* o, const RelationshipDescription& r,
                                             const std::vector<std::int64_t>& storedKeys);
  void prefetchRelationship(const std::vector<ManagedObject*>& objects, const RelationshipDescription& r);
  void prefetchPaths(const std::vector<ManagedObject*>& objects, const std::vector<std::string_view>& paths);
  ManagedObject* toOneTarget(ManagedObject* o, const RelationshipDescription& r);
  std::vector<ManagedObject*> targetsOf(ManagedObject* o, const RelationshipDescription& r);
  void invalidateInverse(ManagedObject* target, const RelationshipDescription& r);
  void setLink(ManagedObject* o, const RelationshipDescription& r, ManagedObject* target);
  void setToOneRelation(ManagedObject* o, const RelationshipDescription& r, ManagedObject* target);
  void touch(ManagedObject* o);
  void markUpdated(ManagedObject* o);
  void settle(ManagedObject* o);
  void dropCaches();
  // Before reading the store: the cached other sides of relationships hold
  // only while nobody else has written to it since they were worked out.
  void followStore();

  const AttributeDescription& attributeNamed(ManagedObject* o, std::string_view key) const;
  const RelationshipDescription& relationshipNamed(ManagedObject* o, std::string_view key, bool toMany) const;
  ManagedObject* checkedMember(const std::shared_ptr<ManagedObject>& target, const RelationshipDescription& r) const;
  bool writable(ManagedObject* o) const;

  // In-memory evaluation, three-valued as SQL is: nothing stands for unknown.
  std::optional<bool> evaluate(const Condition& c, ManagedObject* root);
  // The attribute's value (kept by its record, or a shared Nil) or the
  // record a relationship leads to.
  struct PathValue {
    const ns::Value* value;
    ManagedObject* object = nullptr;
  };
  PathValue valueAt(ManagedObject* root, const ResolvedPath& path);

  bool fetchObjects(const FetchRequest& request, bool countOnly, std::vector<ManagedObject*>& out,
                    std::size_t& count, ns::ErrorPtr* error);

  RecordTable objects_;
  std::unordered_map<std::pair<std::size_t, std::int64_t>, std::uint64_t, KeyHash> byKey_;
  std::uint64_t nextSerial_ = 1;
  std::optional<std::uint64_t> storeStamp_;  // the store's content the caches agree with
  std::set<std::uint64_t> inserted_, updated_, deleted_;
  // Records changed in memory, by entity: inserted, updated, touched, deleted.
  std::map<const EntityDescription*, std::set<std::uint64_t>> changed_;
};

}  // namespace cd::detail

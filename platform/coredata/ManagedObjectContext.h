// A scratch pad of records over one store: fetch, insert, change, delete,
// then save everything in one transaction, or roll back.
//
// A main-queue context runs its blocks on the main queue; a private-queue
// context on a serial queue of its own. performBlockAndWait runs at once when
// called on the context's own queue (also from a block that this context's
// queue is waiting for), and otherwise waits for that queue.
//
// Every operation also takes the context's lock, which lock()/unlock() hold
// for longer (re-entrant, on any thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/coredata/FetchRequest.h"
#include "platform/coredata/ManagedObject.h"
#include "platform/coredata/ManagedObjectID.h"
#include "platform/foundation/Error.h"

namespace cd {

class PersistentStoreCoordinator;
class ManagedObjectModel;

namespace detail {
class ContextCore;
}

enum class ConcurrencyType { PrivateQueue, MainQueue };

// What a save does with a row that changed in the store since the context
// read it.
enum class MergePolicy {
  Error,  // the save fails and nothing is written
  // The context's changed properties replace the stored ones, property by
  // property; the properties it did not change keep the stored values.
  MergeByPropertyObjectTrump,
};

class ManagedObjectContext : public std::enable_shared_from_this<ManagedObjectContext> {
 public:
  static std::shared_ptr<ManagedObjectContext> create(ConcurrencyType type);
  ~ManagedObjectContext();
  ManagedObjectContext(const ManagedObjectContext&) = delete;
  ManagedObjectContext& operator=(const ManagedObjectContext&) = delete;

  ConcurrencyType concurrencyType() const { return type_; }

  void setPersistentStoreCoordinator(std::shared_ptr<PersistentStoreCoordinator> coordinator);
  std::shared_ptr<PersistentStoreCoordinator> persistentStoreCoordinator() const;
  std::shared_ptr<const ManagedObjectModel> managedObjectModel() const;

  void setMergePolicy(MergePolicy policy);
  MergePolicy mergePolicy() const;

  void performBlock(std::function<void()> block);
  void performBlockAndWait(const std::function<void()>& block);

  // The context's lock; re-entrant.
  void lock();
  void unlock();
  bool tryLock();

  // Records of the request's entity, as the context sees them (see
  // FetchRequest::includesPendingChanges). An error gives an empty list.
  std::vector<std::shared_ptr<ManagedObject>> executeFetchRequest_error(const FetchRequest& request,
                                                                         ns::ErrorPtr* error = nullptr);
  // How many records the fetch would give; 0 with the error on failure.
  std::size_t countForFetchRequest_error(const FetchRequest& request, ns::ErrorPtr* error = nullptr);
  // Loads the records the named relationships of the objects lead to, and
  // the objects themselves, a few statements for all of them rather than one
  // per record when each is first read. A key path ("docDetail.rootFolderDetail")
  // goes on from the records its first step leads to. Unknown names are ignored.
  void prefetchRelationships(const std::vector<std::shared_ptr<ManagedObject>>& objects,
                             const std::vector<std::string>& keys);

  // The record with that id, registered in this context; read from the store
  // when first used. Nothing for an id of another store or another
  // context's unsaved record.
  std::shared_ptr<ManagedObject> objectWithID(const ManagedObjectID& id);
  // The same, read now: nothing (and the error) when no such row exists.
  std::shared_ptr<ManagedObject> existingObjectWithID_error(const ManagedObjectID& id, ns::ErrorPtr* error = nullptr);

  // Marks the record deleted and applies the delete rules of its
  // relationships (nullify, cascade; deny is checked by save).
  void deleteObject(const std::shared_ptr<ManagedObject>& object);

  bool hasChanges() const;
  std::vector<std::shared_ptr<ManagedObject>> insertedObjects() const;
  std::vector<std::shared_ptr<ManagedObject>> updatedObjects() const;
  std::vector<std::shared_ptr<ManagedObject>> deletedObjects() const;
  std::vector<std::shared_ptr<ManagedObject>> registeredObjects() const;

  // What one save wrote, for those who keep a view of some records up to
  // date without reading them all again; the store's content stamps
  // (PersistentStore::contentStamp) around the save tell whether anybody
  // else wrote in between.
  struct SavedChanges {
    std::vector<std::shared_ptr<ManagedObject>> inserted, updated, deleted;
    std::uint64_t stampBefore = 0, stampAfter = 0;
  };
  using SaveObserver = std::function<void(const SavedChanges&)>;
  // Called after each save that wrote something, on the saving thread with
  // the context's lock held: it only takes note and never uses the context.
  std::uint64_t addSaveObserver(SaveObserver observer);
  void removeSaveObserver(std::uint64_t token);

  // Writes every change in one transaction. On failure nothing is written,
  // the changes stay in the context and the error says why.
  bool save(ns::ErrorPtr* error = nullptr);
  // Forgets every unsaved change.
  void rollback();
  // Forgets every record; records handed out before no longer belong here.
  void reset();

  // Reads the record's stored values again. With mergeChanges the record's
  // own unsaved changes stay on top; without, they are dropped.
  void refreshObject_mergeChanges(const std::shared_ptr<ManagedObject>& object, bool mergeChanges);
  // refreshObject_mergeChanges(.., true) for every record.
  void refreshAllObjects();

 private:
  explicit ManagedObjectContext(ConcurrencyType type);
  friend class detail::ContextCore;
  friend class EntityDescription;
  ConcurrencyType type_;
  std::shared_ptr<detail::ContextCore> core_;
};

}  // namespace cd

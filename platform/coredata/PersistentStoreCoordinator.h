// The link between a model and its store file (SQLite). Contexts reach the
// store through it. Several coordinators, in this process or another, may
// open the same file; each has its own connection and they share the rows.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/coredata/ManagedObjectModel.h"
#include "platform/foundation/Error.h"

namespace cd {

namespace detail {
class SQLiteStore;
}

enum class StoreType { SQLite };

struct StoreOptions {
  // Bring a store of an older model up to this one: entities, attributes and
  // relationships that were added get their tables and columns, the rows
  // stay. Without it a store of another model fails to open.
  bool migrateStoresAutomatically = true;
  bool inferMappingModelAutomatically = true;
  // The SQLite journal mode: DELETE, TRUNCATE, PERSIST, MEMORY, WAL or OFF.
  std::string journalMode = "DELETE";
  // How far a commit goes to the disk before it returns: OFF, NORMAL, FULL
  // (the library's own default) or EXTRA.
  std::string synchronous = "FULL";
  // How long a statement waits for another connection's lock (seconds).
  double busyTimeout = 5.0;
};

class PersistentStore {
 public:
  StoreType type() const { return StoreType::SQLite; }
  const std::string& path() const;
  // Kept in the file; the same for every coordinator of the file.
  const std::string& identifier() const;
  // Rows this store has read whole from its file so far: what a fetch or a
  // fault cost, to be seen by whoever must keep that small.
  std::uint64_t rowsRead() const;
  // Rows the file's reads stepped over in a full scan of a table or index,
  // having no index that leads to their rows.
  std::uint64_t rowsScanned() const;
  // Changes whenever the file's content may have changed (a save through
  // any context, a commit of another connection).
  std::uint64_t contentStamp() const;

 private:
  friend class PersistentStoreCoordinator;
  std::shared_ptr<detail::SQLiteStore> store_;
};

class PersistentStoreCoordinator {
 public:
  // The model is finalized here (ManagedObjectModel::finalize); a model that
  // cannot be used leaves the coordinator without a store.
  static std::shared_ptr<PersistentStoreCoordinator> initWithManagedObjectModel(
      std::shared_ptr<ManagedObjectModel> model);

  std::shared_ptr<const ManagedObjectModel> managedObjectModel() const { return model_; }

  // Opens (creating when missing) the store file and brings it to the model.
  // Nothing when it fails; the error's code tells why (CoreDataError.h:
  // corrupt, incompatible model, or any other failure). A coordinator holds
  // one store.
  std::shared_ptr<PersistentStore> addPersistentStoreWithType_configuration_URL_options_error(
      StoreType type, const std::string& configuration, const std::string& path, const StoreOptions& options,
      ns::ErrorPtr* error = nullptr);
  // Closes the store; contexts on this coordinator then fail to fetch and save.
  bool removePersistentStore_error(const std::shared_ptr<PersistentStore>& store, ns::ErrorPtr* error = nullptr);

  std::shared_ptr<PersistentStore> persistentStore() const;

  // Internal: the open store, or nullptr.
  std::shared_ptr<detail::SQLiteStore> sqliteStore() const;

 private:
  explicit PersistentStoreCoordinator(std::shared_ptr<ManagedObjectModel> model);
  std::shared_ptr<ManagedObjectModel> model_;
  bool modelUsable_ = false;
  ns::ErrorPtr modelError_;
  mutable std::mutex m_;
  std::shared_ptr<PersistentStore> store_;
};

}  // namespace cd

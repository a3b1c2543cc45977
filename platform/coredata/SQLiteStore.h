// Internal to the object store: one SQLite connection to a store file, its
// schema and migration, and the statements the contexts run through it.
// Every method takes the store's lock; nothing here calls back into a context.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/coredata/AttributeValues.h"
#include "platform/coredata/ManagedObjectModel.h"
#include "platform/coredata/PersistentStoreCoordinator.h"
#include "platform/coredata/QueryCompiler.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cd::detail {

struct StoredRow {
  std::int64_t pk = 0;
  std::int64_t version = 0;
  std::vector<ns::Value> attributes;  // by attribute index, in the kept form
  std::vector<std::int64_t> links;    // by relationship index; 0: none (key-holding sides only)
  std::vector<ns::Value> extras;      // the query's sort columns, as SQLite gave them
};

// A link to write: a stored row (its key), a row inserted by the same save
// (its place among the inserts) or none, in one word: a save may write
// thousands.
class LinkValue {
 public:
  static LinkValue stored(std::int64_t pk) { return LinkValue(pk > 0 ? pk : 0); }
  static LinkValue inserted(std::size_t index) { return LinkValue(-static_cast<std::int64_t>(index) - 1); }
  LinkValue() = default;
  bool isNone() const { return word_ == 0; }
  bool isInserted() const { return word_ < 0; }
  std::int64_t pk() const { return word_ > 0 ? word_ : 0; }
  std::size_t insertIndex() const { return static_cast<std::size_t>(-(word_ + 1)); }

 private:
  explicit LinkValue(std::int64_t word) : word_(word) {}
  std::int64_t word_ = 0;
};

// Values to write are the records' own, bound where they are (they bind as
// their SQLite forms); only transformed ones are made, and kept by the
// change set.
// The inserts' links (one per key-holding relationship, in the
// relationships' order) and transformed values (each transformable
// attribute's that is not nil, in attribute order) follow each other in the
// change set's lists of them, insert after insert.
struct InsertOp {
  const EntityDescription* entity = nullptr;
  // The record's values: a save may insert thousands.
  const AttributeValues* values = nullptr;
};

struct UpdateOp {
  const EntityDescription* entity = nullptr;
  std::int64_t pk = 0;
  std::int64_t expectedVersion = 0;
  std::vector<std::pair<std::size_t, const ns::Value*>> attributes;
  std::vector<std::pair<std::size_t, LinkValue>> links;
};

struct DeleteOp {
  const EntityDescription* entity = nullptr;
  std::int64_t pk = 0;
};

struct ChangeSet {
  std::vector<InsertOp> inserts;
  std::vector<UpdateOp> updates;
  std::vector<DeleteOp> deletes;
  std::vector<LinkValue> insertLinks;
  std::deque<ns::Value> transformed;
  bool empty() const { return inserts.empty() && updates.empty() && deletes.empty(); }
};

struct SaveOutcome {
  std::vector<std::int64_t> insertedKeys;
  std::vector<std::int64_t> updatedVersions;  // 0: the row was gone
  std::vector<bool> conflicted;               // the row had changed since it was read
  std::uint64_t stampBefore = 0, stampAfter = 0;  // the content stamp around the save
};

class SQLiteStore {
 public:
  static std::shared_ptr<SQLiteStore> open(const std::string& path, std::shared_ptr<const ManagedObjectModel> model,
                                           const StoreOptions& options, ns::ErrorPtr* error);
  ~SQLiteStore();
  SQLiteStore(const SQLiteStore&) = delete;
  SQLiteStore& operator=(const SQLiteStore&) = delete;

  const std::string& identifier() const { return identifier_; }
  const std::string& path() const { return path_; }
  const ManagedObjectModel& model() const { return *model_; }

  // limit 0: no limit. withSortColumns adds the sort keys as extras.
  bool fetchRows(const CompiledQuery& q, std::size_t limit, std::size_t offset, bool withSortColumns,
                 std::vector<StoredRow>& rows, ns::ErrorPtr* error);
  // The same, each row handed over as it is read (with the store's lock
  // held: `each` must not use the store), so that a large fetch keeps one
  // row at a time. False (and the error) when reading failed part way.
  bool eachRow(const CompiledQuery& q, std::size_t limit, std::size_t offset, bool withSortColumns,
               const std::function<void(StoredRow&)>& each, ns::ErrorPtr* error);
  bool countRows(const CompiledQuery& q, std::int64_t& count, ns::ErrorPtr* error);
  // Keys of the query's rows (predicate ignored) whose joined row under the
  // alias is one of the keys given.
  bool rootKeysReaching(const CompiledQuery& q, const std::string& alias, const std::vector<std::int64_t>& keys,
                        std::vector<std::int64_t>& out, ns::ErrorPtr* error);
  // Those of the keys whose rows the query's predicate takes.
  bool keysMatching(const CompiledQuery& q, const std::vector<std::int64_t>& keys, std::vector<std::int64_t>& out,
                    ns::ErrorPtr* error);
  bool loadRows(const EntityDescription& entity, const std::vector<std::int64_t>& keys, std::vector<StoredRow>& rows,
                ns::ErrorPtr* error);
  // Keys of the rows of the key-holding side whose link is the target.
  bool relatedKeys(const RelationshipDescription& keyHolder, std::int64_t target, std::vector<std::int64_t>& out,
                   ns::ErrorPtr* error);
  // The rows of the key-holding side whose link is one of the targets, whole,
  // in key order (row.links names the target of each).
  bool rowsLinkedTo(const RelationshipDescription& keyHolder, const std::vector<std::int64_t>& targets,
                    std::vector<StoredRow>& rows, ns::ErrorPtr* error);
  // One transaction; on failure nothing is written.
  bool save(const ChangeSet& changes, bool failOnConflict, SaveOutcome& outcome, ns::ErrorPtr* error);
  // Changes whenever the file's content may have changed: with every save
  // through this store object, and with every commit another connection
  // (another store object of the file, another process) makes to it.
  std::uint64_t contentStamp();
  // Rows read whole from the file so far (fetches, faults, prefetches).
  std::uint64_t rowsRead() const { return rowsRead_.load(std::memory_order_relaxed); }
  // Rows the reads stepped over in full scans (no index at hand).
  std::uint64_t rowsScanned() const { return rowsScanned_.load(std::memory_order_relaxed); }

 private:
  SQLiteStore() = default;
  struct Layout;
  bool prepareSchema(const StoreOptions& options, ns::ErrorPtr* error);
  sqlite3_stmt* statement(const std::string& sql, ns::ErrorPtr* error, long failCode);
  bool readRow(sqlite3_stmt* s, const EntityDescription& entity, std::size_t extras, StoredRow& row);
  // The error of a failed statement; a damaged file always says so.
  void failed(int rc, long code, const std::string& what, ns::ErrorPtr* error);
  // Runs "head IN (?, ...)" over the keys, a chunk at a time, the leading
  // values (the head's own) bound first.
  bool eachKeyChunk(const std::string& head, const std::vector<std::int64_t>& keys,
                    const std::function<void(sqlite3_stmt*)>& row, const std::string& what, ns::ErrorPtr* error,
                    const std::vector<ns::Value>* leading = nullptr);
  bool execute(const std::string& sql, ns::ErrorPtr* error, long failCode);
  const Layout& layout(const EntityDescription& entity) const;
  std::uint64_t contentStampLocked();
  std::uint64_t dataVersionLocked();

  std::mutex m_;
  sqlite3* db_ = nullptr;
  std::string path_;
  std::string identifier_;
  std::shared_ptr<const ManagedObjectModel> model_;
  std::vector<Layout> layouts_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
  std::uint64_t saves_ = 0;
  std::uint64_t unreadVersions_ = 0;
  std::atomic<std::uint64_t> rowsRead_{0};
  std::atomic<std::uint64_t> rowsScanned_{0};
};

}  // namespace cd::detail

/*
 * Keeps the objects of a model in one SQLite file: a table per entity, with a _pk key and an _opt
 * version beside the columns for attributes and foreign keys. open checks the place and the
 * options, builds a Layout per entity and lets prepareSchema create, check or migrate the tables
 * before the store is handed out. Reads turn a CompiledQuery or a list of keys into SQL, take the
 * prepared statement from a cache keyed by its text, and have readRow decode the columns in the
 * order the Layout fixed. save writes a ChangeSet in a single transaction and reports the new
 * keys, versions and conflicts. One mutex guards the connection and the statement cache; the
 * helpers that expect it held do not lock it themselves.
 */
#include "platform/coredata/SQLiteStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/coredata/CoreDataError.h"
#include "platform/coredata/StoredValues.h"
#include "platform/coredata/ValueTransformer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UUID.h"

namespace cd::detail {

namespace {

// Written twice: inside the schema text and as the "format" row of _meta.
constexpr int kFormat = 1;
// Placeholders per statement when a list of keys is bound.
constexpr std::size_t kChunk = 500;

// A pragma's value as SQLite's own tables spell it.
std::string upperCase(const std::string& text) {
  // Changes ASCII letters alone, whatever the locale: 'w' is 119, less 32 gives 87, 'W', so "wal"
  // becomes "WAL". Other bytes pass through and then fail the lookup in the known names.
  std::string out;
  for (char c : text) out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return out;
}

// The connection reports extended result codes, which carry the primary code in their low byte.
// SQLITE_CORRUPT_INDEX, for one, is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
bool isCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// With a connection, the detail is that connection's latest message, so this has to run before
// another call on it replaces the text. Without one, the general text for rc is used instead. The
// raw rc goes into the error's info, so the extended code survives even though the error code is
// coarser.
ns::ErrorPtr sqliteError(long code, int rc, const std::string& what, sqlite3* db, const std::string& path) {
  std::string message = what;
  const char* detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (detail && *detail) message += ": " + std::string(detail);
  ns::Dictionary info;
  info.set(kSQLiteResultCodeKey, ns::Value(rc));
  if (!path.empty()) info.set(kStorePathKey, ns::Value(path));
  return makeError(static_cast<CoreDataErrorCode>(code), message, std::move(info));
}

// The code an open failure is reported with: the recovery decides by it.
long openFailureCode(int rc) {
  return isCorruption(rc) ? StoreCorruptError : (rc & 0xff) == SQLITE_FULL ? StoreFullError : StoreOpenError;
}

// The words end up in the schema text inside the file and are compared at later opens, so a
// changed spelling would make existing stores look like stores of another model. The three integer
// widths share one word: moving an attribute from Integer16 to Integer64 needs no migration.
std::string columnKind(const AttributeDescription& a) {
  switch (a.attributeType()) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
      return "integer";
    case AttributeType::Double:
      return "double";
    case AttributeType::Boolean:
      return "boolean";
    case AttributeType::String:
      return "string";
    case AttributeType::Date:
      return "date";
    case AttributeType::Binary:
      return "binary";
    case AttributeType::Transformable:
      return "transformable";
  }
  return "binary";
}

// Turns a kind into the declared column type. The rfind at position 0 is a prefix test, as a
// link's kind goes on with the name of its destination. Dates are REAL because bindValue writes
// them as seconds since 1970.
const char* sqlType(const std::string& kind) {
  if (kind == "integer" || kind == "boolean" || kind.rfind("link:", 0) == 0) return "INTEGER";
  if (kind == "double" || kind == "date") return "REAL";
  if (kind == "string") return "TEXT";
  return "BLOB";
}

// Creating and dropping an index both take the name from here, so the two must keep agreeing. An
// index over several columns has a "+" in its name, which is valid in SQL only because the name is
// quoted.
std::string indexName(const std::string& entity, const std::string& column) {
  return quoteName("_idx_" + entity + "_" + column);
}

// What the file is compared by: prepareSchema migrates only when two of these differ. Both
// containers are sorted, so reordering attributes in the model makes no difference.
struct TableSchema {
  std::map<std::string, std::string> columns;  // name -> kind
  std::set<std::string> indexes;               // indexed column names, those of one index joined by "+"
  friend bool operator==(const TableSchema&, const TableSchema&) = default;
};

// Splits the joined form back into columns. For "a+b" the first round finds the plus at 1 and
// takes "a", the second starts at 2, finds none and takes "b". A name without a plus comes back as
// the single element.
std::vector<std::string> indexColumns(const std::string& index) {
  std::vector<std::string> columns;
  for (std::size_t at = 0;;) {
    const std::size_t plus = index.find('+', at);
    columns.push_back(index.substr(at, plus == std::string::npos ? std::string::npos : plus - at));
    if (plus == std::string::npos) return columns;
    at = plus + 1;
  }
}

// The migration asks this of both sides: of the new table, to drop an index that would lose a
// column, and of the old one, to create an index that could not have existed there.
bool hasColumnsOf(const TableSchema& t, const std::string& index) {
  for (const auto& c : indexColumns(index))
    if (!t.columns.count(c)) return false;
  return true;
}
using Schema = std::map<std::string, TableSchema>;

// Derives the tables the model asks for, in the same form parseSchema reads from the file. A
// relationship counts only if its own side stores the foreign key; the other side has no column.
Schema schemaOf(const ManagedObjectModel& model) {
  Schema schema;
  for (const auto& e : model.entities()) {
    TableSchema& t = schema[e->name()];
    for (const auto& a : e->attributes()) {
      t.columns[columnName(a->name())] = columnKind(*a);
      if (a->isIndexed()) t.indexes.insert(columnName(a->name()));
    }
    for (const auto& r : e->relationships()) {
      if (!r->storesForeignKey()) continue;
      // The destination is part of the kind, so pointing a relationship at another entity is a
      // change of kind, which the migration refuses: the old keys would be read as keys of the
      // wrong table.
      t.columns[columnName(r->name())] = "link:" + r->destinationEntityName();
      // Key columns are indexed without being asked for, since relatedKeys, rowsLinkedTo and the
      // clean-up after a delete search by them.
      t.indexes.insert(columnName(r->name()));
    }
    for (const auto& names : e->indexesOver()) {
      std::string index;
      // Column order is kept, as it matters to SQLite: "a+b" and "b+a" are two indexes. An index
      // over one column yields the plain column name, so it merges in the set with that of an
      // attribute already marked as indexed.
      for (const auto& n : names) index += (index.empty() ? "" : "+") + columnName(n);
      t.indexes.insert(index);
    }
  }
  return schema;
}

// The counterpart of parseSchema: what is written here must be readable there at the next open.
std::string schemaText(const Schema& schema) {
  nlohmann::json entities = nlohmann::json::object();
  for (const auto& [name, t] : schema) {
    nlohmann::json columns = nlohmann::json::object();
    for (const auto& [c, kind] : t.columns) columns[c] = kind;
    entities[name] = {{"columns", columns}, {"indexes", t.indexes}};
  }
  return nlohmann::json{{"format", kFormat}, {"entities", entities}}.dump();
}

// Broken JSON gives a discarded value rather than an exception, because of the last argument; a
// missing member or a wrong type further down throws and is caught. Both end as nullopt, which
// prepareSchema reports as an incompatible store instead of guessing at the tables.
std::optional<Schema> parseSchema(const std::string& text) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("entities") || !j["entities"].is_object()) return std::nullopt;
  Schema schema;
  try {
    for (auto& [name, t] : j["entities"].items()) {
      TableSchema& table = schema[name];
      for (auto& [c, kind] : t.at("columns").items()) table.columns[c] = kind.get<std::string>();
      for (auto& c : t.at("indexes")) table.indexes.insert(c.get<std::string>());
    }
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  return schema;
}

// AUTOINCREMENT makes SQLite keep the highest key ever used in sqlite_sequence, which save reads
// to choose new keys. _opt is the row's version and starts at 1, the same value the insert
// statement writes. The other columns follow in name order, which is harmless as reads and inserts
// name their columns.
std::string createTableSql(const std::string& name, const TableSchema& t) {
  std::string sql = "CREATE TABLE " + quoteName(name) +
                    " (_pk INTEGER PRIMARY KEY AUTOINCREMENT, _opt INTEGER NOT NULL DEFAULT 1";
  for (const auto& [c, kind] : t.columns) sql += ", " + quoteName(c) + " " + sqlType(kind);
  return sql + ")";
}

std::string createIndexSql(const std::string& table, const std::string& index) {
  std::string columns;
  for (const auto& c : indexColumns(index)) columns += (columns.empty() ? "" : ", ") + quoteName(c);
  return "CREATE INDEX " + indexName(table, index) + " ON " + quoteName(table) + " (" + columns + ")";
}

// SQL functions and collations: the same code the in-memory evaluation runs.
void matchFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[2]) == SQLITE_NULL || sqlite3_value_type(argv[3]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  auto op = static_cast<TextOperation>(sqlite3_value_int(argv[0]));
  bool ci = sqlite3_value_int(argv[1]) != 0;
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
  // The length is asked for after the text: fetching the text may convert the value, and only then
  // does the byte count belong to the pointer just returned.
  int textLength = sqlite3_value_bytes(argv[2]);
  const char* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[3]));
  int patternLength = sqlite3_value_bytes(argv[3]);
  sqlite3_result_int(ctx, matchText(op, ci, std::string_view(text ? text : "", text ? textLength : 0),
                                    std::string_view(pattern ? pattern : "", pattern ? patternLength : 0))
                              ? 1
                              : 0);
}

// SQLite hands over lengths and no terminating zero, hence the string views. The collation is a
// template argument because the callback is a plain function pointer; each collation gets its own
// instance.
template <Collation C>
int collate(void*, int na, const void* a, int nb, const void* b) {
  return compareText(std::string_view(static_cast<const char*>(a), na), std::string_view(static_cast<const char*>(b), nb),
                     C);
}

// Functions and collations belong to one connection and must be there before a statement that
// names them is prepared. The chain stops at the first failure. The deterministic flag promises
// SQLite equal results for equal arguments, so matchText must not depend on changing state.
bool registerFunctions(sqlite3* db) {
  int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  return sqlite3_create_function_v2(db, "cd_match", 4, flags, nullptr, matchFunction, nullptr, nullptr, nullptr) ==
             SQLITE_OK &&
         sqlite3_create_collation_v2(db, collationName(Collation::CaseFold), SQLITE_UTF8, nullptr,
                                     collate<Collation::CaseFold>, nullptr) == SQLITE_OK &&
         sqlite3_create_collation_v2(db, collationName(Collation::LocalizedCaseInsensitive), SQLITE_UTF8, nullptr,
                                     collate<Collation::LocalizedCaseInsensitive>, nullptr) == SQLITE_OK &&
         sqlite3_create_collation_v2(db, collationName(Collation::Natural), SQLITE_UTF8, nullptr,
                                     collate<Collation::Natural>, nullptr) == SQLITE_OK;
}

// Texts and bytes are bound in place, not copied: every caller keeps the
// value until the statement is reset (Use), which drops the bindings.
void bindValue(sqlite3_stmt* s, int index, const ns::Value& v) {
  // The forms chosen here are the ones attributeValue reads back: booleans as 0 or 1, dates as
  // seconds since 1970. The index counts from 1, as SQLite's parameters do. A nil value, or a type
  // not listed, is bound as NULL.
  switch (v.type()) {
    case ns::Value::Type::Boolean:
      sqlite3_bind_int(s, index, v.boolValue() ? 1 : 0);
      break;
    case ns::Value::Type::Integer:
      sqlite3_bind_int64(s, index, v.integerValue());
      break;
    case ns::Value::Type::Real:
      sqlite3_bind_double(s, index, v.doubleValue());
      break;
    case ns::Value::Type::Date:
      sqlite3_bind_double(s, index, v.date().timeIntervalSince1970());
      break;
    case ns::Value::Type::String:
      sqlite3_bind_text64(s, index, v.string().data(), v.string().size(), SQLITE_STATIC, SQLITE_UTF8);
      break;
    case ns::Value::Type::Data:
      sqlite3_bind_blob64(s, index, v.data().data(), v.data().size(), SQLITE_STATIC);
      break;
    default:
      sqlite3_bind_null(s, index);
      break;
  }
}

// Decodes by the type SQLite reports for the value itself. readRow uses it for the extra sort
// columns, which come without an attribute description, so a date sorted by arrives here as a
// plain number and a boolean as an integer.
ns::Value columnValue(sqlite3_stmt* s, int column) {
  switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
      return ns::Value(static_cast<long long>(sqlite3_column_int64(s, column)));
    case SQLITE_FLOAT:
      return ns::Value(sqlite3_column_double(s, column));
    case SQLITE_TEXT:
      return ns::Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                   sqlite3_column_bytes(s, column)));
    case SQLITE_BLOB: {
      auto p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, column));
      return ns::Value(ns::Data(p, p + sqlite3_column_bytes(s, column)));
    }
    default:
      return {};
  }
}

// Decodes by the attribute's declared type, which brings back what the column type cannot tell:
// that an INTEGER is a boolean or a REAL a date. NULL becomes an empty value before the type is
// looked at.
ns::Value attributeValue(sqlite3_stmt* s, int column, const AttributeDescription& a) {
  if (sqlite3_column_type(s, column) == SQLITE_NULL) return {};
  switch (a.attributeType()) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
      return ns::Value(static_cast<long long>(sqlite3_column_int64(s, column)));
    case AttributeType::Double:
      return ns::Value(sqlite3_column_double(s, column));
    case AttributeType::Boolean:
      return ns::Value(sqlite3_column_int64(s, column) != 0);
    case AttributeType::String:
      return ns::Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                   sqlite3_column_bytes(s, column)));
    case AttributeType::Date:
      return ns::Value(ns::Date::dateWithTimeIntervalSince1970(sqlite3_column_double(s, column)));
    case AttributeType::Binary: {
      auto p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, column));
      return ns::Value(ns::Data(p, p + sqlite3_column_bytes(s, column)));
    }
    case AttributeType::Transformable: {
      auto p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, column));
      ns::Data bytes(p, p + sqlite3_column_bytes(s, column));
      auto transformer = ValueTransformer::valueTransformerForName(a.valueTransformerName());
      // Without its transformer the attribute reads as empty and the log says so; the rest of the
      // row is still delivered.
      if (!transformer) {
        ns::Log("cd: no value transformer \"" + a.valueTransformerName() + "\" to read " + a.name());
        return {};
      }
      return transformer->reverseTransformedValue(bytes);
    }
  }
  return {};
}

// Resets a cached statement however the use ends.
struct Use {
  // Borrowed, not owned: the statement cache or the Layout finalizes it. It has to outlive this
  // object, so the cache must not be cleared in between.
  sqlite3_stmt* s;
  // Where a read tells the rows it stepped over in full scans.
  std::atomic<std::uint64_t>* scanned = nullptr;
  ~Use() {
    if (s) {
      // The 1 sets SQLite's counter back to zero after reading it. The statement is reused, and
      // without that each use would add the steps of the earlier ones again.
      if (scanned) scanned->fetch_add(sqlite3_stmt_status(s, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1), std::memory_order_relaxed);
      // The reset ends the statement's hold on the database and readies it for the next step. Its
      // result is not looked at, since it repeats the error the last step already returned.
      // Clearing the bindings afterwards drops the pointers into the caller's values.
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  }
};

}  // namespace

// What open works out once per entity, so that reads and saves need not assemble it again. The
// order is a contract: readRow walks the columns and save binds the parameters by counting, with
// attributes first and then keyRelations.
struct SQLiteStore::Layout {
  std::string columns;                   // t0._pk, t0._opt, t0."a", ..., t0."link", ...
  std::vector<std::size_t> keyRelations;  // relationship indexes with a key column
  std::string insertSql;
  // Prepared at the first insert and kept apart from the statement cache, so
  // that a save of thousands of rows neither looks it up by its text nor
  // loses it to the cache's clearing.
  sqlite3_stmt* insertStatement = nullptr;
};

const SQLiteStore::Layout& SQLiteStore::layout(const EntityDescription& entity) const {
  // open appends the layouts in the order of the model's entities, so index() must be the entity's
  // position there.
  return layouts_[entity.index()];
}

// Gives null on failure, with the reason in error if the caller passed one. Once the store object
// exists, its destructor closes the connection on an early return, so the failure paths have
// nothing to release.
std::shared_ptr<SQLiteStore> SQLiteStore::open(const std::string& path, std::shared_ptr<const ManagedObjectModel> model,
                                               const StoreOptions& options, ns::ErrorPtr* error) {
  static const std::set<std::string> kJournalModes = {"DELETE", "TRUNCATE", "PERSIST", "MEMORY", "WAL", "OFF"};
  static const std::set<std::string> kSyncLevels = {"OFF", "NORMAL", "FULL", "EXTRA"};
  if (!kJournalModes.count(upperCase(options.journalMode))) {
    if (error) *error = makeError(StoreOpenError, "unknown journal mode \"" + options.journalMode + "\"");
    return nullptr;
  }
  if (!kSyncLevels.count(upperCase(options.synchronous))) {
    if (error) *error = makeError(StoreOpenError, "unknown sync level \"" + options.synchronous + "\"");
    return nullptr;
  }
  // What stands in the store's place and is neither a file nor a folder (a
  // link, a pipe) is no store: never followed, it is put aside like a
  // damaged file.
  if (struct stat st {}; ::lstat(path.c_str(), &st) == 0) {
    // A folder passes this test and is left to SQLite's open to refuse. It is therefore reported
    // as a store that cannot be opened, not as a damaged one.
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      if (error)
        *error = makeError(StoreCorruptError, "the store's place holds no regular file",
                           ns::Dictionary{{kStorePathKey, ns::Value(path)}});
      return nullptr;
    }
    // Only its owner reads a store, whoever made the file (its journal takes
    // the same mode).
    if (S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) ::chmod(path.c_str(), st.st_mode & 0700);
  }
  // A journal the store keeps between commits is read at the open: a link,
  // a pipe or the like in its place is none (reading a pipe would never
  // end), and goes; a file there is only its owner's too.
  const std::string journal = path + "-journal";
  if (struct stat st {}; ::lstat(journal.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) ::unlink(journal.c_str());
    if (S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) ::chmod(journal.c_str(), st.st_mode & 0700);
  }
  std::shared_ptr<SQLiteStore> store(new SQLiteStore());
  store->path_ = path;
  store->model_ = std::move(model);
  // NOMUTEX leaves the connection without SQLite's own locking, so m_ is what keeps threads apart.
  // NOFOLLOW makes SQLite refuse a link as well, even one that took the place after the lstat
  // above.
  int rc = sqlite3_open_v2(path.c_str(), &store->db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                           nullptr);
  if (rc != SQLITE_OK) {
    // A failed open normally still leaves a handle behind. The message is read from it here, and
    // the store's destructor closes it.
    if (error) *error = sqliteError(openFailureCode(rc), rc, "cannot open the store", store->db_, path);
    return nullptr;
  }
  // From here on result codes may carry detail in their upper bits, which is why comparisons with
  // a primary code mask with 0xff.
  sqlite3_extended_result_codes(store->db_, 1);
  // Seconds to milliseconds: 2.5 becomes 2500. A negative timeout counts as 0, which means a
  // locked file fails at once instead of being waited for.
  sqlite3_busy_timeout(store->db_, static_cast<int>(std::max(0.0, options.busyTimeout) * 1000));
  if (!registerFunctions(store->db_)) {
    if (error) *error = sqliteError(StoreOpenError, SQLITE_ERROR, "cannot set up the store", store->db_, path);
    return nullptr;
  }

  for (const auto& e : store->model_->entities()) {
    // The three lists grow in step, so that names, marks and selected columns keep one order. With
    // one attribute and one key the marks become "?, 1, ?, ?": parameter 1 is the key, the version
    // is the literal 1, and the attribute is parameter 2.
    Layout l;
    l.columns = "t0._pk, t0._opt";
    std::string names = "_pk, _opt", marks = "?, 1";
    for (const auto& a : e->attributes()) {
      l.columns += ", t0." + column(a->name());
      names += ", " + column(a->name());
      marks += ", ?";
    }
    for (const auto& r : e->relationships()) {
      if (!r->storesForeignKey()) continue;
      l.keyRelations.push_back(r->index());
      l.columns += ", t0." + column(r->name());
      names += ", " + column(r->name());
      marks += ", ?";
    }
    l.insertSql = "INSERT INTO " + quoteName(e->name()) + " (" + names + ") VALUES (" + marks + ")";
    store->layouts_.push_back(std::move(l));
  }

  // prepareSchema and the helpers it calls expect m_ to be held, even though nobody else has the
  // store yet.
  std::lock_guard<std::mutex> lock(store->m_);
  if (!store->prepareSchema(options, error)) return nullptr;
  return store;
}

// Statements go before the connection they were prepared on. The insert statements live outside
// the cache and need their own loop; for an entity never inserted the pointer is null, which
// sqlite3_finalize accepts.
SQLiteStore::~SQLiteStore() {
  for (auto& [sql, s] : statements_) sqlite3_finalize(s);
  for (auto& l : layouts_) sqlite3_finalize(l.insertStatement);
  if (db_) sqlite3_close_v2(db_);
}

// The message from sqlite3_exec is freed unread, since failed takes the text from the connection.
// For statements without parameters whose rows do not matter.
bool SQLiteStore::execute(const std::string& sql, ns::ErrorPtr* error, long failCode) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
  sqlite3_free(message);
  if (rc == SQLITE_OK) return true;
  failed(rc, failCode, "the store refused a change", error);
  return false;
}

// Returns a borrowed statement, valid until a later call clears the cache. A caller therefore
// finishes with one, and lets its Use go, before asking for the next; otherwise the reset could
// touch a finalized statement. Needs m_ held. Null means the preparation failed and error is
// filled in if given.
sqlite3_stmt* SQLiteStore::statement(const std::string& sql, ns::ErrorPtr* error, long failCode) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  // The cache is emptied as a whole, not entry by entry: the miss that finds 257 statements in it
  // finalizes them and starts again. This bounds the memory when query texts keep varying.
  if (statements_.size() > 256) {
    for (auto& [text, s] : statements_) sqlite3_finalize(s);
    statements_.clear();
  }
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
  if (rc != SQLITE_OK) {
    failed(rc, failCode, "the store cannot run a query", error);
    return nullptr;
  }
  statements_.emplace(sql, s);
  return s;
}

bool SQLiteStore::prepareSchema(const StoreOptions& options, ns::ErrorPtr* error) {
  auto openFailed = [&](int rc, const std::string& what) {
    failed(rc, openFailureCode(rc), what, error);
    return false;
  };
  // The first statements read the file: a damaged one shows here.
  {
    sqlite3_stmt* s = nullptr;
    std::string sql = "PRAGMA journal_mode=" + upperCase(options.journalMode);
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(s);
      if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) return openFailed(rc, "cannot open the store");
  }
  // The level was checked against the known ones: it adds no statement.
  if (int rc = sqlite3_exec(db_, ("PRAGMA synchronous=" + upperCase(options.synchronous)).c_str(), nullptr, nullptr,
                            nullptr);
      rc != SQLITE_OK)
    return openFailed(rc, "cannot open the store");
  {
    sqlite3_stmt* s = nullptr;
    // The argument ends the check at the first problem, as one is enough to reject the file. A
    // sound file gives the single row "ok"; other text, or none, is taken as damage.
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &s, nullptr);
    std::string verdict;
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      verdict = text ? text : "";
      rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) return openFailed(rc, "cannot check the store");
    if (verdict != "ok") {
      // No connection is passed: the check itself ran without an error, so the connection's
      // message would say nothing of the damage. The text for SQLITE_CORRUPT is used instead.
      if (error)
        *error = sqliteError(StoreCorruptError, SQLITE_CORRUPT, "the store file is damaged (" + verdict + ")", nullptr,
                             path_);
      return false;
    }
  }

  // IMMEDIATE takes the write lock before anything is read. Two processes opening the same new
  // file thus cannot both find it empty and both create the tables; the second waits for up to the
  // busy timeout and then sees the first one's work.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return openFailed(rc, "cannot open the store for writing");
  auto rollback = [&] { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); };
  // The failure is read before the rollback, whose own message (a full
  // disk ends the transaction itself) would take its place.
  auto abandon = [&](int rc, const std::string& what) {
    openFailed(rc, what);
    rollback();
    return false;
  };
  // Rolling back first is fine here, unlike in abandon, because the reason is already in a string
  // and not in the connection's message.
  auto incompatible = [&](const std::string& why) {
    rollback();
    if (error) {
      ns::Dictionary info;
      info.set(kStorePathKey, ns::Value(path_));
      *error = makeError(StoreIncompatibleModelError, "the store cannot be used with this model: " + why, info);
    }
    return false;
  };
  // No row and a NULL both leave out empty and still return SQLITE_OK, so the caller can tell "not
  // there" from "could not be read".
  auto readText = [&](const char* sql, std::optional<std::string>& out) -> int {
    sqlite3_stmt* s = nullptr;
    int r = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
    if (r == SQLITE_OK) {
      r = sqlite3_step(s);
      if (r == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (text) out = std::string(text);
        r = SQLITE_OK;
      } else if (r == SQLITE_DONE) {
        r = SQLITE_OK;
      }
    }
    sqlite3_finalize(s);
    return r;
  };

  std::optional<std::string> metaTable;
  rc = readText("SELECT name FROM sqlite_master WHERE type = 'table' AND name = '_meta'", metaTable);
  if (rc != SQLITE_OK) {
    return abandon(rc, "cannot read the store");
  }
  const Schema wanted = schemaOf(*model_);
  std::vector<std::string> ddl;
  if (!metaTable) {
    std::optional<std::string> anyTable;
    // The underscore is escaped because LIKE takes a bare one as any character: a foreign table
    // called "sqlitedata" would then pass for one of SQLite's own and the file for an empty one.
    rc = readText("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                  anyTable);
    if (rc != SQLITE_OK) {
      return abandon(rc, "cannot read the store");
    }
    if (anyTable) return incompatible("the file holds tables of another kind of database");
    ddl.push_back("CREATE TABLE \"_meta\" (key TEXT PRIMARY KEY, value TEXT)");
    for (const auto& [name, t] : wanted) {
      ddl.push_back(createTableSql(name, t));
      for (const auto& c : t.indexes) ddl.push_back(createIndexSql(name, c));
    }
    // Made once for a new file and written to _meta below. Later opens, migrations included, read
    // it back, so the identifier stays with the file.
    identifier_ = ns::UUID().UUIDString();
  } else {
    std::optional<std::string> stored, uuid;
    if ((rc = readText("SELECT value FROM \"_meta\" WHERE key = 'schema'", stored)) != SQLITE_OK ||
        (rc = readText("SELECT value FROM \"_meta\" WHERE key = 'uuid'", uuid)) != SQLITE_OK) {
      return abandon(rc, "cannot read the store");
    }
    std::optional<Schema> have = stored ? parseSchema(*stored) : std::nullopt;
    if (!have || !uuid) return incompatible("its description is missing or unreadable");
    identifier_ = *uuid;
    // Equal descriptions skip all of this and leave ddl empty. If they differ, both options have
    // to be on.
    if (*have != wanted) {
      if (!options.migrateStoresAutomatically || !options.inferMappingModelAutomatically)
        return incompatible("it was made for another model and migration is off");
      // Check everything before changing anything.
      for (const auto& [name, t] : wanted) {
        auto it = have->find(name);
        if (it == have->end()) continue;
        for (const auto& [c, kind] : t.columns) {
          // Only a column present on both sides can clash. One that was "integer" and is now
          // "string" stops the open with both words in the message; the values are not converted.
          auto old = it->second.columns.find(c);
          if (old != it->second.columns.end() && old->second != kind)
            return incompatible(name + "." + c + " was " + old->second + " and is now " + kind);
        }
      }
      // Tables and columns are matched by name alone. A renamed entity or attribute looks like one
      // that left and one that is new, so its old values go with the dropped part.
      for (const auto& [name, t] : *have)
        if (!wanted.count(name)) ddl.push_back("DROP TABLE " + quoteName(name));
      for (const auto& [name, t] : wanted) {
        auto it = have->find(name);
        if (it == have->end()) {
          ddl.push_back(createTableSql(name, t));
          for (const auto& c : t.indexes) ddl.push_back(createIndexSql(name, c));
          continue;
        }
        const TableSchema& old = it->second;
        // The order of the four steps matters. SQLite refuses to drop a column an index still
        // uses, so indexes go first, and new ones come last, once their columns exist. If column b
        // leaves a table with indexes "a" and "a+b", then "a+b" is dropped, then b, and "a" stays
        // untouched.
        for (const auto& c : old.indexes)
          if (!t.indexes.count(c) || !hasColumnsOf(t, c)) ddl.push_back("DROP INDEX IF EXISTS " + indexName(name, c));
        for (const auto& [c, kind] : old.columns)
          if (!t.columns.count(c))
            ddl.push_back("ALTER TABLE " + quoteName(name) + " DROP COLUMN " + quoteName(c));
        // Added columns have no default, so rows already in the table read as NULL there.
        for (const auto& [c, kind] : t.columns)
          if (!old.columns.count(c))
            ddl.push_back("ALTER TABLE " + quoteName(name) + " ADD COLUMN " + quoteName(c) + " " + sqlType(kind));
        for (const auto& c : t.indexes)
          if (!old.indexes.count(c) || !hasColumnsOf(old, c)) ddl.push_back(createIndexSql(name, c));
      }
    }
  }
  for (const auto& sql : ddl) {
    char* message = nullptr;
    rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    std::string why = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    if (rc != SQLITE_OK) {
      // A plain SQLITE_ERROR means SQLite turned down the statement itself, which is blamed on the
      // model. Other codes, such as a full disk or a failed write, say nothing about the model and
      // are reported as open failures.
      if (isCorruption(rc) || (rc & 0xff) != SQLITE_ERROR) return abandon(rc, "cannot prepare the store");
      return incompatible(why);
    }
  }
  // With no statements run, the description in the file is already right and is not rewritten.
  if (!ddl.empty()) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO \"_meta\" (key, value) VALUES (?, ?), (?, ?), (?, ?)", -1, &s,
                            nullptr);
    if (rc == SQLITE_OK) {
      std::string text = schemaText(wanted), format = std::to_string(kFormat);
      const std::string* values[] = {&text, &identifier_, &format};
      const char* keys[] = {"schema", "uuid", "format"};
      for (int i = 0; i < 3; ++i) {
        // Each pair takes two parameters: i = 0 fills 1 and 2, i = 1 fills 3 and 4, i = 2 fills 5
        // and 6. The keys are literals and can be bound in place, while the values are copied.
        sqlite3_bind_text(s, 2 * i + 1, keys[i], -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2 * i + 2, values[i]->c_str(), -1, SQLITE_TRANSIENT);
      }
      rc = sqlite3_step(s) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) return abandon(rc, "cannot write the store's description");
  }
  // Also reached when nothing changed, as it gives back the write lock taken by BEGIN IMMEDIATE.
  rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return abandon(rc, "cannot prepare the store");
  return true;
}

// Damage outranks the code the caller asked for, so a corrupt file found during a fetch or a save
// is reported as corrupt too. It reads the connection's message and therefore has to be called
// before a rollback or another statement.
void SQLiteStore::failed(int rc, long code, const std::string& what, ns::ErrorPtr* error) {
  if (error) *error = sqliteError(isCorruption(rc) ? StoreCorruptError : code, rc, what, db_, path_);
}

// Decodes the current row by position, in the order open gave the columns. With two attributes,
// one key and one sort column: 0 is the key, 1 the version, 2 and 3 the attributes, 4 the link, 5
// the extra. The row may be a reused or moved-from one, so each list is cleared or reassigned
// first.
bool SQLiteStore::readRow(sqlite3_stmt* s, const EntityDescription& entity, std::size_t extras, StoredRow& row) {
  const Layout& l = layout(entity);
  rowsRead_.fetch_add(1, std::memory_order_relaxed);
  row.pk = sqlite3_column_int64(s, 0);
  row.version = sqlite3_column_int64(s, 1);
  int column = 2;
  row.attributes.clear();
  row.attributes.reserve(entity.attributes().size());
  for (const auto& a : entity.attributes()) row.attributes.push_back(attributeValue(s, column++, *a));
  // One slot per relationship, filled only for those with a key column. A 0 means no link: SQLite
  // reads a NULL key as 0, and keys start at 1.
  row.links.assign(entity.relationships().size(), 0);
  for (std::size_t r : l.keyRelations) row.links[r] = sqlite3_column_int64(s, column++);
  row.extras.clear();
  for (std::size_t i = 0; i < extras; ++i) row.extras.push_back(columnValue(s, column++));
  return true;
}

bool SQLiteStore::fetchRows(const CompiledQuery& q, std::size_t limit, std::size_t offset, bool withSortColumns,
                            std::vector<StoredRow>& rows, ns::ErrorPtr* error) {
  const bool read = eachRow(q, limit, offset, withSortColumns, [&rows](StoredRow& row) { rows.push_back(std::move(row)); },
                            error);
  // The rows delivered before an error are dropped, so the caller never takes a partial result for
  // a whole one. What the vector held before the call goes as well.
  if (!read) rows.clear();
  return read;
}

// The callback runs while m_ is held, so it must not call back into the store: the mutex is not
// recursive and would block. It gets the same StoredRow each time, refilled by the next step, so
// it has to move or copy what it keeps. After a failure it may already have seen some rows.
bool SQLiteStore::eachRow(const CompiledQuery& q, std::size_t limit, std::size_t offset, bool withSortColumns,
                          const std::function<void(StoredRow&)>& each, ns::ErrorPtr* error) {
  std::lock_guard<std::mutex> lock(m_);
  std::string sql = "SELECT " + layout(*q.entity).columns;
  if (withSortColumns)
    for (const auto& c : q.sortColumns) sql += ", " + c;
  sql += " " + q.from;
  if (!q.where.empty()) sql += " WHERE " + q.where;
  sql += " " + q.orderBy;
  bool paged = limit || offset;
  // The numbers are bound rather than written into the text, so different pages of one query share
  // a cached statement.
  if (paged) sql += " LIMIT ? OFFSET ?";
  sqlite3_stmt* s = statement(sql, error, StoreIOError);
  if (!s) return false;
  // Declared after the lock, so it is destroyed first: the statement is reset while m_ is still
  // held.
  Use use{s, &rowsScanned_};
  int i = 1;
  for (const auto& v : q.bindings) bindValue(s, i++, v);
  if (paged) {
    // A limit of 0 means no limit, for which SQLite takes a negative number. A limit of 0 with an
    // offset of 20 becomes LIMIT -1 OFFSET 20; a bound 0 would return nothing.
    sqlite3_bind_int64(s, i++, limit ? static_cast<sqlite3_int64>(limit) : -1);
    sqlite3_bind_int64(s, i++, static_cast<sqlite3_int64>(offset));
  }
  std::size_t extras = withSortColumns ? q.sortColumns.size() : 0;
  int rc;
  StoredRow row;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    readRow(s, *q.entity, extras, row);
    each(row);
  }
  if (rc != SQLITE_DONE) {
    failed(rc, StoreIOError, "cannot fetch " + q.entity->name(), error);
    return false;
  }
  return true;
}

// Counts with the same source and condition as eachRow but without its order or paging. COUNT(*)
// gives one row even for an empty table, so any other outcome is an error, and count is then left
// as it was.
bool SQLiteStore::countRows(const CompiledQuery& q, std::int64_t& count, ns::ErrorPtr* error) {
  std::lock_guard<std::mutex> lock(m_);
  std::string sql = "SELECT COUNT(*) " + q.from;
  if (!q.where.empty()) sql += " WHERE " + q.where;
  sqlite3_stmt* s = statement(sql, error, StoreIOError);
  if (!s) return false;
  Use use{s, &rowsScanned_};
  int i = 1;
  for (const auto& v : q.bindings) bindValue(s, i++, v);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW) {
    failed(rc, StoreIOError, "cannot count " + q.entity->name(), error);
    return false;
  }
  count = sqlite3_column_int64(s, 0);
  return true;
}

// Runs head + " IN (...)" over the keys, so head must end with the expression to test, and m_ must
// be held. 1200 keys make three runs of 500, 500 and 200, the first two sharing one cached
// statement. No keys means no query and success. Rows come in no promised order, and a key
// repeated in two chunks gives its rows twice.
bool SQLiteStore::eachKeyChunk(const std::string& head, const std::vector<std::int64_t>& keys,
                               const std::function<void(sqlite3_stmt*)>& row, const std::string& what,
                               ns::ErrorPtr* error, const std::vector<ns::Value>* leading) {
  for (std::size_t start = 0; start < keys.size(); start += kChunk) {
    std::size_t n = std::min(kChunk, keys.size() - start);
    std::string sql = head + " IN (";
    for (std::size_t i = 0; i < n; ++i) sql += i ? ",?" : "?";
    sql += ")";
    sqlite3_stmt* s = statement(sql, error, StoreIOError);
    if (!s) return false;
    Use use{s, &rowsScanned_};
    int at = 1;
    // The placeholders within head stand before the IN list, so their values take the first
    // numbers. They are bound anew for each chunk, as Use clears them.
    if (leading)
      for (const auto& v : *leading) bindValue(s, at++, v);
    for (std::size_t i = 0; i < n; ++i) sqlite3_bind_int64(s, at++, keys[start + i]);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
    if (rc != SQLITE_DONE) {
      failed(rc, StoreIOError, what, error);
      return false;
    }
  }
  return true;
}

// Finds the rows of the query's entity from which the joined table under alias is reached at one
// of the keys. The query's condition is not applied; keysMatching does that. A root row that joins
// to several of the keys can appear more than once in out.
bool SQLiteStore::rootKeysReaching(const CompiledQuery& q, const std::string& alias,
                                   const std::vector<std::int64_t>& keys, std::vector<std::int64_t>& out,
                                   ns::ErrorPtr* error) {
  std::lock_guard<std::mutex> lock(m_);
  return eachKeyChunk(
      "SELECT t0._pk " + q.from + " WHERE " + alias + "._pk", keys,
      [&](sqlite3_stmt* s) { out.push_back(sqlite3_column_int64(s, 0)); }, "cannot fetch " + q.entity->name(), error);
}

bool SQLiteStore::keysMatching(const CompiledQuery& q, const std::vector<std::int64_t>& keys,
                               std::vector<std::int64_t>& out, ns::ErrorPtr* error) {
  std::lock_guard<std::mutex> lock(m_);
  // The brackets keep the condition together: in "a OR b AND key", AND binds tighter, and rows
  // matching a would come back whatever their key. The condition's values are passed as leading
  // ones, ahead of the keys.
  return eachKeyChunk(
      "SELECT t0._pk " + q.from + " WHERE " + (q.where.empty() ? std::string() : "(" + q.where + ") AND ") + "t0._pk",
      keys, [&](sqlite3_stmt* s) { out.push_back(sqlite3_column_int64(s, 0)); }, "cannot fetch " + q.entity->name(),
      error, &q.bindings);
}

// A key without a row is simply absent from the result and is no error. Rows may be fewer than the
// keys and in another order, so they have to be matched by pk. They are appended to what the
// vector holds.
bool SQLiteStore::loadRows(const EntityDescription& entity, const std::vector<std::int64_t>& keys,
                           std::vector<StoredRow>& rows, ns::ErrorPtr* error) {
  std::lock_guard<std::mutex> lock(m_);
  return eachKeyChunk(
      "SELECT " + layout(entity).columns + " FROM " + quoteName(entity.name()) + " t0 WHERE t0._pk", keys,
      [&](sqlite3_stmt* s) {
        rows.emplace_back();
        readRow(s, entity, 0, rows.back());
      },
      "cannot read " + entity.name(), error);
}

// keyHolder must be the side that stores the foreign key, as the other has no column to search.
// Sorting by key gives a to-many relationship the same order at each read.
bool SQLiteStore::relatedKeys(const RelationshipDescription& keyHolder, std::int64_t target,
                              std::vector<std::int64_t>& out, ns::ErrorPtr* error) {
  std::lock_guard<std::mutex> lock(m_);
  std::string sql = "SELECT _pk FROM " + quoteName(keyHolder.entity()->name()) + " WHERE " +
                    column(keyHolder.name()) + " = ? ORDER BY _pk";
  sqlite3_stmt* s = statement(sql, error, StoreIOError);
  if (!s) return false;
  Use use{s};
  sqlite3_bind_int64(s, 1, target);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.push_back(sqlite3_column_int64(s, 0));
  if (rc != SQLITE_DONE) {
    failed(rc, StoreIOError, "cannot read " + keyHolder.name(), error);
    return false;
  }
  return true;
}

bool SQLiteStore::rowsLinkedTo(const RelationshipDescription& keyHolder, const std::vector<std::int64_t>& targets,
                               std::vector<StoredRow>& rows, ns::ErrorPtr* error) {
  std::lock_guard<std::mutex> lock(m_);
  const EntityDescription& entity = *keyHolder.entity();
  // Marks where this call's rows begin, so that the sort below leaves rows the caller already had
  // in place. The sort is needed because each chunk brings its rows in its own order; afterwards
  // they are ordered by key, as in relatedKeys.
  const std::size_t first = rows.size();
  bool ok = eachKeyChunk(
      "SELECT " + layout(entity).columns + " FROM " + quoteName(entity.name()) + " t0 WHERE t0." +
          column(keyHolder.name()),
      targets,
      [&](sqlite3_stmt* s) {
        rows.emplace_back();
        readRow(s, entity, 0, rows.back());
      },
      "cannot read " + keyHolder.name(), error);
  std::sort(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end(),
            [](const StoredRow& a, const StoredRow& b) { return a.pk < b.pk; });
  return ok;
}

// A changed stamp tells that the content may have changed since the last one was taken. The save
// count sits above the low 24 bits, which leaves those to the data version: 3 saves and version 5
// give 3 * 16777216 + 5 = 50331653.
std::uint64_t SQLiteStore::contentStamp() {
  std::lock_guard<std::mutex> lock(m_);
  return contentStampLocked();
}

// The saves through this connection, and the commits of every other one
// (SQLite's data version, a small counter; one that cannot be read counts
// as a change).
std::uint64_t SQLiteStore::contentStampLocked() { return (saves_ << 24) ^ dataVersionLocked(); }

std::uint64_t SQLiteStore::dataVersionLocked() {
  std::uint64_t version = ++unreadVersions_ << 40;
  if (sqlite3_stmt* s = statement("PRAGMA data_version", nullptr, StoreIOError)) {
    Use use{s};
    if (sqlite3_step(s) == SQLITE_ROW) version = static_cast<std::uint64_t>(sqlite3_column_int64(s, 0));
  }
  return version;
}

// Applies inserts, then updates, then deletes in one transaction. insertedKeys runs parallel to
// changes.inserts; updatedVersions and conflicted run parallel to changes.updates. If anything
// fails, the transaction is rolled back and the outcome is empty again, so no key or version of an
// undone write gets out.
bool SQLiteStore::save(const ChangeSet& changes, bool failOnConflict, SaveOutcome& outcome, ns::ErrorPtr* error) {
  std::lock_guard<std::mutex> lock(m_);
  outcome = SaveOutcome();
  if (!execute("BEGIN IMMEDIATE", error, SaveFailedError)) return false;
  // Read within the transaction, the stamps on either side of it need no
  // read of their own: no other connection commits before it ends, and this
  // one's commit leaves the version as it is.
  const std::uint64_t version = dataVersionLocked();
  const std::uint64_t stampBefore = (saves_ << 24) ^ version;
  // The error is taken before the ROLLBACK, which would replace the connection's message.
  // Statements below are prepared with a null error because this fills it in.
  auto fail = [&](int rc, const std::string& what) {
    failed(rc, SaveFailedError, what, error);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    outcome = SaveOutcome();
    return false;
  };
  // A link to an object from this same save names its position among the inserts, and its key is
  // looked up in insertedKeys, which must be filled by then. If insert 0 was given key 11, a link
  // to it binds 11. A key of 0 stands for no link and becomes NULL.
  auto bindLink = [&](sqlite3_stmt* s, int index, const LinkValue& link) {
    if (link.isInserted())
      sqlite3_bind_int64(s, index, outcome.insertedKeys[link.insertIndex()]);
    else if (link.pk())
      sqlite3_bind_int64(s, index, link.pk());
    else
      sqlite3_bind_null(s, index);
  };

  // Keys of new rows are chosen up front, so that new rows can point at each
  // other in one pass; AUTOINCREMENT never hands out a key twice.
  std::map<const EntityDescription*, std::int64_t> next;
  for (const auto& op : changes.inserts) {
    if (next.count(op.entity)) continue;
    // The sequence remembers keys of deleted rows, and the table's own maximum covers a missing
    // sequence entry. With a sequence of 10 and a highest row of 8, the new rows get 11, 12 and so
    // on; a table never used starts at 1. The write lock keeps other connections from taking the
    // same keys.
    std::string sql = "SELECT MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = ?), 0), "
                      "COALESCE((SELECT MAX(_pk) FROM " + quoteName(op.entity->name()) + "), 0))";
    sqlite3_stmt* s = statement(sql, nullptr, SaveFailedError);
    if (!s) return fail(sqlite3_errcode(db_), "cannot save " + op.entity->name());
    Use use{s};
    sqlite3_bind_text(s, 1, op.entity->name().c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) return fail(rc, "cannot save " + op.entity->name());
    next[op.entity] = sqlite3_column_int64(s, 0) + 1;
  }
  for (const auto& op : changes.inserts) outcome.insertedKeys.push_back(next[op.entity]++);

  // Cursors through two flat lists that cover all the inserts together. insertLinks must have an
  // entry for each key column of each insert, transformed one for each transformable value that is
  // not null, both in the order of these loops. A missing entry would shift the values of the rows
  // after it.
  std::size_t nextLink = 0, transformed = 0;
  for (std::size_t i = 0; i < changes.inserts.size(); ++i) {
    const InsertOp& op = changes.inserts[i];
    Layout& l = layouts_[op.entity->index()];
    if (!l.insertStatement) {
      int rc = sqlite3_prepare_v3(db_, l.insertSql.c_str(), static_cast<int>(l.insertSql.size()),
                                  SQLITE_PREPARE_PERSISTENT, &l.insertStatement, nullptr);
      if (rc != SQLITE_OK) {
        sqlite3_finalize(l.insertStatement);
        // Back to null, so that the next save prepares it again and the destructor does not
        // finalize it twice.
        l.insertStatement = nullptr;
        return fail(rc, "cannot save " + op.entity->name());
      }
    }
    sqlite3_stmt* s = l.insertStatement;
    Use use{s};
    int at = 1;
    sqlite3_bind_int64(s, at++, outcome.insertedKeys[i]);
    for (const auto& a : op.entity->attributes()) {
      const ns::Value& v = (*op.values)[a->index()];
      // A null transformable has no entry in transformed: it is bound as it is, giving NULL, and
      // the cursor stays put.
      const bool made = a->attributeType() == AttributeType::Transformable && !v.isNilOrNull();
      bindValue(s, at++, made ? changes.transformed[transformed++] : v);
    }
    for (std::size_t k = 0; k < l.keyRelations.size(); ++k) bindLink(s, at++, changes.insertLinks[nextLink++]);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) return fail(rc, "cannot insert into " + op.entity->name());
  }

  for (const auto& op : changes.updates) {
    std::string sql = "UPDATE " + quoteName(op.entity->name()) + " SET ";
    for (const auto& [index, v] : op.attributes) sql += column(op.entity->attributes()[index]->name()) + " = ?, ";
    for (const auto& [index, link] : op.links)
      sql += column(op.entity->relationships()[index]->name()) + " = ?, ";
    // Each assignment above ends with a comma, and the version closes the list, so nothing needs
    // trimming. An update without attributes or links is still valid SQL and only raises the
    // version. RETURNING hands back the new version without a second query.
    sql += "_opt = _opt + 1 WHERE _pk = ? RETURNING _opt";
    sqlite3_stmt* s = statement(sql, nullptr, SaveFailedError);
    if (!s) return fail(sqlite3_errcode(db_), "cannot save " + op.entity->name());
    Use use{s};
    int at = 1;
    for (const auto& [index, v] : op.attributes) bindValue(s, at++, *v);
    for (const auto& [index, link] : op.links) bindLink(s, at++, link);
    sqlite3_bind_int64(s, at, op.pk);
    int rc = sqlite3_step(s);
    // Stays 0 if no row has this key, which cannot be mistaken for a version, as those start at 1.
    std::int64_t version = 0;
    if (rc == SQLITE_ROW) {
      version = sqlite3_column_int64(s, 0);
      // The first step delivered the returned row; this one runs the statement to its end and
      // shows whether it succeeded.
      rc = sqlite3_step(s);
    }
    if (rc != SQLITE_DONE) return fail(rc, "cannot update " + op.entity->name());
    // The update itself raised the version by one. Read at 4 and still 4 in the store, it is now 5
    // and matches; changed meanwhile to 6, it is now 7 and conflicts. A row that is gone does not
    // count as a conflict and is reported with version 0.
    bool conflict = version != 0 && version != op.expectedVersion + 1;
    if (conflict && failOnConflict) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      outcome = SaveOutcome();
      if (error)
        *error = makeError(MergeConflictError, op.entity->name() + " " + std::to_string(op.pk) +
                                                   " changed in the store since it was read");
      return false;
    }
    // Reached with a conflict only when the caller accepts them: the new values then stand over
    // the other change, and the flag tells the caller so.
    outcome.updatedVersions.push_back(version);
    outcome.conflicted.push_back(conflict);
  }

  for (const auto& op : changes.deletes) {
    std::string sql = "DELETE FROM " + quoteName(op.entity->name()) + " WHERE _pk = ?";
    sqlite3_stmt* s = statement(sql, nullptr, SaveFailedError);
    if (!s) return fail(sqlite3_errcode(db_), "cannot save " + op.entity->name());
    {
      // The block ends this use before the clean-up asks for further statements, since such a call
      // may empty the cache and finalize this one. Deleting a key that has no row succeeds.
      Use use{s};
      sqlite3_bind_int64(s, 1, op.pk);
      int rc = sqlite3_step(s);
      if (rc != SQLITE_DONE) return fail(rc, "cannot delete from " + op.entity->name());
    }
    // No row may keep pointing at a deleted one. This is a clean-up, not a
    // change: it does not count as a new version of the row.
    for (const auto& e : model_->entities()) {
      for (const auto& r : e->relationships()) {
        // Looks through the whole model, as the entities pointing here are not known from the
        // deleted one; a relationship of an entity to itself is covered too.
        if (!r->storesForeignKey() || r->destinationEntity() != op.entity) continue;
        std::string clear = "UPDATE " + quoteName(e->name()) + " SET " + column(r->name()) + " = NULL WHERE " +
                            column(r->name()) + " = ?";
        sqlite3_stmt* c = statement(clear, nullptr, SaveFailedError);
        if (!c) return fail(sqlite3_errcode(db_), "cannot save " + e->name());
        Use use{c};
        sqlite3_bind_int64(c, 1, op.pk);
        int rc = sqlite3_step(c);
        if (rc != SQLITE_DONE) return fail(rc, "cannot update " + e->name());
      }
    }
  }

  // A commit can fail with the transaction still open, for instance when the file is busy; fail
  // then rolls it back.
  int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "cannot commit the changes");
  // Counted only once the commit has succeeded, so a failed save leaves the stamp alone. A caller
  // whose own stamp equals stampBefore knows nothing else was written in between and can go on
  // with stampAfter: with version 5, the fourth save moves it from 50331653 to 67108869.
  ++saves_;
  outcome.stampBefore = stampBefore;
  outcome.stampAfter = (saves_ << 24) ^ version;
  return true;
}

}  // namespace cd::detail

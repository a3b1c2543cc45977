// Errors of the object store: one domain, one code per kind of failure.
#pragma once

#include <string>

#include "platform/foundation/Error.h"

namespace cd {

inline constexpr const char* kCoreDataErrorDomain = "cd.CoreDataErrorDomain";

enum CoreDataErrorCode : long {
  // Opening a store.
  StoreCorruptError = 1,         // damaged file, or not a database at all
  StoreIncompatibleModelError = 2,  // the store's schema cannot be migrated to the model
  StoreOpenError = 3,            // anything else: cannot open, read-only
  StoreFullError = 4,            // no room left for the store's file
  // Working with a store.
  NoStoreError = 10,             // the context has no coordinator with a store
  SaveFailedError = 11,          // the database refused the changes; nothing was written
  ValidationError = 12,          // a delete rule or a value transformer refused a record
  MergeConflictError = 13,       // the row changed in the store and the policy says fail
  InvalidFetchError = 14,        // unknown entity or key, bad comparison, unset variable
  ObjectNotFoundError = 15,      // no row for that object id
  ModelError = 16,               // a model that cannot be used
  StoreIOError = 17,             // the database failed while reading
};

// User-info keys of store errors.
inline constexpr const char* kSQLiteResultCodeKey = "SQLiteResultCode";  // extended result code
inline constexpr const char* kStorePathKey = "StorePath";

// How opening a store failed: what the data store's recovery decides by.
enum class StoreFailureKind { None, Corrupt, IncompatibleModel, NoRoom, Other };
StoreFailureKind storeFailureKind(const ns::ErrorPtr& error);

// An error of this domain with the message as its description.
ns::ErrorPtr makeError(CoreDataErrorCode code, const std::string& message, ns::Dictionary userInfo = {});

}  // namespace cd

// Emptying one table of a document-tree store, as both data stores do it:
// a plain fetch of every row, each row handed over (deleted by default),
// then a save when the context has changes (a failed save is logged only).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/coredata/ManagedObject.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/URL.h"

class TableClearing {
 public:
  using RowAction = std::function<void(const std::shared_ptr<cd::ManagedObject>& row)>;

  // Inside the context's perform-and-wait. A failed fetch leaves the table
  // as it is and answers false; otherwise `forEachRow` runs for every row
  // before it is deleted (with keepRows, the rows stay).
  static bool clearEntity(const std::shared_ptr<cd::ManagedObjectContext>& context, std::string_view entityName,
                          const RowAction& forEachRow = nullptr, bool keepRows = false);

  // Empties the folder and removes it; failures are not reported.
  static void removeFolder(const ns::URL& folder);

  // List entries ("docid", "SaveID" a file URL text) of the user's local
  // lists. The saved files of cached entries that no fresh entry names are
  // deleted.
  static void clearDeletedFileCache(const ns::Array& fileArray, const ns::Array& cachedStruct);
  // Each fresh entry takes the saved file of the first cached entry with
  // its "docid", when that one names a file URL with a path.
  static void loadSaveID(ns::Array& fileArray, const ns::Array& cachedStruct);
  // The old form of the first: the cached entries no fresh entry names
  // also leave the cached list.
  static void clearDeletedFileCacheAndDrop(const ns::Array& fileArray, ns::Array& cachedStruct);
  // The cached entry of a document id: the entry with the same last id
  // component in "struct.plist" of its parent's folder below `root`;
  // nothing when there is none.
  static std::optional<ns::Dictionary> cachedEntryOfGNS(const std::string& root, std::string_view gns);
};

// Rows of the document tree for the fixtures of either generation's store:
// an object of an entity in a context, and an entry with its detail and,
// when asked, a library root.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/model/FolderStructEntities.h"
#include "platform/coredata/EntityDescription.h"

namespace corvane::test {

template <class T>
std::shared_ptr<T> insertRow(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  return std::dynamic_pointer_cast<T>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context));
}

inline std::shared_ptr<DocRelation> entryRow(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                             const std::string& docID, std::optional<std::int64_t> rootType = {}) {
  auto relation = insertRow<DocRelation>(context);
  auto detail = insertRow<DocDetail>(context);
  relation->setDocID(docID);
  relation->setDocDetail(detail);
  if (rootType) {
    auto root = insertRow<RootFolderDetail>(context);
    root->setDocType(*rootType);
    detail->setRootFolderDetail(root);
  }
  return relation;
}

}  // namespace corvane::test

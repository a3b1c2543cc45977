// Records of the document tree made in a test: a record of an entity, and a
// node with its details under an optional parent. Not saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/model/FolderStructEntities.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/coredata/ManagedObjectContext.h"

namespace treerecords {

template <class T>
std::shared_ptr<T> insert(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  return std::dynamic_pointer_cast<T>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context));
}

inline std::shared_ptr<DocRelation> node(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                         const std::string& docID, const std::string& name, std::int64_t size,
                                         const std::shared_ptr<DocRelation>& parent) {
  auto n = insert<DocRelation>(context);
  n->setDocID(docID);
  auto d = insert<DocDetail>(context);
  d->setDocName(name);
  d->setDataSize(size);
  n->setDocDetail(d);
  if (parent) n->setParent(parent);
  return n;
}

// Empties the tree and what hangs from it, saved: a suite whose server hands
// out the same ids in every test starts each from nothing. A tear-down
// after a set-up that stopped before the store was opened (a server that
// could not start) has no tree to clear.
inline void clearTree(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  if (!context) return;
  context->save();
  for (const char* entity : {"DocRelation", "DocDetail", "RootFolderDetail", "SearchDocDetail", "DocDownload",
                             "DocPreview", "DocThumbnail", "DocUpload", "History", "DocRecycle"})
    for (const auto& record :
         context->executeFetchRequest_error(cd::FetchRequest::fetchRequestWithEntityName(entity), nullptr))
      context->deleteObject(record);
  context->save();
}

}  // namespace treerecords

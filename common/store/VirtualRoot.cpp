/*
 * Finds a document type's root node by a fetch template and otherwise builds one from three linked
 * entities in the same context.
 */
#include "common/store/VirtualRoot.h"

#include "common/model/FolderStructEntities.h"
#include "common/store/TreeFetch.h"
#include "platform/coredata/EntityDescription.h"

std::shared_ptr<DocRelation> virtualRootOfType(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                               std::int64_t docType) {
  if (!context) return nullptr;
  auto rows = TreeFetch::runTemplate(context, "FETCH_GET_ROOT", ns::Dictionary{{"DOCTYPE", docType}});
  // A found row ends the search: if it is no DocRelation the result is null, and nothing is
  // inserted.
  if (!rows.empty()) return std::dynamic_pointer_cast<DocRelation>(rows.front());
  auto insert = [&](const char* entity) {
    return cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(entity, context);
  };
  auto relation = std::dynamic_pointer_cast<DocRelation>(insert(DocRelation::kEntityName));
  auto detail = std::dynamic_pointer_cast<DocDetail>(insert(DocDetail::kEntityName));
  auto root = std::dynamic_pointer_cast<RootFolderDetail>(insert(RootFolderDetail::kEntityName));
  if (!relation || !detail || !root) return nullptr;
  relation->setDocID(std::string("/"));
  relation->setDocDetail(detail);
  // Roots made here all have the id "/", so the type set here is what tells them apart.
  root->setDocType(docType);
  detail->setRootFolderDetail(root);
  return relation;
}

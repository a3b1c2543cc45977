/*
 * Reads folders and template results from the Core Data tree by handing this store's contexts to
 * the shared TreeFetch code. Both folder fetches run through contentsOf, which also notes on the
 * shared store whether the display order applies. Their template name and variables are unnamed
 * and unused: the relation and the kind of rows alone decide the result.
 */
#include "common/model/FolderStructEntities.h"
#include "common/store/TreeFetch.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"

namespace {

TreeFetch::FolderContents contentsOf(const std::shared_ptr<DocRelation>& relation, TreeFetch::Rows rows) {
  auto store = PXDData::sharedInstance();
  auto contents =
      TreeFetch::folderContents(store->coreDataOperator()->managedObjectContext(), relation, rows, store->sFlagIsLogin());
  // Set only when the fetch came to a decision; with no value the store keeps the flag from an
  // earlier folder.
  if (contents.isUseDisplayorder) store->setIsUseDisplayorder(*contents.isUseDisplayorder);
  return contents;
}

}  // namespace

PXDData::Records PXDData::getSingleFetchResultWithFetchName_withFetchVariables(
    std::string_view name, const std::optional<ns::Dictionary>& variables) {
  // Held in a local so that both contexts come from the same stack, even if the store's operator
  // is replaced meanwhile.
  auto op = sharedInstance()->coreDataOperator();
  return TreeFetch::runSingleTemplate(op->backgroundManagedObjectContext(), op->managedObjectContext(), name, variables);
}

TreeFetch::FolderContents PXDData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation(
    std::string_view, const std::optional<ns::Dictionary>&, const std::shared_ptr<DocRelation>& relation) {
  return contentsOf(relation, TreeFetch::Rows::FoldersAndFiles);
}

TreeFetch::FolderContents PXDData::getFetchedResultsControllerWithFetchNameWithoutFile_withFetchVariables_withDocRelation(
    std::string_view, const std::optional<ns::Dictionary>&, const std::shared_ptr<DocRelation>& relation) {
  return contentsOf(relation, TreeFetch::Rows::FoldersOnly);
}

void PXDData::isUseDisplayorderForRootCustomFolder(const std::vector<std::shared_ptr<DocRelation>>& relations) {
  setIsUseDisplayorder(TreeFetch::isUseDisplayorderForRootCustomFolder(relations));
}

std::vector<std::shared_ptr<DocRelation>> PXDData::sortFetchResultFolderUseDisplayorder(
    const std::vector<std::shared_ptr<DocRelation>>& relations) {
  return TreeFetch::sortFetchResultFolderUseDisplayorder(relations);
}

// The old store's reads of the document tree and of the servers: the three
// fetch methods, the list screens' sections and their row order, over the
// shared TreeFetch with the old rules.
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TreeFetch.h"
#include "oldgen/store/KMData.h"

namespace {

TreeFetch::FolderContents oldFolderContents(const std::shared_ptr<DocRelation>& relation, TreeFetch::Rows rows) {
  auto store = KMData::sharedInstance();
  return TreeFetch::folderContents(store->coreDataOperator()->managedObjectContext(), relation, rows,
                                   store->sFlagIsLogin(), TreeFetch::Rules::oldGeneration());
}

}  // namespace

KMData::Records KMData::getSingleFetchResultWithFetchName_withFetchVariables(
    std::string_view name, const std::optional<ns::Dictionary>& variables) {
  auto op = sharedInstance()->coreDataOperator();
  return TreeFetch::runSingleTemplate(op->backgroundManagedObjectContext(), op->managedObjectContext(), name, variables,
                                      TreeFetch::Single::FirstMatch);
}

KMData::Records KMData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
    std::string_view name, const std::optional<ns::Dictionary>& variables) {
  return TreeFetch::runTemplate(sharedInstance()->universalCoreDataOperator()->universalManagedObjectContext(), name,
                                variables);
}

TreeFetch::FolderContents KMData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation(
    std::string_view, const std::optional<ns::Dictionary>&, const std::shared_ptr<DocRelation>& relation) {
  return oldFolderContents(relation, TreeFetch::Rows::FoldersAndFiles);
}

TreeFetch::FolderContents KMData::getFetchedResultsControllerWithFetchNameWithoutFile_withFetchVariables_withDocRelation(
    std::string_view, const std::optional<ns::Dictionary>&, const std::shared_ptr<DocRelation>& relation) {
  return oldFolderContents(relation, TreeFetch::Rows::FoldersOnly);
}

int KMData::compareDocRelationsForSortMethod(const std::shared_ptr<DocRelation>& a,
                                             const std::shared_ptr<DocRelation>& b, void*) {
  if (!a || !b) return 0;
  const bool byTime = TreeFetch::isSortByTime();
  if (TreeFetch::comesBefore(*a, *b, byTime)) return -1;
  if (TreeFetch::comesBefore(*b, *a, byTime)) return 1;
  return 0;
}

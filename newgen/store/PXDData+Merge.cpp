/*
 * Merges server listings into the local tree by passing them, with this store's context, to the
 * shared TreeMerge code. Folder, top-level and recycle listings each have their own merge, and all
 * take their surroundings from tree(). The caller's old records go in by non-const reference, so a
 * merge can alter that array.
 */
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/store/TreeMerge.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"

namespace {

// Built afresh for each merge, so the context and the login flag are those of the moment. The
// download list's reload is passed as a callback and runs only if the merge calls it.
TreeMerge::Tree tree() {
  auto store = PXDData::sharedInstance();
  return TreeMerge::Tree{store->coreDataOperator()->managedObjectContext(), store->sFlagIsLogin(),
                         [] { ModuleRouter::sharedInstance().PXDDownload_ReloadData(); }};
}

}  // namespace

void PXDData::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(
    ns::Array entries, const std::shared_ptr<DocRelation>& parentDoc, Records& oldArray, bool deleteOldRelation) {
  // The entries were taken by value and are moved on, which spares a second copy; the sliced form
  // below passes its listing by reference instead.
  TreeMerge::mergeFolderListing(tree(), std::move(entries), parentDoc, oldArray, deleteOldRelation);
}

void PXDData::updateListDocDataFromSlices_withParentDoc_withOldArray_deleteOldRelation(
    const ListingSlices& slices, const std::shared_ptr<DocRelation>& parentDoc, Records& oldArray,
    bool deleteOldRelation) {
  TreeMerge::mergeFolderListing(tree(), slices, parentDoc, oldArray, deleteOldRelation);
}

void PXDData::updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(
    const ns::Array& entries, const std::shared_ptr<DocRelation>& parentDoc, Records& oldArray, bool deleteOldRelation) {
  TreeMerge::mergeTopLevelListing(tree(), entries, parentDoc, oldArray, deleteOldRelation);
}

std::vector<std::shared_ptr<DocRecycle>>
PXDData::getRecycleArrayFromArray_isRoot_docRecycleParent_oldRecycleArray_isDeleteOld(
    const ns::Array& entries, bool isRoot, const std::shared_ptr<DocRecycle>& docRecycleParent, Records& oldRecycleArray,
    bool isDeleteOld) {
  return TreeMerge::mergeRecycleListing(tree(), entries, isRoot, docRecycleParent, oldRecycleArray, isDeleteOld);
}

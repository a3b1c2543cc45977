/*
 * Supplies the shared recent-files logic with the new store's tree context.
 */
#include "newgen/store/PXDRecentFileManager.h"

#include "newgen/store/PXDData+Private.h"

std::shared_ptr<cd::ManagedObjectContext> PXDRecentFileManager::treeContext() { return pxdstore::treeContext(); }

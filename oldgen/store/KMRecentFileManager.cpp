/*
 * Gives the shared recent-files code the managed object context of KMData's Core Data operator.
 */
#include "oldgen/store/KMRecentFileManager.h"

#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/store/KMData.h"

std::shared_ptr<cd::ManagedObjectContext> KMRecentFileManager::treeContext() {
  return KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
}

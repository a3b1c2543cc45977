/*
 * Supplies the steps of a destination chooser level that are particular to sharing in. Opening a
 * folder pushes another level through the share-in navigation controller, and choosing one hands
 * its display path and ID to the shared upload screen.
 */
#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileTableViewController.h"

#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileUploadViewController.h"
#include "PXDController/PXD_DocumentModule/PXDDestinationTableViewController.h"
#include "common/model/FolderStructEntities.h"

PXDshareFileTableViewController::PXDshareFileTableViewController(std::shared_ptr<DocRelation> doc,
                                                                 std::int64_t rootFolderType)
    : ShareInChooserLevel(std::move(doc), rootFolderType, PXDDestinationTableViewController::newGenerationHost()) {}

std::shared_ptr<PXDshareFileTableViewController> PXDshareFileTableViewController::initWithDoc_rootFolderType(
    const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType) {
  return std::make_shared<PXDshareFileTableViewController>(doc, rootFolderType);
}

void PXDshareFileTableViewController::pushLevel(const std::shared_ptr<DocRelation>& entry) {
  // Under another kind of navigation controller, or none, the cast gives null and nothing is
  // pushed. The root folder type passes unchanged to the next level.
  if (auto stack = std::dynamic_pointer_cast<PXDshareFileUploadNavigationController>(navigationController()))
    stack->pushFolder_Animated_WithType(entry, true, rootFolderType());
}

void PXDshareFileTableViewController::handBackFolder(const std::shared_ptr<DocRelation>& folder) {
  // The folder must be non-null and carry an ID, since both are dereferenced below.
  auto screen = PXDshareFileUploadViewController::sharedManger();
  screen->setPathName(PXDshareFileUploadViewController::displayPathOf(folder));
  screen->fileCanUploadWithParentID(*folder->docID());
}

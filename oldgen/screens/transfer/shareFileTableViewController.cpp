/*
 * Connects a level of the folder chooser to the share-in upload screen: opening a folder pushes a
 * further level, and confirming one hands its path text and id back.
 */
#include "oldgen/screens/transfer/shareFileTableViewController.h"

#include "common/model/FolderStructEntities.h"
#include "oldgen/screens/panels/KMChooserHost.h"
#include "oldgen/screens/transfer/shareFileUploadViewController.h"

shareFileTableViewController::shareFileTableViewController(std::shared_ptr<DocRelation> doc,
                                                           std::int64_t rootFolderType)
    : ShareInChooserLevel(std::move(doc), rootFolderType, oldGenerationChooserHost()) {}

std::shared_ptr<shareFileTableViewController> shareFileTableViewController::initWithDoc_rootFolderType(
    const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType) {
  return std::make_shared<shareFileTableViewController>(doc, rootFolderType);
}

void shareFileTableViewController::pushLevel(const std::shared_ptr<DocRelation>& entry) {
  // The root kind is passed on unchanged, so a level at any depth still knows which root it came
  // from.
  if (auto stack = std::dynamic_pointer_cast<shareFileUploadNavigationController>(navigationController()))
    stack->pushFolder_Animated_WithType(entry, true, rootFolderType());
}

void shareFileTableViewController::handBackFolder(const std::shared_ptr<DocRelation>& folder) {
  // Requires a non-null folder that has an id, as both are dereferenced below.
  auto screen = shareFileUploadViewController::sharedManger();
  screen->setPathName(shareFileUploadViewController::displayPathOf(folder));
  screen->fileCanUploadWithParentID(*folder->docID());
}

/*
 * Forwards an open request to the base KMTableViewController, first copying the folder's entries
 * into the Records container that the base method takes.
 */
#include "common/model/FolderStructEntities.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"

void yvCategoryTableViewController::openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray(
    const std::shared_ptr<DocRelation>& entry, const std::string& categoryType, const FolderRows::Entries& entries) {
  KMTableViewController::openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray(
      entry, categoryType, Records(entries.begin(), entries.end()));
}

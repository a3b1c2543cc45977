#include "oldgen/screens/panels/DestinationTableViewController.h"

#include "oldgen/screens/panels/KMChooserHost.h"

DestinationTableViewController::DestinationTableViewController(std::shared_ptr<DocRelation> doc,
                                                               std::int64_t rootFolderType)
    : MoveCopyChooserLevel(std::move(doc), rootFolderType, oldGenerationDestinationHost()) {}

std::shared_ptr<DestinationTableViewController> DestinationTableViewController::initWithDoc_rootFolderType(
    const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType) {
  return std::make_shared<DestinationTableViewController>(doc, rootFolderType);
}

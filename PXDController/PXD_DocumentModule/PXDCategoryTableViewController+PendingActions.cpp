// Entry actions whose flows are still being built; each moves to its own
// file when it lands.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

// ---- delete, move and copy

void PXDCategoryTableViewController::deleteButtonItemTapped() {}

void PXDCategoryTableViewController::moveFileAndFolderToDestination() {}

void PXDCategoryTableViewController::copyFileAndFolderToDestination() {}

void PXDCategoryTableViewController::moveButtonItemTapped() {}

void PXDCategoryTableViewController::copyButtonItemTapped() {}

// ---- end

// Entry actions whose flows are still being built; each moves to its own
// file when it lands.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

// ---- download

void PXDCategoryTableViewController::loadSingleFile(const std::shared_ptr<DocRelation>&) {}

void PXDCategoryTableViewController::loadButtonItemTapped() {}

// ---- rename

void PXDCategoryTableViewController::renameButtonTapped(const std::shared_ptr<DocRelation>&) {}

// ---- end

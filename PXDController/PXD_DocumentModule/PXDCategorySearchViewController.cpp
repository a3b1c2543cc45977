#include "PXDController/PXD_DocumentModule/PXDCategorySearchViewController.h"

std::shared_ptr<PXDCategorySearchViewController> PXDCategorySearchViewController::init() {
  return std::make_shared<PXDCategorySearchViewController>();
}

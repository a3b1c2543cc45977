// One level of the old generation's move and copy destination chooser (the
// shared move and copy level over the old store and requests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/chooser/MoveCopyChooser.h"

class DestinationTableViewController : public MoveCopyChooserLevel {
 public:
  DestinationTableViewController(std::shared_ptr<DocRelation> doc, std::int64_t rootFolderType);
  static std::shared_ptr<DestinationTableViewController> initWithDoc_rootFolderType(
      const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType);

  std::shared_ptr<KMNavigationBar> navigationBar() const {
    return std::static_pointer_cast<KMNavigationBar>(DestinationChooserLevel::navigationBar());
  }
  std::shared_ptr<KMCustomToolBar> myToolBar() const {
    return std::static_pointer_cast<KMCustomToolBar>(DestinationChooserLevel::myToolBar());
  }
  std::shared_ptr<ui::BarButtonItem> renameButtonItem() const { return createFolderItem(); }
  std::shared_ptr<ui::BarButtonItem> moveToButtonItem() const { return moveItem(); }
  std::shared_ptr<ui::BarButtonItem> copyToButtonItem() const { return copyItem(); }

  std::string className() const override { return "DestinationTableViewController"; }
};

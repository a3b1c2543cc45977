// One level of the new generation's move and copy destination chooser (the
// shared move and copy level over the new store and requests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/chooser/MoveCopyChooser.h"

class PXDDestinationTableViewController : public MoveCopyChooserLevel {
 public:
  static constexpr const char* kCancelNotification = "NOTI_CANCELMOVE_PXDDestinationTableViewController";

  PXDDestinationTableViewController(std::shared_ptr<DocRelation> doc, std::int64_t rootFolderType);
  static std::shared_ptr<PXDDestinationTableViewController> initWithDoc_rootFolderType(
      const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType);
  // The new generation's store, requests and rows, for its chooser levels.
  static std::shared_ptr<const DestinationChooserHost> newGenerationHost();

  std::shared_ptr<PXDNavigationBar> navigationBar() const {
    return std::static_pointer_cast<PXDNavigationBar>(DestinationChooserLevel::navigationBar());
  }
  std::shared_ptr<PXDCustomToolBar> myToolBar() const {
    return std::static_pointer_cast<PXDCustomToolBar>(DestinationChooserLevel::myToolBar());
  }
  std::string className() const override { return "PXDDestinationTableViewController"; }

 protected:
  const char* cancelNotificationName() const override { return kCancelNotification; }
};

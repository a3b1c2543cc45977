// One level of the old generation's share-in folder chooser: the share-in
// chooser level over the old store and requests; "确定" hands the level's
// folder and its path text to the share-in upload screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/chooser/ShareInChooserLevel.h"

class shareFileTableViewController : public ShareInChooserLevel {
 public:
  shareFileTableViewController(std::shared_ptr<DocRelation> doc, std::int64_t rootFolderType);
  static std::shared_ptr<shareFileTableViewController> initWithDoc_rootFolderType(
      const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType);
  std::string className() const override { return "shareFileTableViewController"; }

  std::shared_ptr<KMNavigationBar> navigationBar() const {
    return std::static_pointer_cast<KMNavigationBar>(DestinationChooserLevel::navigationBar());
  }
  std::shared_ptr<KMCustomToolBar> myToolBar() const {
    return std::static_pointer_cast<KMCustomToolBar>(DestinationChooserLevel::myToolBar());
  }

 protected:
  void pushLevel(const std::shared_ptr<DocRelation>& entry) override;
  void handBackFolder(const std::shared_ptr<DocRelation>& folder) override;
};

// One level of the share-in destination chooser of the new generation: the
// share-in chooser level over the new store and requests; "确定" hands the
// level's folder and its display path to the share-in screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/views/PXDCustomToolBar.h"
#include "common/chooser/ShareInChooserLevel.h"

class PXDshareFileTableViewController : public ShareInChooserLevel {
 public:
  PXDshareFileTableViewController(std::shared_ptr<DocRelation> doc, std::int64_t rootFolderType);
  static std::shared_ptr<PXDshareFileTableViewController> initWithDoc_rootFolderType(
      const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType);
  std::string className() const override { return "PXDshareFileTableViewController"; }

  std::shared_ptr<PXDCustomToolBar> myToolBar() const {
    return std::static_pointer_cast<PXDCustomToolBar>(DestinationChooserLevel::myToolBar());
  }

 protected:
  void pushLevel(const std::shared_ptr<DocRelation>& entry) override;
  void handBackFolder(const std::shared_ptr<DocRelation>& folder) override;
};

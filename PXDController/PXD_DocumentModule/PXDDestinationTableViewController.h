// One level of the move and copy destination chooser (the chooser level of
// common/chooser/ over the new store and requests). The entries being moved
// or copied are grey and cannot be entered; below the top the tool bar
// offers a new folder and "move here" or "copy here".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/PXDCustomToolBar.h"
#include "common/PXDNavigationBar.h"
#include "common/chooser/DestinationChooserLevel.h"

class PXDDestinationTableViewController : public DestinationChooserLevel {
 public:
  static constexpr const char* kCancelNotification = "NOTI_CANCELMOVE_PXDDestinationTableViewController";

  PXDDestinationTableViewController(std::shared_ptr<DocRelation> doc, std::int64_t rootFolderType);
  static std::shared_ptr<PXDDestinationTableViewController> initWithDoc_rootFolderType(
      const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType);
  // The new generation's store, requests and rows, for its chooser levels.
  static std::shared_ptr<const DestinationChooserHost> newGenerationHost();

  void startMoveFile();
  void startCopyFile();
  void cancelMove() override;

  std::shared_ptr<PXDNavigationBar> navigationBar() const {
    return std::static_pointer_cast<PXDNavigationBar>(DestinationChooserLevel::navigationBar());
  }
  std::shared_ptr<PXDCustomToolBar> myToolBar() const {
    return std::static_pointer_cast<PXDCustomToolBar>(DestinationChooserLevel::myToolBar());
  }
  std::shared_ptr<ui::BarButtonItem> moveItem() const { return moveItem_; }
  std::shared_ptr<ui::BarButtonItem> copyItem() const { return copyItem_; }

  std::string className() const override { return "PXDDestinationTableViewController"; }

 protected:
  void pushLevel(const std::shared_ptr<DocRelation>& entry) override;
  const char* cancelNotificationName() const override { return kCancelNotification; }
  void buildToolBar() override;
  void setToolBarItemsEnabled(bool enabled) override;

 private:
  void moveOrCopyHere(bool move);

  std::shared_ptr<ui::BarButtonItem> moveItem_;
  std::shared_ptr<ui::BarButtonItem> copyItem_;
};

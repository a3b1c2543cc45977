// One level of the share-in destination chooser. It lists, groups and
// creates folders as the move and copy chooser does (it is built on it);
// its tool bar offers a new folder and "确定", which hands the level's
// folder and its display path to the share-in screen and returns there.
// "取消" returns there without a choice.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "PXDController/PXD_DocumentModule/PXDDestinationTableViewController.h"

class PXDshareFileTableViewController : public PXDDestinationTableViewController {
 public:
  static constexpr std::int64_t kShareGroupHeaderTagBase = 1000;

  PXDshareFileTableViewController(std::shared_ptr<DocRelation> doc, std::int64_t rootFolderType);
  static std::shared_ptr<PXDshareFileTableViewController> initWithDoc_rootFolderType(
      const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType);
  std::string className() const override { return "PXDshareFileTableViewController"; }

  // Confirm: the upload screen gets the display path and the folder id.
  void makeSureUploadPath();
  // Back to the upload screen; nothing handed back.
  void cancelMove() override;

  std::shared_ptr<ui::BarButtonItem> renameButtonItem() const { return renameButtonItem_; }
  std::shared_ptr<ui::BarButtonItem> okButtonItem() const { return okButtonItem_; }
  std::shared_ptr<ui::Button> okButton() const { return okButton_; }

 protected:
  void pushLevel(const std::shared_ptr<DocRelation>& entry) override;
  std::int64_t groupHeaderTagBase() const override { return kShareGroupHeaderTagBase; }
  const char* cancelNotificationName() const override { return nullptr; }
  void buildToolBar() override;
  void setToolBarItemsEnabled(bool enabled) override;

 private:
  std::shared_ptr<ui::BarButtonItem> renameButtonItem_;
  std::shared_ptr<ui::BarButtonItem> okButtonItem_;
  std::shared_ptr<ui::Button> okButton_;
};

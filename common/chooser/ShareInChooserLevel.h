// One level of a share-in folder chooser: the chooser level with a tool bar
// of "新建文件夹" and "确定" (both usable below the top only). "确定" hands the
// level's folder back to the share-in screen and returns there; "取消"
// returns there without a choice.
#pragma once

#include <cstdint>
#include <memory>

#include "common/chooser/DestinationChooserLevel.h"

class ShareInChooserLevel : public DestinationChooserLevel {
 public:
  static constexpr std::int64_t kShareGroupHeaderTagBase = 1000;

  ShareInChooserLevel(std::shared_ptr<DocRelation> doc, std::int64_t rootFolderType,
                      std::shared_ptr<const DestinationChooserHost> host);

  void makeSureUploadPath();
  void cancelMove() override;

  std::shared_ptr<ui::BarButtonItem> renameButtonItem() const { return createFolderItem(); }
  std::shared_ptr<ui::BarButtonItem> okButtonItem() const { return okButtonItem_; }
  std::shared_ptr<ui::Button> okButton() const { return okButton_; }

 protected:
  // The share-in screen takes the folder (it has an id).
  virtual void handBackFolder(const std::shared_ptr<DocRelation>& folder) = 0;
  std::int64_t groupHeaderTagBase() const override { return kShareGroupHeaderTagBase; }
  void buildToolBar() override;
  void setToolBarItemsEnabled(bool enabled) override;

 private:
  std::shared_ptr<ui::BarButtonItem> okButtonItem_;
  std::shared_ptr<ui::Button> okButton_;
};

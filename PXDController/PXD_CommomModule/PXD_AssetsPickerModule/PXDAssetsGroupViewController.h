// The picker's album list: the camera roll, then the user's albums, each
// listed when it holds photos or videos, as the library was when the list
// loaded. Without access (or without photos and videos) it shows the empty
// placeholder.
#pragma once

#include <memory>
#include <vector>

#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDPhotoGroup.h"
#include "platform/uikit/TableViewController.h"

class PXDopenAssetsPickerController;

class PXDAssetsGroupViewController : public ui::TableViewController {
 public:
  PXDAssetsGroupViewController() : ui::TableViewController(ui::TableViewStyle::Plain) {}
  std::string className() const override { return "PXDAssetsGroupViewController"; }

  // The listed albums, in display order.
  const std::vector<std::shared_ptr<PXDPhotoGroup>>& groups() const { return groups_; }

  void viewDidLoad() override;
  void reloadData();
  // The cancel button: tells the delegate when it listens, then closes the picker.
  void dismiss_();

  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<PXDopenAssetsPickerController> picker() const;
  void setupViews();
  void setupButtons();
  void localize();
  void setupGroup();
  void showNoAssets();

  std::vector<std::shared_ptr<PXDPhotoGroup>> groups_;
};

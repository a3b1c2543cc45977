// The album picker's album list: the camera roll, then every other group of
// the library, each listed while it counts an asset of the picker's filter.
// Without access it shows the not-allowed header, without albums the
// no-assets header.
#pragma once

#include <memory>
#include <vector>

#include "platform/photos/AssetsLibrary.h"
#include "common/transfer/AssetsAlbumListScreen.h"

class openAssetsPickerController;

class KMAssetsGroupViewController : public AssetsAlbumListScreen {
 public:
  KMAssetsGroupViewController() = default;
  std::string className() const override { return "KMAssetsGroupViewController"; }

  // The one asset library every picker of the process reads.
  static std::shared_ptr<ph::AssetsLibrary> defaultAssetsLibrary();

  std::shared_ptr<ph::AssetsLibrary> assetsLibrary() const { return assetsLibrary_; }
  void setAssetsLibrary(std::shared_ptr<ph::AssetsLibrary> library) { assetsLibrary_ = std::move(library); }
  const std::vector<ph::AssetsGroupPtr>& groups() const { return groups_; }

  void reloadData();
  void showNotAllowed();
  void showNoAssets();
  // The cancel button: tells the delegate when it listens, then the picker goes.
  void dismiss_() override;

  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 protected:
  std::string listText(std::string_view key) const override;
  std::shared_ptr<ui::NavigationController> pickerStack() const override;
  bool pickerShowsCancelButton() const override;
  void setupGroup() override;
  std::size_t albumCount() const override { return groups_.size(); }
  std::shared_ptr<ui::ViewController> gridForAlbum(std::size_t index) const override;

 private:
  std::shared_ptr<openAssetsPickerController> picker() const;
  std::shared_ptr<ui::View> makeHeader();

  std::shared_ptr<ph::AssetsLibrary> assetsLibrary_;
  std::vector<ph::AssetsGroupPtr> groups_;
  // The no-assets header while it shows; it goes when albums arrive after it.
  std::shared_ptr<ui::View> noAssetsHeader_;
};

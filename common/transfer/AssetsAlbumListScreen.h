// The album picker's album list as both generations have it: rows 90 points
// high without separators, "选择相册" as the title, a cancel button when the
// picker shows one, and a tap that opens the album's grid. Each
// generation's list supplies its albums, cells, texts and picker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/uikit/TableViewController.h"

namespace ui {
class NavigationController;
}  // namespace ui

class AssetsAlbumListScreen : public ui::TableViewController {
 public:
  AssetsAlbumListScreen() : ui::TableViewController(ui::TableViewStyle::Plain) {}

  void viewDidLoad() override;
  // The cancel button.
  virtual void dismiss_() = 0;

  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 protected:
  static constexpr double kAlbumRowHeight = 90;

  // ---- what each generation supplies
  virtual std::string listText(std::string_view key) const = 0;
  // The picker the list is in, none outside one.
  virtual std::shared_ptr<ui::NavigationController> pickerStack() const = 0;
  virtual bool pickerShowsCancelButton() const = 0;
  // The albums read again.
  virtual void setupGroup() = 0;
  virtual std::size_t albumCount() const = 0;
  virtual std::shared_ptr<ui::ViewController> gridForAlbum(std::size_t index) const = 0;

 private:
  void setupViews();
  void setupButtons();
  void localize();
};

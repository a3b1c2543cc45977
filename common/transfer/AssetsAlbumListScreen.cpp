/*
 * Builds the list once at load and from then on answers the table from the generation's hooks. The
 * albums are read last, after the rows and bar are set up; row counts then come from albumCount,
 * and a tapped row number goes straight to gridForAlbum as the album's index.
 */
#include "common/transfer/AssetsAlbumListScreen.h"

#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TableView.h"

void AssetsAlbumListScreen::viewDidLoad() {
  ui::TableViewController::viewDidLoad();
  setupViews();
  setupButtons();
  localize();
  setupGroup();
}

void AssetsAlbumListScreen::setupViews() {
  tableView()->setRowHeight(kAlbumRowHeight);
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void AssetsAlbumListScreen::setupButtons() {
  if (!pickerShowsCancelButton()) return;
  auto cancel = ui::BarButtonItem::initWithTitle_style_target_action(
      listText("取消"), ui::BarButtonItemStyle::Plain, sharedAs<AssetsAlbumListScreen>(),
      &AssetsAlbumListScreen::dismiss_, "dismiss:");
  cancel->setTintColor(PXDMainColor());
  navigationItem()->setRightBarButtonItem(cancel);
}

void AssetsAlbumListScreen::localize() {
  auto stack = pickerStack();
  // Outside a picker there is no stack, so the label is made with a null bar.
  navigationItem()->setTitleView(
      PXDUtil::customLabel_inNavigationBar(listText("选择相册"), stack ? stack->navigationBar() : nullptr));
}

std::int64_t AssetsAlbumListScreen::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(albumCount());
}

void AssetsAlbumListScreen::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                              const ui::IndexPath& indexPath) {
  auto grid = gridForAlbum(static_cast<std::size_t>(indexPath.row()));
  // With no navigation controller the new grid is simply dropped, and the row is still deselected
  // below.
  if (auto navigation = navigationController()) navigation->pushViewController_animated(grid, true);
  // Clears the highlight so the row is not still marked on return.
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

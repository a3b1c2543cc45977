/*
 * Lists the photo library's groups and opens a grid for the chosen one. setupGroup starts two
 * enumerations that append to groups_, and the null group ending each calls reloadData, which
 * switches between rows and the no-assets header; a failure shows the not-allowed header instead.
 * Rows, albumCount and gridForAlbum all read groups_, so a row number is an index into it. The
 * picker, found through the navigation controller, supplies the filter and the delegate told of a
 * cancel.
 */
#include "oldgen/screens/pickers/KMAssetsGroupViewController.h"

#include <mutex>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/transfer/AssetsPickerGrid.h"
#include "oldgen/screens/pickers/KMAssetsGroupViewCell.h"
#include "oldgen/screens/pickers/KMAssetsViewController.h"
#include "oldgen/screens/pickers/openAssetsPickerController.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

namespace {

std::string albumListText(std::string_view key) {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

}  // namespace

std::shared_ptr<ph::AssetsLibrary> KMAssetsGroupViewController::defaultAssetsLibrary() {
  // call_once makes the library on first use and only once, even when two threads ask together.
  static std::once_flag once;
  static std::shared_ptr<ph::AssetsLibrary> library;
  std::call_once(once, [] { library = ph::AssetsLibrary::init(); });
  return library;
}

std::shared_ptr<openAssetsPickerController> KMAssetsGroupViewController::picker() const {
  // Null when the list sits in no navigation controller or in one of another class, so the methods
  // that use its settings check first.
  return std::dynamic_pointer_cast<openAssetsPickerController>(navigationController());
}

std::string KMAssetsGroupViewController::listText(std::string_view key) const { return albumListText(key); }

std::shared_ptr<ui::NavigationController> KMAssetsGroupViewController::pickerStack() const { return picker(); }

bool KMAssetsGroupViewController::pickerShowsCancelButton() const {
  auto owner = picker();
  return owner && owner->showsCancelButton();
}

void KMAssetsGroupViewController::setupGroup() {
  // A library set beforehand is kept; the shared one only fills a null.
  if (!assetsLibrary_) assetsLibrary_ = defaultAssetsLibrary();
  groups_.clear();
  // The blocks hold the list weakly: a delivery after the screen has gone finds null and does
  // nothing.
  std::weak_ptr<KMAssetsGroupViewController> weak = sharedAs<KMAssetsGroupViewController>();
  const AssetsFilter filter = picker() ? picker()->assetsFilter() : AssetsFilter::AllAssets;
  auto delivered = [weak, filter](ph::AssetsGroupPtr group, bool*) {
    auto list = weak.lock();
    if (!list) return;
    if (!group) return list->reloadData();
    // The filter goes on before the count is read, because the count that decides whether the
    // album is listed must cover only the filtered assets.
    group->setAssetsFilter(filter);
    if (assetspicker::listsAlbum(group->numberOfAssets())) list->groups_.push_back(group);
  };
  auto failed = [weak](ns::ErrorPtr) {
    if (auto list = weak.lock()) list->showNotAllowed();
  };
  constexpr std::uint32_t kEveryOtherGroup = ph::group_type::library | ph::group_type::album | ph::group_type::event |
                                             ph::group_type::faces | ph::group_type::photoStream;
  // Saved photos are asked for first because groups_ keeps the order of arrival, which is the
  // order of the rows.
  assetsLibrary_->enumerateGroupsWithTypes_usingBlock_failureBlock(ph::group_type::savedPhotos, delivered, failed);
  assetsLibrary_->enumerateGroupsWithTypes_usingBlock_failureBlock(kEveryOtherGroup, delivered, failed);
}

void KMAssetsGroupViewController::reloadData() {
  // This runs at the end of each enumeration. If the saved photos yield no listed group, the
  // header goes up; if the second enumeration then adds two albums, the header comes down and two
  // rows show. The comparison with the table's current header keeps any other header in place.
  if (groups_.empty()) {
    showNoAssets();
  } else if (noAssetsHeader_ && tableView()->tableHeaderView() == noAssetsHeader_) {
    // Albums arrived after an enumeration that found none.
    tableView()->setTableHeaderView(nullptr);
    tableView()->setScrollEnabled(true);
    noAssetsHeader_ = nullptr;
  }
  tableView()->reloadData();
}

std::shared_ptr<ui::View> KMAssetsGroupViewController::makeHeader() {
  return assetspicker::makeListHeader(*tableView(), view()->bounds());
}

void KMAssetsGroupViewController::showNotAllowed() {
  // With this field null, reloadData's removal branch cannot run, so groups arriving later leave
  // the not-allowed header alone.
  noAssetsHeader_ = nullptr;
  auto header = makeHeader();
  const ui::Rect bounds = header->bounds();
  // The divisor is a double on purpose: 129 / 255 in integers would be 0, not about 0.506.
  const ui::Color colour = ui::Color(129 / 255.0, 136 / 255.0, 148 / 255.0, 1);
  auto locked = std::make_shared<ui::ImageView>(imageNamedForScreenScale("KMAssetsPickerLocked"));
  locked->setAccessibilityIdentifier("KMAssetsPickerLocked");
  const ui::Point centre = header->center();
  locked->setCenter({centre.x, centre.y - 40});
  auto title = assetspicker::headerLabel(bounds, 8, albumListText("无权限访问您的照片或视频"),
                                         ui::Font::boldSystemFontOfSize(17), colour);
  auto message = assetspicker::headerLabel(bounds, 8, albumListText("您可以在隐私设置中开启访问相册的权限。"),
                                           ui::Font::systemFontOfSize(14), colour);
  // Each centre depends on the frame placed before it, so the order is icon, title, message. With
  // the icon's bottom edge at 190, a title 20 high gets its centre at 190 + 20 + 10 = 220 and ends
  // at 230; a message 30 high then gets 230 + 10 + 15 = 255.
  title->setCenter({locked->center().x, locked->frame().maxY() + 20 + title->frame().height() / 2});
  message->setCenter({locked->center().x, title->frame().maxY() + 10 + message->frame().height() / 2});
  header->addSubview(locked);
  header->addSubview(title);
  header->addSubview(message);
}

void KMAssetsGroupViewController::showNoAssets() {
  noAssetsHeader_ = assetspicker::showNoAssetsHeader(*tableView(), view()->bounds(),
                                                     [](std::string_view key) { return albumListText(key); });
}

void KMAssetsGroupViewController::dismiss_() {
  // The local pointer keeps the picker alive while the delegate is told, which happens before the
  // picker is dismissed.
  auto owner = picker();
  if (!owner) return;
  auto delegate = owner->assetsPickerDelegate();
  if (delegate && delegate->respondsToAssetsPickerControllerDidCancel()) delegate->assetsPickerControllerDidCancel(*owner);
  owner->dismissPicker();
}

std::shared_ptr<ui::TableViewCell> KMAssetsGroupViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<KMAssetsGroupViewCell>(tableView.dequeueReusableCellWithIdentifier("Cell"));
  // Nothing to reuse, or a cell of another class, leaves the cast null and a new row is made.
  if (!cell) cell = std::make_shared<KMAssetsGroupViewCell>(ui::TableViewCellStyle::Subtitle, "Cell");
  cell->bind(groups_.at(static_cast<std::size_t>(indexPath.row())));
  return cell;
}

double KMAssetsGroupViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kAlbumRowHeight;
}

std::shared_ptr<ui::ViewController> KMAssetsGroupViewController::gridForAlbum(std::size_t index) const {
  auto grid = std::make_shared<KMAssetsViewController>();
  grid->setAssetsGroup(groups_.at(index));
  return grid;
}

/*
 * Shared building blocks for the album picker: the grid and upload strip, the controls that follow
 * a selection, and the header for an empty library. These functions keep no state of their own;
 * the caller holds the views and the flag showSelection returns. makeUploadStrip leaves its button
 * disabled, and showSelection enables it once something is selected. Texts pass through the
 * caller's localizer, and those with counts then have their placeholders filled.
 */
#include "common/transfer/AssetsPickerGrid.h"

#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/View.h"

namespace assetspicker {

namespace {

// Under a status bar taller than 20 points the device has a home indicator.
bool gridHasHomeIndicator() { return gridStatusBarHeight() > 20; }

std::string gridText(const PickerText& text, const Localize& localize) {
  return fillTextPlaceholders(localize(text.key), text.values);
}

}  // namespace

double gridStatusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().size.height; }

std::shared_ptr<ui::CollectionView> makeGridView(double barHeight) {
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setItemSize({78, 78});
  // With these sizes four squares take 4 * 78 + 3 * 2 = 318 points, so a 320 point screen shows
  // four to a row.
  layout->setSectionInset({9, 0, 0, 0});
  layout->setMinimumInteritemSpacing(2);
  layout->setMinimumLineSpacing(2);
  // The footer of a vertically scrolling grid spans its full width, so only the height counts
  // here.
  layout->setFooterReferenceSize({0, 44});

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // On a 320 by 568 screen with a 20 point status bar and a 44 point bar, top is 64 and the height
  // is 568 - (64 + 49) = 455.
  const double top = gridStatusBarHeight() + barHeight;
  const double bottomAllowance = gridHasHomeIndicator() ? 83 : 49;
  auto grid = ui::CollectionView::initWithFrame_collectionViewLayout(
      {{0, top}, {screen.size.width, screen.size.height - (top + bottomAllowance)}}, layout);
  // Without this a second tap would replace the first selection, and selecting every item would
  // leave just one.
  grid->setAllowsMultipleSelection(true);
  return grid;
}

UploadStrip makeUploadStrip(ui::Rect bounds, const std::string& title) {
  // Lifts the strip above the home indicator. In bounds 504 high it starts at 449 without one and
  // at 415 with one.
  const double home = gridHasHomeIndicator() ? 34 : 0;
  auto strip = ui::View::create({{0, bounds.size.height - 55 - home}, {bounds.size.width, 55}});
  strip->setBackgroundColor(ui::Color(1, 1, 1, 0.8));
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame({{50, 7}, {bounds.size.width - 100, 40}});
  button->setTitle_forState(title, ui::ControlState::Normal);
  button->setTintColor(ui::Color(1, 1, 1, 1));
  button->setBackgroundImage_forState(PXUtility::GetImageWithColor_andHeight(PXDMainColor(), 44),
                                      ui::ControlState::Normal);
  button->layer().cornerRadius = 5;
  // The corner radius cuts the background image only when the button clips to its bounds.
  button->setClipsToBounds(true);
  // Matches a grid that starts with nothing selected.
  button->setEnabled(false);
  strip->addSubview(button);
  // The button is returned beside its strip so that the caller can attach the action.
  return {strip, button};
}

// Every index below `count` must exist in the grid, so the grid has to be up to date with its
// assets before this runs. The None scroll position keeps the grid from moving as items are
// selected.
void selectEveryItem(ui::CollectionView& grid, std::int64_t count, bool none) {
  for (std::int64_t i = 0; i < count; ++i) {
    const auto path = ui::IndexPath::indexPathForItem_inSection(i, 0);
    if (none)
      grid.deselectItemAtIndexPath_animated(path, true);
    else
      grid.selectItemAtIndexPath_animated_scrollPosition(path, true, ui::CollectionViewScrollPosition::None);
  }
}

// Brings title, select button and upload button in line with the selection and returns whether
// everything is selected. A null bar or upload button is skipped; the title callback and the
// result do not depend on them.
bool showSelection(const GridControls& controls, const std::vector<AssetKind>& kinds, std::size_t selectedCount,
                   const GridCounts& counts, const Localize& localize,
                   const std::function<void(const std::optional<std::string>& title)>& showTitle) {
  // An empty album counts as everything selected; with nothing selected the
  // select button still offers "全选".
  const bool everything = selectedCount > 0 && everythingSelected(selectedCount, counts.photos, counts.videos,
                                                                  counts.others);
  if (selectedCount == 0) {
    // The caller decides what to show when nothing is selected.
    showTitle(std::nullopt);
  } else {
    PickerText title = selectionTitle(kinds);
    // The kinds choose only the wording; the number filled in is the full count of selected items.
    title.values = {std::to_string(selectedCount)};
    showTitle(gridText(title, localize));
  }
  if (controls.bar) controls.bar->setRightBarButtonItems({everything ? controls.selectNotAll : controls.selectAll});
  if (controls.upload) {
    controls.upload->setTitle_forState(gridText(uploadButtonTitle(selectedCount), localize), ui::ControlState::Normal);
    controls.upload->setEnabled(selectedCount > 0);
  }
  return everything;
}

std::shared_ptr<ui::Label> headerLabel(const ui::Rect& bounds, double margin, const std::string& text, ui::FontPtr font,
                                       ui::Color colour) {
  auto label =
      ui::Label::create({{margin, margin}, {bounds.size.width - 2 * margin, bounds.size.height - 2 * margin}});
  label->setText(text);
  label->setFont(std::move(font));
  label->setTextColor(colour);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(5);
  // Must follow the text, font and line limit, since it measures with them. It shrinks the label
  // to its text, so callers place it by its centre afterwards.
  label->sizeToFit();
  return label;
}

std::shared_ptr<ui::View> makeListHeader(ui::TableView& list, const ui::Rect& bounds) {
  auto header = ui::View::create(bounds);
  list.setTableHeaderView(header);
  // The header stands in for the rows, so the list is held still. Nothing here turns scrolling on
  // again.
  list.setScrollEnabled(false);
  return header;
}

std::shared_ptr<ui::View> showNoAssetsHeader(ui::TableView& list, const ui::Rect& bounds, const Localize& localize) {
  auto header = makeListHeader(list, bounds);
  const ui::Rect inside = header->bounds();
  const ui::Color grey(0.6, 0.6, 0.6, 1);
  auto title = headerLabel(inside, 10, localize("无照片或视频"), ui::Font::systemFontOfSize(26), grey);
  auto message =
      headerLabel(inside, 10, localize("您可以通过iTunes同步手机上的照片或视频。"), ui::Font::systemFontOfSize(18), grey);
  const ui::Point centre = header->center();
  // Half of each label's own height is added to the 10 points, leaving a 20 point gap around the
  // centre. With the centre at 200, a title 32 high is centred at 174 and ends at 190, and the
  // message begins at 210.
  title->setCenter({centre.x, centre.y - 10 - title->frame().size.height / 2});
  message->setCenter({centre.x, centre.y + 10 + message->frame().size.height / 2});
  header->addSubview(title);
  header->addSubview(message);
  return header;
}

}  // namespace assetspicker

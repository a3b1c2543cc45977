/*
 * Runs the asset grid from load to dismissal: viewDidLoad builds bar, grid and strip, and
 * viewWillAppear has the generation read its assets. Taps and the select buttons all end in
 * setTitleWithSelectedIndexPaths, which refreshes the controls and stores alreadyChooseAll_.
 * chooseAll reads that flag on its next run to pick its direction. Items are all in section 0, so
 * an item number doubles as the index given to kindAt.
 */
#include "common/transfer/AssetsGridScreen.h"

#include <cstdint>

#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/uikit/NavigationController.h"

void AssetsGridScreen::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setupButtons();
  view()->setBackgroundColor(ui::Color(1, 1, 1, 1));

  collectionView_ = assetspicker::makeGridView(gridBarHeight());
  auto self = sharedAs<AssetsGridScreen>();
  collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
  collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
  // The classes must be registered before the grid asks for its first cell or footer.
  registerGridClasses(*collectionView_);
  view()->addSubview(collectionView_);

  setEdgesForExtendedLayout(ui::RectEdge::None);
  setPreferredContentSize({320, 480});
  collectionView_->setBackgroundColor(ui::Color(1, 1, 1, 1));
  // Added after the grid, so the translucent strip lies over it and not beneath.
  setToolBar();
  // Leaves 60 points of scroll room under the content, a little more than the strip's height of
  // 55, so the last row can be pulled clear of it.
  collectionView_->setContentInset({0, 0, 60, 0});
  shouldScrollToBottom_ = true;
}

void AssetsGridScreen::addGridButtons(NavigationBarCore& bar) {
  auto self = sharedAs<AssetsGridScreen>();
  auto back = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, imageNamedForScreenScale("back"), true, self, &AssetsGridScreen::backOriginalController_, 0,
      "backOriginalController:");
  selectAllButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      gridText("全选"), nullptr, false, self, &AssetsGridScreen::chooseAll, 0, "chooseAll");
  // Both buttons run the same action; alreadyChooseAll_, not the button tapped, decides what it
  // does.
  selectNotAllButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      gridText("全不选"), nullptr, false, self, &AssetsGridScreen::chooseAll, 0, "chooseAll");
  bar.setLeftBarButtonItems({back});
  // Only the select-all button goes on the bar at first, matching alreadyChooseAll_ starting as
  // false. showSelection swaps the two later, so both are kept as members.
  bar.setRightBarButtonItems({selectAllButton_});
}

void AssetsGridScreen::setToolBar() {
  auto foot = assetspicker::makeUploadStrip(view()->bounds(), gridText("上传"));
  buttomView_ = foot.strip;
  uploadBtn_ = foot.button;
  uploadBtn_->addTarget_action_forControlEvents(sharedAs<AssetsGridScreen>(), &AssetsGridScreen::finishPickingAssets_,
                                                ui::ControlEvents::TouchUpInside, "finishPickingAssets:");
  view()->addSubview(buttomView_);
}

void AssetsGridScreen::scrollToLastItem(bool animated) {
  const std::size_t count = itemCount();
  // An empty grid has no last item; the index below would be -1.
  if (count == 0) return;
  collectionView_->scrollToItemAtIndexPath_atScrollPosition_animated(
      ui::IndexPath::indexPathForItem_inSection(static_cast<std::int64_t>(count) - 1, 0),
      ui::CollectionViewScrollPosition::Top, animated);
}

void AssetsGridScreen::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Runs on every appearance, not just the first, so coming back to the grid also reads the assets
  // again and starts with nothing selected.
  setupAssets();
}

void AssetsGridScreen::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
}

void AssetsGridScreen::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  if (buttomView_) buttomView_->removeFromSuperview();
}

void AssetsGridScreen::backOriginalController_() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The flag left by the last update sets the direction: false selects every item, true deselects
// them. The update must therefore come last, as it overwrites the flag. Selecting in code does not
// call the delegate methods below, which is why the maximum is not applied and the title has to be
// refreshed by hand.
void AssetsGridScreen::chooseAll() {
  collectionView_->reloadData();
  assetspicker::selectEveryItem(*collectionView_, static_cast<std::int64_t>(itemCount()), alreadyChooseAll_);
  setTitleWithSelectedIndexPaths(collectionView_->indexPathsForSelectedItems());
}

// Turns the selected paths into asset kinds for the title's wording, while the number shown is the
// count of paths itself.
void AssetsGridScreen::setTitleWithSelectedIndexPaths(const std::vector<ui::IndexPath>& indexPaths) {
  std::vector<assetspicker::AssetKind> kinds;
  const std::size_t count = itemCount();
  for (const ui::IndexPath& p : indexPaths) {
    const auto index = static_cast<std::size_t>(p.item());
    // Keeps kindAt within the current assets; a path past their end adds no kind.
    if (index < count) kinds.push_back(kindAt(index));
  }
  // The result tells the next chooseAll whether to select or deselect.
  alreadyChooseAll_ = assetspicker::showSelection(
      {gridBar(), selectAllButton_, selectNotAllButton_, uploadBtn_}, kinds, indexPaths.size(),
      {numberOfPhotos_, numberOfVideos_, numberOfOthers_}, [this](std::string_view key) { return gridText(key); },
      [this](const std::optional<std::string>& title) {
        // No title means nothing is selected, and the album's name takes its place.
        if (title)
          showTitle(*title);
        else
          showAlbumName();
      });
}

std::int64_t AssetsGridScreen::collectionView_numberOfItemsInSection(ui::CollectionView&, std::int64_t) {
  return static_cast<std::int64_t>(itemCount());
}

bool AssetsGridScreen::collectionView_shouldSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                  const ui::IndexPath&) {
  // Asked before the tapped item joins the selection, so the count is of the items already chosen.
  return assetspicker::maySelectAnother(collectionView.indexPathsForSelectedItems().size(), maximumNumberOfSelection());
}

void AssetsGridScreen::collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                               const ui::IndexPath&) {
  setTitleWithSelectedIndexPaths(collectionView.indexPathsForSelectedItems());
}

void AssetsGridScreen::collectionView_didDeselectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                 const ui::IndexPath&) {
  setTitleWithSelectedIndexPaths(collectionView.indexPathsForSelectedItems());
}

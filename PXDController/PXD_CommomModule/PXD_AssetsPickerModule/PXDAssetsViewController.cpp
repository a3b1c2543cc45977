#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDAssetsViewController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDopenAssetsPickerController.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsSupplementaryView.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsViewCell.h"
#include "common/PXDNavigationBar.h"
#include "common/PXDUtil.h"
#include "common/PXUtility.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/transfer/AssetsPickerGrid.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr const char* kAssetsCellIdentifier = "AssetsViewCellIdentifier";
constexpr const char* kAssetsFooterIdentifier = "AssetsSupplementaryViewIdentifier";
constexpr double kAssetsStandardBarHeight = 44;

}  // namespace

std::shared_ptr<PXDopenAssetsPickerController> PXDAssetsViewController::picker() const {
  return std::dynamic_pointer_cast<PXDopenAssetsPickerController>(navigationController());
}

void PXDAssetsViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setupButtons();
  view()->setBackgroundColor(ui::Color(1, 1, 1, 1));

  collectionView_ = assetspicker::makeGridView(kAssetsStandardBarHeight);
  auto self = sharedAs<PXDAssetsViewController>();
  collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
  collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
  collectionView_->registerClass_forCellWithReuseIdentifier<PXDAssetsViewCell>(kAssetsCellIdentifier);
  collectionView_->registerClass_forSupplementaryViewOfKind_withReuseIdentifier<PXDAssetsSupplementaryView>(
      ui::UICollectionElementKindSectionFooter, kAssetsFooterIdentifier);
  view()->addSubview(collectionView_);

  setEdgesForExtendedLayout(ui::RectEdge::None);
  setPreferredContentSize({320, 480});
  setupViews();
  setToolBar();
  collectionView_->setContentInset({0, 0, 60, 0});
  shouldScrollToBottom_ = true;
}

void PXDAssetsViewController::setupButtons() {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  navigationBar_ = PXDNavigationBar::initWithWidth(ui::Screen::mainScreen().bounds().size.width);
  view()->addSubview(navigationBar_);
  auto self = sharedAs<PXDAssetsViewController>();
  auto back = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, imageNamedForScreenScale("back"), true, self, &PXDAssetsViewController::backOriginalController_, 0,
      "backOriginalController:");
  selectAllButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      pxdscreen::localized("全选"), nullptr, false, self, &PXDAssetsViewController::chooseAll, 0, "chooseAll");
  selectNotAllButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      pxdscreen::localized("全不选"), nullptr, false, self, &PXDAssetsViewController::chooseAll, 0, "chooseAll");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setRightBarButtonItems({selectAllButton_});
}

void PXDAssetsViewController::setupViews() { collectionView_->setBackgroundColor(ui::Color(1, 1, 1, 1)); }

void PXDAssetsViewController::setToolBar() {
  auto foot = assetspicker::makeUploadStrip(view()->bounds(), pxdscreen::localized("上传"));
  buttomView_ = foot.strip;
  uploadBtn_ = foot.button;
  uploadBtn_->addTarget_action_forControlEvents(sharedAs<PXDAssetsViewController>(),
                                                &PXDAssetsViewController::finishPickingAssets_,
                                                ui::ControlEvents::TouchUpInside, "finishPickingAssets:");
  view()->addSubview(buttomView_);
}

void PXDAssetsViewController::showTitle(const std::string& text) {
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(text, navigationBar_));
}

void PXDAssetsViewController::setupAssets() {
  if (!group_) return;
  numberOfPhotos_ = static_cast<std::int64_t>(group_->imageCount);
  numberOfVideos_ = static_cast<std::int64_t>(group_->videoCount);
  numberOfOthers_ = static_cast<std::int64_t>(group_->totalCount - group_->imageCount - group_->videoCount);

  setTitleWithSelectedIndexPaths({});

  assets_.clear();
  for (const ph::Asset& asset : group_->fetchResult) {
    auto photo = std::make_shared<PXDPhoto>();
    photo->asset = asset;
    assets_.push_back(photo);
  }
  if (!assets_.empty()) {
    collectionView_->reloadData();
    scrollToLastItem(true);
  }
}

void PXDAssetsViewController::scrollToLastItem(bool animated) {
  if (assets_.empty()) return;
  collectionView_->scrollToItemAtIndexPath_atScrollPosition_animated(
      ui::IndexPath::indexPathForItem_inSection(static_cast<std::int64_t>(assets_.size()) - 1, 0),
      ui::CollectionViewScrollPosition::Top, animated);
}

void PXDAssetsViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  setupAssets();
}

void PXDAssetsViewController::viewDidLayoutSubviews() {
  ui::ViewController::viewDidLayoutSubviews();
  if (!shouldScrollToBottom_) return;
  shouldScrollToBottom_ = false;
  scrollToLastItem(false);
}

void PXDAssetsViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
}

void PXDAssetsViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  if (buttomView_) buttomView_->removeFromSuperview();
}

void PXDAssetsViewController::backOriginalController_() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void PXDAssetsViewController::chooseAll() {
  collectionView_->reloadData();
  assetspicker::selectEveryItem(*collectionView_, static_cast<std::int64_t>(assets_.size()), alreadyChooseAll_);
  setTitleWithSelectedIndexPaths(collectionView_->indexPathsForSelectedItems());
}

void PXDAssetsViewController::setTitleWithSelectedIndexPaths(const std::vector<ui::IndexPath>& indexPaths) {
  std::vector<assetspicker::AssetKind> kinds;
  for (const ui::IndexPath& p : indexPaths) {
    const auto index = static_cast<std::size_t>(p.item());
    if (index >= assets_.size()) continue;
    switch (assets_[index]->asset.mediaType) {
      case ph::AssetMediaType::Image: kinds.push_back(assetspicker::AssetKind::Photo); break;
      case ph::AssetMediaType::Video: kinds.push_back(assetspicker::AssetKind::Video); break;
      default: kinds.push_back(assetspicker::AssetKind::Other); break;
    }
  }
  alreadyChooseAll_ = assetspicker::showSelection(
      {navigationBar_, selectAllButton_, selectNotAllButton_, uploadBtn_}, kinds, indexPaths.size(),
      {numberOfPhotos_, numberOfVideos_, numberOfOthers_}, [](std::string_view key) { return pxdscreen::localized(key); },
      [this](const std::optional<std::string>& title) {
        showTitle(title ? *title : group_ ? group_->groupName : std::string());
      });
}

void PXDAssetsViewController::finishPickingAssets_() {
  std::vector<ph::Asset> picked;
  for (const ui::IndexPath& p : collectionView_->indexPathsForSelectedItems()) {
    const auto index = static_cast<std::size_t>(p.item());
    if (index < assets_.size()) picked.push_back(assets_[index]->asset);
  }
  auto owner = picker();
  if (!owner) return;
  if (auto delegate = owner->assetsPickerDelegate()) delegate->assetsPickerController_didFinishPickingAssets(*owner, picked);
}

std::int64_t PXDAssetsViewController::collectionView_numberOfItemsInSection(ui::CollectionView&, std::int64_t) {
  return static_cast<std::int64_t>(assets_.size());
}

std::shared_ptr<ui::CollectionViewCell> PXDAssetsViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<PXDAssetsViewCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kAssetsCellIdentifier, indexPath));
  cell->bind(assets_.at(static_cast<std::size_t>(indexPath.item())));
  return cell;
}

std::shared_ptr<ui::CollectionReusableView> PXDAssetsViewController::collectionView_viewForSupplementaryElementOfKind_atIndexPath(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) {
  auto footer = std::dynamic_pointer_cast<PXDAssetsSupplementaryView>(
      collectionView.dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(kind, kAssetsFooterIdentifier,
                                                                                             indexPath));
  if (footer) footer->setNumberOfPhotos_numberOfVideos_numberOfOthers(numberOfPhotos_, numberOfVideos_, numberOfOthers_);
  return footer;
}

bool PXDAssetsViewController::collectionView_shouldSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                         const ui::IndexPath&) {
  auto owner = picker();
  return assetspicker::maySelectAnother(collectionView.indexPathsForSelectedItems().size(),
                                        owner ? owner->maximumNumberOfSelection() : INT64_MAX);
}

void PXDAssetsViewController::collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                      const ui::IndexPath&) {
  setTitleWithSelectedIndexPaths(collectionView.indexPathsForSelectedItems());
}

void PXDAssetsViewController::collectionView_didDeselectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                        const ui::IndexPath&) {
  setTitleWithSelectedIndexPaths(collectionView.indexPathsForSelectedItems());
}

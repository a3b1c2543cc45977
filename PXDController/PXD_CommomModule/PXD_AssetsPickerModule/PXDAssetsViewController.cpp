#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDAssetsViewController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDopenAssetsPickerController.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsSupplementaryView.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsViewCell.h"
#include "common/PXDNavigationBar.h"
#include "common/PXDUtil.h"
#include "common/PXUtility.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/transfer/AssetsPickerRules.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr const char* kAssetsCellIdentifier = "AssetsViewCellIdentifier";
constexpr const char* kAssetsFooterIdentifier = "AssetsSupplementaryViewIdentifier";
constexpr double kAssetsStandardBarHeight = 44;

double assetsGridStatusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().size.height; }

}  // namespace

std::shared_ptr<PXDopenAssetsPickerController> PXDAssetsViewController::picker() const {
  return std::dynamic_pointer_cast<PXDopenAssetsPickerController>(navigationController());
}

void PXDAssetsViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setupButtons();
  view()->setBackgroundColor(ui::Color(1, 1, 1, 1));

  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setItemSize({78, 78});
  layout->setSectionInset({9, 0, 0, 0});
  layout->setMinimumInteritemSpacing(2);
  layout->setMinimumLineSpacing(2);
  layout->setFooterReferenceSize({0, 44});

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double status = assetsGridStatusBarHeight();
  const double bottomAllowance = status > 20 ? 83 : 49;
  collectionView_ = ui::CollectionView::initWithFrame_collectionViewLayout(
      {{0, status + kAssetsStandardBarHeight},
       {screen.size.width, screen.size.height - (status + kAssetsStandardBarHeight + bottomAllowance)}},
      layout);
  auto self = sharedAs<PXDAssetsViewController>();
  collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
  collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
  collectionView_->setAllowsMultipleSelection(true);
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
  const ui::Rect bounds = view()->bounds();
  const double home = assetsGridStatusBarHeight() > 20 ? 34 : 0;
  buttomView_ = ui::View::create({{0, bounds.size.height - 55 - home}, {bounds.size.width, 55}});
  buttomView_->setBackgroundColor(ui::Color(1, 1, 1, 0.8));
  uploadBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  uploadBtn_->setFrame({{50, 7}, {bounds.size.width - 100, 40}});
  uploadBtn_->setTitle_forState(pxdscreen::localized("上传"), ui::ControlState::Normal);
  uploadBtn_->setTintColor(ui::Color(1, 1, 1, 1));
  uploadBtn_->setBackgroundImage_forState(PXUtility::GetImageWithColor_andHeight(PXDMainColor(), 44),
                                          ui::ControlState::Normal);
  uploadBtn_->layer().cornerRadius = 5;
  uploadBtn_->setClipsToBounds(true);
  uploadBtn_->addTarget_action_forControlEvents(sharedAs<PXDAssetsViewController>(),
                                                &PXDAssetsViewController::finishPickingAssets_,
                                                ui::ControlEvents::TouchUpInside, "finishPickingAssets:");
  uploadBtn_->setEnabled(false);
  buttomView_->addSubview(uploadBtn_);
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

  navigationBar_->setRightBarButtonItems({selectAllButton_});
  alreadyChooseAll_ = false;
  uploadBtn_->setTitle_forState(pxdscreen::localized("上传"), ui::ControlState::Normal);
  uploadBtn_->setEnabled(false);
  showTitle(group_->groupName);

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
  const auto count = static_cast<std::int64_t>(assets_.size());
  for (std::int64_t i = 0; i < count; ++i) {
    const auto path = ui::IndexPath::indexPathForItem_inSection(i, 0);
    if (alreadyChooseAll_)
      collectionView_->deselectItemAtIndexPath_animated(path, true);
    else
      collectionView_->selectItemAtIndexPath_animated_scrollPosition(path, true, ui::CollectionViewScrollPosition::None);
  }
  setTitleWithSelectedIndexPaths(collectionView_->indexPathsForSelectedItems());
}

void PXDAssetsViewController::setTitleWithSelectedIndexPaths(const std::vector<ui::IndexPath>& indexPaths) {
  if (indexPaths.empty()) {
    showTitle(group_ ? group_->groupName : std::string());
    navigationBar_->setRightBarButtonItems({selectAllButton_});
    alreadyChooseAll_ = false;
    uploadBtn_->setTitle_forState(pxdscreen::localized("上传"), ui::ControlState::Normal);
    uploadBtn_->setEnabled(false);
    return;
  }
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
  const std::size_t n = indexPaths.size();
  const assetspicker::PickerText title = assetspicker::selectionTitle(kinds);
  showTitle(fillTextPlaceholders(pxdscreen::localized(title.key), title.values));
  if (assetspicker::everythingSelected(n, numberOfPhotos_, numberOfVideos_, numberOfOthers_)) {
    navigationBar_->setRightBarButtonItems({selectNotAllButton_});
    alreadyChooseAll_ = true;
  } else {
    navigationBar_->setRightBarButtonItems({selectAllButton_});
    alreadyChooseAll_ = false;
  }
  const assetspicker::PickerText upload = assetspicker::uploadButtonTitle(n);
  uploadBtn_->setTitle_forState(fillTextPlaceholders(pxdscreen::localized(upload.key), upload.values),
                                ui::ControlState::Normal);
  uploadBtn_->setEnabled(true);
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

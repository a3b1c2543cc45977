#include "oldgen/screens/pickers/KMAssetsViewController.h"

#include "common/PXDNavigationBar.h"
#include "common/PXDUtil.h"
#include "common/PXUtility.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/transfer/AssetsPickerRules.h"
#include "oldgen/screens/pickers/KMAssetsSupplementaryView.h"
#include "oldgen/screens/pickers/KMAssetsViewCell.h"
#include "oldgen/screens/pickers/openAssetsPickerController.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr const char* kOldAssetsCellIdentifier = "AssetsViewCellIdentifier";
constexpr const char* kOldAssetsFooterIdentifier = "AssetsSupplementaryViewIdentifier";

std::string oldGridText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }
std::string oldGridText(const assetspicker::PickerText& text) {
  return fillTextPlaceholders(oldGridText(text.key), text.values);
}
double oldGridStatusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().size.height; }
// The bar of a newly made navigation controller.
double oldGridStandardBarHeight() { return std::make_shared<ui::NavigationController>()->navigationBar()->frame().size.height; }

}  // namespace

std::shared_ptr<openAssetsPickerController> KMAssetsViewController::picker() const {
  return std::dynamic_pointer_cast<openAssetsPickerController>(navigationController());
}

void KMAssetsViewController::viewDidLoad() {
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
  const double status = oldGridStatusBarHeight();
  const double bar = oldGridStandardBarHeight();
  const double bottomAllowance = status > 20 ? 83 : 49;
  collectionView_ = ui::CollectionView::initWithFrame_collectionViewLayout(
      {{0, status + bar}, {screen.size.width, screen.size.height - (status + bar + bottomAllowance)}}, layout);
  auto self = sharedAs<KMAssetsViewController>();
  collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
  collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
  collectionView_->setAllowsMultipleSelection(true);
  view()->addSubview(collectionView_);
  collectionView_->registerClass_forCellWithReuseIdentifier<KMAssetsViewCell>(kOldAssetsCellIdentifier);
  collectionView_->registerClass_forSupplementaryViewOfKind_withReuseIdentifier<KMAssetsSupplementaryView>(
      ui::UICollectionElementKindSectionFooter, kOldAssetsFooterIdentifier);

  setEdgesForExtendedLayout(ui::RectEdge::None);
  setPreferredContentSize({320, 480});
  setupViews();
  setToolBar();
  collectionView_->setContentInset({0, 0, 60, 0});
  shouldScrollToBottom_ = true;
}

void KMAssetsViewController::setupButtons() {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  navigationBar_ = KMNavigationBar::initWithWidth(ui::Screen::mainScreen().bounds().size.width);
  view()->addSubview(navigationBar_);
  auto self = sharedAs<KMAssetsViewController>();
  auto back = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, imageNamedForScreenScale("back"), true, self, &KMAssetsViewController::backOriginalController_, 0,
      "backOriginalController:");
  selectAllButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      oldGridText("全选"), nullptr, false, self, &KMAssetsViewController::chooseAll, 0, "chooseAll");
  selectNotAllButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      oldGridText("全不选"), nullptr, false, self, &KMAssetsViewController::chooseAll, 0, "chooseAll");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setRightBarButtonItems({selectAllButton_});
}

void KMAssetsViewController::setupViews() { collectionView_->setBackgroundColor(ui::Color(1, 1, 1, 1)); }

void KMAssetsViewController::setToolBar() {
  const ui::Rect bounds = view()->bounds();
  const double home = oldGridStatusBarHeight() > 20 ? 34 : 0;
  buttomView_ = ui::View::create({{0, bounds.size.height - 55 - home}, {bounds.size.width, 55}});
  buttomView_->setBackgroundColor(ui::Color(1, 1, 1, 0.8));
  uploadBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  uploadBtn_->setFrame({{50, 7}, {bounds.size.width - 100, 40}});
  uploadBtn_->setTitle_forState(oldGridText("上传"), ui::ControlState::Normal);
  uploadBtn_->addTarget_action_forControlEvents(sharedAs<KMAssetsViewController>(),
                                                &KMAssetsViewController::finishPickingAssets_,
                                                ui::ControlEvents::TouchUpInside, "finishPickingAssets:");
  uploadBtn_->setTintColor(ui::Color(1, 1, 1, 1));
  uploadBtn_->setBackgroundImage_forState(PXUtility::GetImageWithColor_andHeight(PXDMainColor(), 44),
                                          ui::ControlState::Normal);
  uploadBtn_->layer().cornerRadius = 5;
  uploadBtn_->setClipsToBounds(true);
  uploadBtn_->setEnabled(false);
  buttomView_->addSubview(uploadBtn_);
  view()->addSubview(buttomView_);
}

void KMAssetsViewController::showTitle(const std::string& text) {
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(text, picker() ? picker()->navigationBar() : nullptr));
}

void KMAssetsViewController::showGroupName() {
  showTitle(assetsGroup_ ? assetsGroup_->valueForProperty(ph::kAssetsGroupPropertyName).stringValue() : std::string());
}

void KMAssetsViewController::setupAssets() {
  numberOfPhotos_ = numberOfVideos_ = numberOfOthers_ = 0;
  navigationBar_->setRightBarButtonItems({selectAllButton_});
  alreadyChooseAll_ = false;
  uploadBtn_->setTitle_forState(oldGridText("上传"), ui::ControlState::Normal);
  uploadBtn_->setEnabled(false);
  showGroupName();
  assets_.clear();
  if (!assetsGroup_) return;
  std::weak_ptr<KMAssetsViewController> weak = sharedAs<KMAssetsViewController>();
  assetsGroup_->enumerateAssetsUsingBlock([weak](ph::LibraryAssetPtr asset, std::size_t, bool*) {
    auto grid = weak.lock();
    if (!grid) return;
    if (!asset) {
      if (grid->assets_.empty()) return;
      grid->collectionView_->reloadData();
      grid->scrollToLastItem(true);
      return;
    }
    grid->assets_.push_back(asset);
    const std::string type = asset->valueForProperty(ph::kAssetPropertyType).stringValue();
    if (type == ph::kAssetTypePhoto)
      ++grid->numberOfPhotos_;
    else if (type == ph::kAssetTypeVideo)
      ++grid->numberOfVideos_;
    else
      ++grid->numberOfOthers_;
  });
}

void KMAssetsViewController::scrollToLastItem(bool animated) {
  if (assets_.empty()) return;
  collectionView_->scrollToItemAtIndexPath_atScrollPosition_animated(
      ui::IndexPath::indexPathForItem_inSection(static_cast<std::int64_t>(assets_.size()) - 1, 0),
      ui::CollectionViewScrollPosition::Top, animated);
}

void KMAssetsViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  setupAssets();
}

void KMAssetsViewController::viewDidLayoutSubviews() {
  ui::ViewController::viewDidLayoutSubviews();
  if (!shouldScrollToBottom_) return;
  shouldScrollToBottom_ = false;
  if (collectionView_->numberOfItemsInSection(0) > 0) scrollToLastItem(false);
}

void KMAssetsViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
}

void KMAssetsViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  if (buttomView_) buttomView_->removeFromSuperview();
}

void KMAssetsViewController::backOriginalController_() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void KMAssetsViewController::chooseAll() {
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

void KMAssetsViewController::setTitleWithSelectedIndexPaths(const std::vector<ui::IndexPath>& indexPaths) {
  if (indexPaths.empty()) {
    showGroupName();
    navigationBar_->setRightBarButtonItems({selectAllButton_});
    alreadyChooseAll_ = false;
    uploadBtn_->setTitle_forState(oldGridText("上传"), ui::ControlState::Normal);
    uploadBtn_->setEnabled(false);
    return;
  }
  std::vector<assetspicker::AssetKind> kinds;
  for (const ui::IndexPath& p : indexPaths) {
    const auto index = static_cast<std::size_t>(p.item());
    if (index >= assets_.size()) continue;
    const std::string type = assets_[index]->valueForProperty(ph::kAssetPropertyType).stringValue();
    kinds.push_back(type == ph::kAssetTypePhoto   ? assetspicker::AssetKind::Photo
                    : type == ph::kAssetTypeVideo ? assetspicker::AssetKind::Video
                                                  : assetspicker::AssetKind::Other);
  }
  const std::size_t n = indexPaths.size();
  assetspicker::PickerText title = assetspicker::selectionTitle(kinds);
  title.values = {std::to_string(n)};
  showTitle(oldGridText(title));
  alreadyChooseAll_ = assetspicker::everythingSelected(n, numberOfPhotos_, numberOfVideos_, numberOfOthers_);
  navigationBar_->setRightBarButtonItems({alreadyChooseAll_ ? selectNotAllButton_ : selectAllButton_});
  uploadBtn_->setTitle_forState(oldGridText(assetspicker::uploadButtonTitle(n)), ui::ControlState::Normal);
  uploadBtn_->setEnabled(true);
}

void KMAssetsViewController::finishPickingAssets_() {
  if (buttomView_) buttomView_->removeFromSuperview();
  std::vector<ph::LibraryAssetPtr> picked;
  for (const ui::IndexPath& p : collectionView_->indexPathsForSelectedItems()) {
    const auto index = static_cast<std::size_t>(p.item());
    if (index < assets_.size()) picked.push_back(assets_[index]);
  }
  if (auto owner = picker()) owner->finishPickingAssets(picked);
}

std::int64_t KMAssetsViewController::collectionView_numberOfItemsInSection(ui::CollectionView&, std::int64_t) {
  return static_cast<std::int64_t>(assets_.size());
}

std::shared_ptr<ui::CollectionViewCell> KMAssetsViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<KMAssetsViewCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kOldAssetsCellIdentifier, indexPath));
  cell->bind(assets_.at(static_cast<std::size_t>(indexPath.item())));
  return cell;
}

std::shared_ptr<ui::CollectionReusableView> KMAssetsViewController::collectionView_viewForSupplementaryElementOfKind_atIndexPath(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) {
  auto footer = std::dynamic_pointer_cast<KMAssetsSupplementaryView>(
      collectionView.dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(
          kind, kOldAssetsFooterIdentifier, indexPath));
  if (footer) footer->setNumberOfPhotos_numberOfVideos(numberOfPhotos_, numberOfVideos_);
  return footer;
}

bool KMAssetsViewController::collectionView_shouldSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                        const ui::IndexPath&) {
  auto owner = picker();
  return assetspicker::maySelectAnother(collectionView.indexPathsForSelectedItems().size(),
                                        owner ? owner->maximumNumberOfSelection() : INT64_MAX);
}

void KMAssetsViewController::collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                     const ui::IndexPath&) {
  setTitleWithSelectedIndexPaths(collectionView.indexPathsForSelectedItems());
}

void KMAssetsViewController::collectionView_didDeselectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                       const ui::IndexPath&) {
  setTitleWithSelectedIndexPaths(collectionView.indexPathsForSelectedItems());
}

#include "oldgen/screens/browser/yvCategoryController.h"

#include "common/signin/CallingApplication.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/router/RouterObjects.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/VirtualRoot.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/main/MainNavigationController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextView.h"

namespace {

std::string homeLocalized(const std::string& key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

double homeTop() { return ui::Application::sharedApplication().statusBarFrame().height() + 44; }

}  // namespace

double yvCategoryController::screenWidth() const {
  return ui::isPad() ? kPadWidth : ui::Screen::mainScreen().bounds().width();
}

void yvCategoryController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<yvCategoryController>();
  auto stack = navigationController();
  if (stack) stack->setNavigationBarHidden(true);
  navigationbar_ = KMNavigationBar::initWithWidth(screenWidth());
  view()->addSubview(navigationbar_);
  view()->setBackgroundColor(ui::Color::whiteColor());
  if (stack)
    if (auto pop = stack->interactivePopGestureRecognizer())
      pop->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
  collectionBtn_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, imageNamedForScreenScale("collection_home"), false, self, &yvCategoryController::changeToCollectionView,
      0, "changeToCollectionView:");
  listBtn_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, imageNamedForScreenScale("list_home"), false, self, &yvCategoryController::changeToTableView, 0,
      "changeToTableView:");
  const auto stored = ns::UserDefaults::standardUserDefaults()->stringForKey(kLayoutKey);
  if (stored && *stored == "1") {
    buildGrid();
    navigationbar_->setRightBarButtonItems({listBtn_});
  } else {
    buildList();
    navigationbar_->setRightBarButtonItems({collectionBtn_});
  }
  auto store = KMData::sharedInstance();
  if (store->isCertify() && store->isOnlyJumpAuthorizedLogin())
    navigationbar_->setLeftBarButtonItems({KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, imageNamedForScreenScale("nav_back"), true, self, &yvCategoryController::backToOriginalApp, 0,
        "backToOriginalApp:")});
  navigationbar_->setTitleView(KMUtil::customLabel_inNavigationBar(homeLocalized("文档"), navigationbar_));
}

void yvCategoryController::buildList() {
  auto self = sharedAs<yvCategoryController>();
  const double status = ui::Application::sharedApplication().statusBarFrame().height();
  const double tabBar = status > 20 ? 83 : 49;
  tableView_ = ui::TableView::create(
      ui::RectMake(0, homeTop(), screenWidth(), view()->frame().height() - (homeTop() + tabBar)),
      ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setSeparatorInset(ui::EdgeInsets{0, 13, 0, 0});
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

void yvCategoryController::buildGrid() {
  auto self = sharedAs<yvCategoryController>();
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setMinimumLineSpacing(0);
  layout->setMinimumInteritemSpacing(0);
  const double quarter = ui::Screen::mainScreen().bounds().width() / 4;
  layout->setItemSize(ui::isPad() ? ui::Size{80, 110} : ui::Size{quarter, quarter + 30});
  collectionView_ = ui::CollectionView::create(
      ui::RectMake(0, homeTop(), screenWidth(), ui::Screen::mainScreen().bounds().height() - 64), layout);
  collectionView_->setBackgroundColor(ui::Color::whiteColor());
  collectionView_->setShowsVerticalScrollIndicator(false);
  collectionView_->setShowsHorizontalScrollIndicator(false);
  collectionView_->registerClass_forCellWithReuseIdentifier<ui::CollectionViewCell>(kCellIdentifier);
  collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
  collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
  view()->addSubview(collectionView_);
}

void yvCategoryController::changeToCollectionView(const std::shared_ptr<ui::Button>&) {
  if (tableView_) tableView_->removeFromSuperview();
  tableView_ = nullptr;
  buildGrid();
  navigationbar_->setRightBarButtonItems({listBtn_});
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("1"), kLayoutKey);
}

void yvCategoryController::changeToTableView(const std::shared_ptr<ui::Button>&) {
  if (collectionView_) collectionView_->removeFromSuperview();
  collectionView_ = nullptr;
  buildList();
  navigationbar_->setRightBarButtonItems({collectionBtn_});
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("0"), kLayoutKey);
}

void yvCategoryController::backToOriginalApp(const std::shared_ptr<ui::Button>&) {
  const auto back = KMData::sharedInstance()->authorizedBackURL();
  if (!back) return;
  // Only the edition's calling schemes are opened; another tells the user.
  openCallingApplication(fillTextPlaceholders("%@://a=1", {*back}), StoreGeneration::Old);
}

bool yvCategoryController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  auto stack = navigationController();
  return stack && stack->viewControllers().size() != 1;
}

// ---------------------------------------------------------------- the roots

void yvCategoryController::openRoot(std::size_t position, const std::string& title) {
  if (position >= kRoots.size()) return;
  const std::int32_t type = kRoots[position].docType;
  auto root = virtualRootOfType(KMData::sharedInstance()->coreDataOperator()->managedObjectContext(), type);
  auto browser = yvCategoryTableViewController::initWithDoc_rootFolderType_withHandleType_withInternalFile(
      root ? std::make_shared<RouterRecord>(root) : nullptr, type, "normalDocument", std::nullopt);
  browser->setTitle(title);
  if (auto stack = std::dynamic_pointer_cast<MainNavigationController>(navigationController()))
    stack->pushViewControllerRoot_animated(browser, true);
}

std::int64_t yvCategoryController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(kRoots.size());
}

std::shared_ptr<ui::TableViewCell> yvCategoryController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                       const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("cellID");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "cellID");
  const auto position = static_cast<std::size_t>(indexPath.row());
  if (position < kRoots.size()) {
    cell->imageView()->setImage(imageNamedForScreenScale(kRoots[position].titleIcon));
    cell->textLabel()->setText(homeLocalized(kRoots[position].titleIcon));
    cell->textLabel()->setFont(ui::Font::systemFontOfSize(15));
  }
  return cell;
}

void yvCategoryController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = tableView.cellForRowAtIndexPath(indexPath);
  if (cell) cell->setSelected(false);
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  openRoot(static_cast<std::size_t>(indexPath.row()), cell ? cell->textLabel()->text() : std::string());
}

std::int64_t yvCategoryController::collectionView_numberOfItemsInSection(ui::CollectionView&, std::int64_t) {
  return static_cast<std::int64_t>(kRoots.size());
}

std::shared_ptr<ui::CollectionViewCell> yvCategoryController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kCellIdentifier, indexPath);
  for (const auto& v : cell->contentView()->subviews()) v->removeFromSuperview();
  const auto position = static_cast<std::size_t>(indexPath.item());
  if (position >= kRoots.size()) return cell;
  const double w = cell->frame().width();
  auto icon = std::make_shared<ui::ImageView>(ui::RectMake((w - 46.7) / 2, w / 4, 46.7, 46.7));
  icon->setImage(imageNamedForScreenScale(kRoots[position].gridIcon));
  cell->contentView()->addSubview(icon);
  auto title = ui::TextView::create(ui::RectMake(-2, w / 4 + 46.7, w + 4, 45));
  title->setUserInteractionEnabled(false);
  title->setEditable(false);
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setFont(ui::Font::systemFontOfSize(4 * w > 330 ? 15 : 14));
  title->setText(homeLocalized(kRoots[position].titleIcon));
  cell->contentView()->addSubview(title);
  return cell;
}

void yvCategoryController::collectionView_didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) {
  const auto position = static_cast<std::size_t>(indexPath.item());
  if (position < kRoots.size()) openRoot(position, homeLocalized(kRoots[position].titleIcon));
}

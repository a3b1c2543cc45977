/*
 * Lists the kinds of root folder for the share-in flow and opens the folder chooser on the one
 * tapped. A table row leads through the static row table to a kind, from there to the virtual root
 * in the store, and on to a chooser level pushed on the share-in navigation stack. The tool bar
 * sits in the key window and not in this screen's view, so it is put up when the screen has
 * appeared and must be taken down on disappearing or cancelling; toolBarIsAppear_ tracks that.
 */
#include "oldgen/screens/transfer/shareFileFirstViewController.h"

#include <cmath>

#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/VirtualRoot.h"
#include "oldgen/screens/transfer/shareFileTableViewController.h"
#include "oldgen/screens/transfer/shareFileUploadViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace {

struct RootKindRow {
  const char* key;
  std::int64_t kind;
};
// Array order is display order, and a row number is not its kind: row 1 has kind 3 and row 2 has
// kind 2. The key column must also match a localized text and a picture, as the cells use it for
// both.
constexpr RootKindRow kRootKindRows[] = {{"个人文档", 1}, {"文档库", 3}, {"群组文档", 2}, {"共享文档", 4}};

std::string firstChooserText(std::string_view key) {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

double firstChooserStatusBar() { return ui::Application::sharedApplication().statusBarFrame().height(); }
// The test is strict: a status bar of exactly 20 points gives a 49 point tool bar, while one of 44
// gives 83. The list frame and buildToolBar() both take the height from here, so they agree on
// where the list ends.
double firstChooserToolBarHeight() { return firstChooserStatusBar() > 20 ? 83 : 49; }

}  // namespace

std::int64_t shareFileFirstViewController::kindOfRow(std::int64_t row) {
  // The fallback 1 is also the kind of row 0, which keeps it in step with keyOfRow(): an index
  // outside the table yields kind and key of the same row.
  if (row < 0 || row >= static_cast<std::int64_t>(std::size(kRootKindRows))) return 1;
  return kRootKindRows[row].kind;
}

std::string shareFileFirstViewController::keyOfRow(std::int64_t row) {
  // Row -1 or row 4 yields the first row's key, so the returned text is usable for any index.
  if (row < 0 || row >= static_cast<std::int64_t>(std::size(kRootKindRows))) return kRootKindRows[0].key;
  return kRootKindRows[row].key;
}

void shareFileFirstViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<shareFileFirstViewController>();
  auto stack = navigationController();
  if (stack) {
    // The delegate decides through gestureRecognizerShouldBegin() whether the edge swipe may pop.
    // It is handed over as a weak reference, so the stack's recognizer does not keep this screen
    // alive.
    stack->interactivePopGestureRecognizer()->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
    // The stack's own bars are hidden because the screen draws navigationBar_ and myToolBar_
    // itself.
    stack->setNavigationBarHidden(true);
    stack->setToolbarHidden(true);
  }
  navigationItem()->setHidesBackButton(true);
  view()->setBackgroundColor(ui::Color::whiteColor());

  const bool pad = ui::isPad();
  const double S = firstChooserStatusBar();
  navigationBar_ = KMNavigationBar::initWithWidth_isStatus(pad ? 400 : ui::Screen::mainScreen().bounds().width(), !pad);
  view()->addSubview(navigationBar_);
  const ui::Rect bounds = view()->bounds();
  // The pad uses a fixed 400 by 500 list under the 44 point bar. Elsewhere the list fills what the
  // bars leave: with a 20 point status bar and a view 667 high it starts at 64 and is 667 - 20 -
  // 44 - 49 = 554 high.
  const ui::Rect listFrame =
      pad ? ui::RectMake(0, 44, 400, 500)
          : ui::RectMake(0, S + 44, bounds.width(), bounds.height() - S - 44 - firstChooserToolBarHeight());
  tableView_ = ui::TableView::create(listFrame, ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setSeparatorInset({0, 13, 0, 0});
  // The extra 60 points at the bottom let the last row be scrolled clear of the lower edge.
  tableView_->setContentInset({0, 0, 60, 0});
  // An empty footer keeps a plain table from drawing separator lines for rows that do not exist
  // below the last one.
  tableView_->setTableFooterView(ui::View::create());
  // This screen owns the table, so the table gets weak references back; strong ones would form a
  // cycle and keep both alive.
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);

  auto back = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, imageForScreenScale("back"), true, self, &shareFileFirstViewController::backOriginalController, 0,
      "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setTitleView(UtilOperations::customLabel_inNavigationBar(firstChooserText("文档"), navigationBar_));
  auto cancel = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      firstChooserText("取消"), nullptr, false, self, &shareFileFirstViewController::cancelMove, 0, "cancelMove");
  navigationBar_->setRightBarButtonItems({cancel});
}

void shareFileFirstViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // The stack's bar is shared by its screens, so hiding it once in viewDidLoad() would not cover a
  // return from a screen that had shown it.
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
}

void shareFileFirstViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  // The flag keeps a second call from stacking another bar on the window. It is cleared when the
  // bar is removed, so the bar is built afresh on the next appearance.
  if (!toolBarIsAppear_) buildToolBar();
}

// Makes the two items, places the bar in window coordinates and attaches it last. The view's
// bounds must be final by then, which is why viewDidAppear() calls this and not viewDidLoad().
void shareFileFirstViewController::buildToolBar() {
  auto self = sharedAs<shareFileFirstViewController>();
  renameButtonItem_ = ui::BarButtonItem::initWithTitle_style_target_action(
      firstChooserText("新建文件夹"), ui::BarButtonItemStyle::Plain, self, &shareFileFirstViewController::createNewFolder,
      "createNewFolder");
  renameButtonItem_->setTintColor(ui::Color(43 / 255.0, 123 / 255.0, 240 / 255.0, 1));
  auto ok = ui::Button::buttonWithType(ui::ButtonType::Custom);
  ok->setFrame(ui::RectMake(0, 0, 100, 40));
  ok->setTitle_forState(firstChooserText("确定"), ui::ControlState::Normal);
  ok->setTintColor(ui::Color::whiteColor());
  ok->layer().cornerRadius = 5;
  ok->setClipsToBounds(true);
  ok->setBackgroundImage_forState(
      KMData::sharedInstance()->GetImageWithColor_andHeight(PXOEMMainColor().value_or(PXDefaultMainColor()), 44),
      ui::ControlState::Normal);
  ok->addTarget_action_forControlEvents(self, &shareFileFirstViewController::makeSureUploadPath,
                                        ui::ControlEvents::TouchUpInside, "makeSureUploadPath");
  okButtonItem_ = ui::BarButtonItem::initWithCustomView(ok);
  renameButtonItem_->setEnabled(false);
  okButtonItem_->setEnabled(false);
  auto fixed = [](double width) {
    auto space = ui::BarButtonItem::initWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(width);
    return space;
  };

  const double height = firstChooserToolBarHeight();
  const ui::Rect bounds = view()->bounds();
  if (ui::isPad()) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const double w = bounds.width(), r = 10;
    // The origin is computed for a view centred on the screen, with the bar on its lower edge. For
    // a 768 by 1024 screen, a 400 by 544 view and a 49 point bar, x is (768 - 400) / 2 = 184 and y
    // is (1024 + 544) / 2 - 49 = 735, so the bar ends at 784, where the view ends.
    myToolBar_ = ui::ToolBar::create(
        ui::RectMake((screen.width() - w) / 2, (screen.height() + bounds.height()) / 2 - height, w, height));
    // The mask leaves the upper corners square and rounds the lower two with radius 10. With y
    // growing downwards, the first arc runs from the right edge to the bottom edge and the second
    // from the bottom edge to the left; closing the path draws the left side.
    auto corners = std::make_shared<ui::BezierPath>();
    corners->moveToPoint({0, 0});
    corners->addLineToPoint({w, 0});
    corners->addLineToPoint({w, height - r});
    corners->addArcWithCenter_radius_startAngle_endAngle_clockwise({w - r, height - r}, r, 0, M_PI / 2, true);
    corners->addLineToPoint({r, height});
    corners->addArcWithCenter_radius_startAngle_endAngle_clockwise({r, height - r}, r, M_PI / 2, M_PI, true);
    corners->closePath();
    myToolBar_->layer().maskPath = corners;
  } else {
    myToolBar_ = ui::ToolBar::create(ui::RectMake(0, bounds.height() - height, bounds.width() - 2, height));
  }
  // The flexible space takes up the spare width and so pushes the confirm button to the right end.
  myToolBar_->setItems({fixed(20), renameButtonItem_,
                        ui::BarButtonItem::initWithBarButtonSystemItem(ui::BarButtonSystemItem::FlexibleSpace),
                        okButtonItem_, fixed(8)});
  // With isIPDisabled() true the bar is built but not attached, and the flag stays false, so the
  // next appearance builds it again.
  if (!KMData::sharedInstance()->isIPDisabled()) {
    if (auto window = ui::Application::sharedApplication().keyWindow()) window->addSubview(myToolBar_);
    toolBarIsAppear_ = true;
  }
}

void shareFileFirstViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  // The window holds the bar, so it would stay on top of the next screen if it were not removed
  // here.
  if (myToolBar_) myToolBar_->removeFromSuperview();
  toolBarIsAppear_ = false;
}

std::int64_t shareFileFirstViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(std::size(kRootKindRows));
}

std::optional<std::string> shareFileFirstViewController::tableView_titleForHeaderInSection(ui::TableView&,
                                                                                          std::int64_t) {
  return firstChooserText("目标位置");
}

double shareFileFirstViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

// Makes a new cell on each call instead of reusing one, so no state from another row has to be
// reset.
std::shared_ptr<ui::TableViewCell> shareFileFirstViewController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = std::make_shared<ui::TableViewCell>();
  const std::string key = keyOfRow(indexPath.row());
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(15));
  cell->textLabel()->setText(firstChooserText(key));
  cell->imageView()->setImage(imageForScreenScale(key));
  return cell;
}

void shareFileFirstViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
  (void)tableView;
  // Row 1, for example, gives kind 3: the root of kind 3 is looked up, and the same kind goes to
  // the chooser, which passes it on to deeper levels.
  const std::int64_t kind = kindOfRow(indexPath.row());
  auto root = virtualRootOfType(KMData::sharedInstance()->coreDataOperator()->managedObjectContext(), kind);
  auto chooser = shareFileTableViewController::initWithDoc_rootFolderType(root, kind);
  chooser->setTitle(firstChooserText(keyOfRow(indexPath.row())));
  // The push needs the share-in navigation class; on any other stack, or none, the cast gives null
  // and the tap has no effect.
  if (auto stack = std::dynamic_pointer_cast<shareFileUploadNavigationController>(navigationController()))
    stack->pushViewControllerRoot_animated(chooser, true);
}

bool shareFileFirstViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  auto stack = navigationController();
  // At the root of the stack there is nothing to pop, so the swipe is refused there and also when
  // the screen has no stack.
  return stack && stack->viewControllers().size() > 1;
}

void shareFileFirstViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void shareFileFirstViewController::cancelMove() {
  if (auto stack = navigationController()) stack->popToRootViewControllerAnimated(true);
  // The bar is removed at once instead of waiting for viewDidDisappear(), which may repeat the
  // step harmlessly. The list of files to move lives in the shared store, so it is emptied too, or
  // it would outlast the cancelled action.
  if (myToolBar_) myToolBar_->removeFromSuperview();
  toolBarIsAppear_ = false;
  auto store = KMData::sharedInstance();
  if (!store->filesWhichMoveArr().empty()) store->setFilesWhichMoveArr({});
}

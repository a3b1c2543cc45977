#include "PXDController/PXD_PersonalModule/GXLock/PXDPassCodeTableViewController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/AppServices.h"
#include "common/PXDNavigationBar.h"
#include "common/PXDSingleAlertView.h"
#include "common/PXDUtil.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/store/GestureLockStore.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/Dispatch.h"
#include "platform/localauth/Context.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TableViewCell.h"

using pxdscreen::localized;

namespace {

constexpr double kLockRowHeight = 50;
constexpr double kBiometricRowHeight = 60;

bool hasPattern() { return PXDGXLockPassword::loadLockPassword().has_value(); }
bool offersBiometrics() { return PXDData::sharedInstance()->isSupportFingerprint(); }
bool hasFaceID() { return PXDData::sharedInstance()->isSupportFaceID(); }
double pageWidth() {
  return ui::isPad() ? PXDPassCodeTableViewController::kPadWidth : ui::Screen::mainScreen().bounds().width();
}
ui::Color settingsGrey() { return ui::Color::colorWithWhite_alpha(0.95, 1); }

}  // namespace

std::shared_ptr<PXDPassCodeTableViewController> PXDPassCodeTableViewController::init() {
  return std::make_shared<PXDPassCodeTableViewController>();
}

void PXDPassCodeTableViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<PXDPassCodeTableViewController>();
  view()->setBackgroundColor(settingsGrey());
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);

  const double width = pageWidth();
  navigationBar_ = PXDNavigationBar::initWithWidth(width);
  view()->addSubview(navigationBar_);
  auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, scaledBundleImage("back"), true, self, &PXDPassCodeTableViewController::backOriginalController, 0,
      "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});
  const char* title = !offersBiometrics() ? "手势密码锁" : hasFaceID() ? "面容 ID/手势密码锁" : "指纹/手势密码锁";
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(localized(title), navigationBar_));

  const double top = ui::Application::sharedApplication().statusBarFrame().height() + PXDNavigationBar::kContentHeight;
  tableView_ = ui::TableView::create(ui::RectMake(0, top, width, ui::Screen::mainScreen().bounds().height() - top),
                                     ui::TableViewStyle::Plain);
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setBackgroundColor(settingsGrey());
  view()->addSubview(tableView_);

  fingerprintSwitch_ = std::make_shared<ui::Switch>();
  fingerprintSwitch_->addTarget_action_forControlEvents(self, &PXDPassCodeTableViewController::setOpenFingerprint,
                                                        ui::ControlEvents::ValueChanged, "setOpenFingerprint:");
  fingerprintSwitch_->setOn(PXDData::sharedInstance()->sOpenFingerprint());
  passCodeSwitch_ = std::make_shared<ui::Switch>();
  passCodeSwitch_->addTarget_action_forControlEvents(self, &PXDPassCodeTableViewController::setPassCodeStatus,
                                                     ui::ControlEvents::ValueChanged, "setPassCodeStatus:");
  passCodeSwitch_->setOn(hasPattern());
  lastPassCodeSwitchIsOn_ = passCodeSwitch_->isOn();
}

void PXDPassCodeTableViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  canChange_ = true;
  tableView_->reloadData();
}

void PXDPassCodeTableViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------- the switches

void PXDPassCodeTableViewController::setPassCodeStatus(const std::shared_ptr<ui::Switch>&) {
  if (!canChange_ || passCodeSwitch_->isOn() == lastPassCodeSwitchIsOn_) return;
  const bool locked = hasPattern();
  if (auto services = AppServices::current()) services->newVersionShowGXLockViewController(locked ? 3 : 1);
  // The change itself happens on the lock screen; until this page shows
  // again the switch opens no second one.
  canChange_ = false;
  passCodeSwitch_->setOn(locked);
  lastPassCodeSwitchIsOn_ = locked;
}

void PXDPassCodeTableViewController::setOpenFingerprint(const std::shared_ptr<ui::Switch>&) {
  auto store = PXDData::sharedInstance();
  if (fingerprintSwitch_->isOn() && !store->sOpenFingerprint()) {
    la::Context context;
    ns::ErrorPtr error;
    if (!context.canEvaluatePolicy_error(la::Policy::DeviceOwnerAuthenticationWithBiometrics, &error) &&
        !(error && error->code() == la::LAErrorBiometryLockout)) {
      auto alerts = PXDSingleAlertView::sharedAlertView();
      alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
          localized("提示"),
          localized(hasFaceID() ? "请先在\"系统设置-面容 ID与密码\"页面开启" : "请先在\"系统设置-TouchID与密码\"页面开启"),
          localized("好"), std::nullopt, nullptr);
      ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
      fingerprintSwitch_->setOn(false);
    }
  }
  const bool on = fingerprintSwitch_->isOn();
  if (on == store->sOpenFingerprint()) return;
  PXDGXLockPassword::install();
  GestureLockStore::setBiometricUnlock(on);
  store->saveDataToFile();
}

// ---------------------------------------------------------------- the table

std::int64_t PXDPassCodeTableViewController::numberOfSectionsInTableView(ui::TableView&) {
  return hasPattern() && offersBiometrics() ? 2 : 1;
}

std::int64_t PXDPassCodeTableViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  if (section == 0) return hasPattern() ? 2 : 1;
  return 1;
}

std::shared_ptr<ui::TableViewCell> PXDPassCodeTableViewController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "cellID");
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(17));
  if (indexPath.section() == 0 && indexPath.row() == 0) {
    cell->textLabel()->setText(localized("密码锁开关"));
    passCodeSwitch_->setOn(hasPattern());
    lastPassCodeSwitchIsOn_ = passCodeSwitch_->isOn();
    cell->setAccessoryView(passCodeSwitch_);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  } else if (indexPath.section() == 0) {
    cell->textLabel()->setText(localized("修改密码锁"));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  } else {
    cell->textLabel()->setText(localized(hasFaceID() ? "面容 ID解锁" : "指纹解锁"));
    fingerprintSwitch_->setOn(PXDData::sharedInstance()->sOpenFingerprint());
    cell->setAccessoryView(fingerprintSwitch_);
    const double width = ui::isPad() ? 230 : ui::Screen::mainScreen().bounds().width() - 91;
    auto detail = std::make_shared<ui::Label>(ui::RectMake(20, 40, width, 20));
    detail->setTextAlignment(ui::TextAlignment::Left);
    detail->setFont(ui::Font::systemFontOfSize(13));
    detail->setTextColor(ui::Color::grayColor());
    detail->setText(localized(hasFaceID() ? "开启后，可使用面容 ID解锁" : "开启后，可使用TouchID解锁"));
    cell->contentView()->addSubview(detail);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  }
  return cell;
}

double PXDPassCodeTableViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section() == 0 ? kLockRowHeight : kBiometricRowHeight;
}

double PXDPassCodeTableViewController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t section) {
  return section == 0 ? 20 : 8;
}

double PXDPassCodeTableViewController::tableView_heightForFooterInSection(ui::TableView&, std::int64_t) { return 0; }

std::shared_ptr<ui::View> PXDPassCodeTableViewController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                           std::int64_t section) {
  auto header = std::make_shared<ui::Label>(ui::RectMake(0, 0, pageWidth(), section == 0 ? 20 : 8));
  if (section == 0) {
    header->setText("       " + localized("开启后，5次手势密码尝试失败后，系统自动注销"));
    header->setFont(ui::Font::systemFontOfSize(10));
  }
  return header;
}

void PXDPassCodeTableViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, false);
  if (indexPath.section() != 0 || indexPath.row() != 1 || !hasPattern()) return;
  if (auto services = AppServices::current()) services->newVersionShowGXLockViewController(2);
}

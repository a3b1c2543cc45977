#include "common/screens/PassCodeSettingsScreen.h"

#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/PXUtility.h"
#include "common/views/SingleAlertView.h"
#include "common/store/DataStoreCore.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/store/GestureLockStore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/localauth/Context.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TableViewCell.h"

namespace {

constexpr double kPassCodeLockRowHeight = 50;
constexpr double kPassCodeBiometricRowHeight = 60;

bool passCodeHasPattern() { return GestureLockStore::load().has_value(); }
double passCodePageWidth() {
  return ui::isPad() ? PassCodeSettingsScreen::kPadWidth : ui::Screen::mainScreen().bounds().width();
}
ui::Color passCodeGrey() { return ui::Color::colorWithWhite_alpha(0.95, 1); }

}  // namespace

std::string PassCodeSettingsScreen::localized(std::string_view key) const {
  return store().getLocalizableStringForKey_withTable(key);
}

void PassCodeSettingsScreen::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<PassCodeSettingsScreen>();
  view()->setBackgroundColor(passCodeGrey());
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);

  const double width = passCodePageWidth();
  navigationBar_ = makeNavigationBar(width);
  view()->addSubview(navigationBar_);
  auto back = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, scaledBundleImage("back"), true, self, &PassCodeSettingsScreen::backOriginalController, 0,
      "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});
  const char* title = !store().isSupportFingerprint() ? "手势密码锁" : store().isSupportFaceID() ? "面容 ID/手势密码锁" : "指纹/手势密码锁";
  navigationBar_->setTitleView(UtilOperations::customLabel_inNavigationBar(localized(title), navigationBar_));

  const double top = ui::Application::sharedApplication().statusBarFrame().height() + PXDNavigationBar::kContentHeight;
  tableView_ = ui::TableView::create(ui::RectMake(0, top, width, ui::Screen::mainScreen().bounds().height() - top),
                                     ui::TableViewStyle::Plain);
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setBackgroundColor(passCodeGrey());
  view()->addSubview(tableView_);

  fingerprintSwitch_ = std::make_shared<ui::Switch>();
  fingerprintSwitch_->addTarget_action_forControlEvents(self, &PassCodeSettingsScreen::setOpenFingerprint,
                                                        ui::ControlEvents::ValueChanged, "setOpenFingerprint:");
  fingerprintSwitch_->setOn(store().sOpenFingerprint());
  passCodeSwitch_ = std::make_shared<ui::Switch>();
  passCodeSwitch_->addTarget_action_forControlEvents(self, &PassCodeSettingsScreen::setPassCodeStatus,
                                                     ui::ControlEvents::ValueChanged, "setPassCodeStatus:");
  passCodeSwitch_->setOn(passCodeHasPattern());
  lastPassCodeSwitchIsOn_ = passCodeSwitch_->isOn();
}

void PassCodeSettingsScreen::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  canChange_ = true;
  tableView_->reloadData();
}

void PassCodeSettingsScreen::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------- the switches

void PassCodeSettingsScreen::setPassCodeStatus(const std::shared_ptr<ui::Switch>&) {
  if (!canChange_ || passCodeSwitch_->isOn() == lastPassCodeSwitchIsOn_) return;
  const bool locked = passCodeHasPattern();
  showLockScreen(locked ? 3 : 1);
  // The change itself happens on the lock screen; until this page shows
  // again the switch opens no second one.
  canChange_ = false;
  passCodeSwitch_->setOn(locked);
  lastPassCodeSwitchIsOn_ = locked;
}

void PassCodeSettingsScreen::setOpenFingerprint(const std::shared_ptr<ui::Switch>&) {
  DataStoreCore& data = store();
  if (fingerprintSwitch_->isOn() && !data.sOpenFingerprint()) {
    la::Context context;
    ns::ErrorPtr error;
    if (!context.canEvaluatePolicy_error(la::Policy::DeviceOwnerAuthenticationWithBiometrics, &error) &&
        !(error && error->code() == la::LAErrorBiometryLockout)) {
      auto shown = alerts();
      shown->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
          localized("提示"),
          localized(store().isSupportFaceID() ? "请先在\"系统设置-面容 ID与密码\"页面开启" : "请先在\"系统设置-TouchID与密码\"页面开启"),
          localized("好"), std::nullopt, nullptr);
      ns::DispatchQueue::main()->async([shown] { shown->show(); });
      fingerprintSwitch_->setOn(false);
    }
  }
  const bool on = fingerprintSwitch_->isOn();
  if (on == data.sOpenFingerprint()) return;
  installLockStore();
  GestureLockStore::setBiometricUnlock(on);
  data.saveDataToFile();
}

// ---------------------------------------------------------------- the table

std::int64_t PassCodeSettingsScreen::numberOfSectionsInTableView(ui::TableView&) {
  return passCodeHasPattern() && store().isSupportFingerprint() ? 2 : 1;
}

std::int64_t PassCodeSettingsScreen::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  if (section == 0) return passCodeHasPattern() ? 2 : 1;
  return 1;
}

std::shared_ptr<ui::TableViewCell> PassCodeSettingsScreen::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "cellID");
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(17));
  if (indexPath.section() == 0 && indexPath.row() == 0) {
    cell->textLabel()->setText(localized("密码锁开关"));
    passCodeSwitch_->setOn(passCodeHasPattern());
    lastPassCodeSwitchIsOn_ = passCodeSwitch_->isOn();
    cell->setAccessoryView(passCodeSwitch_);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  } else if (indexPath.section() == 0) {
    cell->textLabel()->setText(localized("修改密码锁"));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  } else {
    cell->textLabel()->setText(localized(store().isSupportFaceID() ? "面容 ID解锁" : "指纹解锁"));
    fingerprintSwitch_->setOn(store().sOpenFingerprint());
    cell->setAccessoryView(fingerprintSwitch_);
    const double width = ui::isPad() ? 230 : ui::Screen::mainScreen().bounds().width() - 91;
    auto detail = std::make_shared<ui::Label>(ui::RectMake(20, 40, width, 20));
    detail->setTextAlignment(ui::TextAlignment::Left);
    detail->setFont(ui::Font::systemFontOfSize(13));
    detail->setTextColor(ui::Color::grayColor());
    detail->setText(localized(store().isSupportFaceID() ? "开启后，可使用面容 ID解锁" : "开启后，可使用TouchID解锁"));
    cell->contentView()->addSubview(detail);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  }
  return cell;
}

double PassCodeSettingsScreen::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section() == 0 ? kPassCodeLockRowHeight : kPassCodeBiometricRowHeight;
}

double PassCodeSettingsScreen::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t section) {
  return section == 0 ? 20 : 8;
}

double PassCodeSettingsScreen::tableView_heightForFooterInSection(ui::TableView&, std::int64_t) { return 0; }

std::shared_ptr<ui::View> PassCodeSettingsScreen::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                           std::int64_t section) {
  auto header = std::make_shared<ui::Label>(ui::RectMake(0, 0, passCodePageWidth(), section == 0 ? 20 : 8));
  if (section == 0) {
    header->setText("       " + localized("开启后，5次手势密码尝试失败后，系统自动注销"));
    header->setFont(ui::Font::systemFontOfSize(10));
  }
  return header;
}

void PassCodeSettingsScreen::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, false);
  if (indexPath.section() != 0 || indexPath.row() != 1 || !passCodeHasPattern()) return;
  showLockScreen(2);
}

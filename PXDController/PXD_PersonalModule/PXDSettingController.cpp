/*
 * Shows the signed-in user's tab as a three-section table whose rows come from arrayGroup_. Each
 * appearance passes through the store's refresh gate: when it is open, refresh closes it, rebuilds
 * the rows, reloads the table and sends the quota request from a background queue. The answer goes
 * into two atomics that the quota cell reads, and a second reload on the main queue brings it to
 * the screen. Taps push other screens, while the sign-out button hands a bundle of closures to
 * SettingsSignOut, which drives the steps.
 */
#include "PXDController/PXD_PersonalModule/PXDSettingController.h"

#include "common/transfer/JudgedReading.h"
#include "newgen/transfer/PXDTransferAnswers.h"

#include "PXDController/PXD_PersonalModule/Help/PXDHelpViewController.h"
#include "PXDController/PXD_PersonalModule/PXDuserMessageController.h"
#include "common/AppServices.h"
#include "common/screens/MeTabRows.h"
#include "common/screens/SettingsSignOut.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDRedNumberView.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/PackageConfig.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/router/ModuleRouter.h"
#include "newgen/requests/account/PXDAuthRemoveRequest.h"
#include "newgen/requests/account/PXDLogoutAccountRequest.h"
#include "newgen/requests/account/PXDLogoutThirdpartyReuqest.h"
#include "common/request/MetadataCalls.h"
#include "newgen/requests/account/PXDQuotaRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ProgressView.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_PersonalModule/PXDMessage/PXDMessageNotificationController.h"
#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecyclePlatformController.h"

namespace {

// The button is 5 points lower than the 50-point row that holds it, so a clear strip stays under
// it.
constexpr double kButtonHeight = 45;
constexpr double kPadWidth = 321;
constexpr double kRowHeight = 50;
constexpr double kAccountRowHeight = 80;
// Section 1's rows.
constexpr const char* kRowTexts[] = {"我的消息", "回收站", "设置", "帮助", "版本信息"};

using pxdscreen::localized;

double meStatusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }
double meBarWidth() { return ui::isPad() ? kPadWidth : ui::Screen::mainScreen().bounds().width(); }
// The icon of section 1's row.
ui::ImagePtr meRowIcon(std::size_t row) {
  // The cases follow the order of kRowTexts, so a row added or moved there needs the same change
  // here. Row 4 and anything above it get the version icon.
  switch (row) {
    case 0:
      return scaledBundleImage("我的消息");
    case 1:
      return scaledBundleImage("回收站");
    case 2:
      return scaledBundleImage("setting");
    case 3:
      return scaledBundleImage("帮助");
    default:
      return scaledBundleImage("版本信息");
  }
}

}  // namespace

PXDSettingController::PXDSettingController() = default;

// The object must be owned by a shared_ptr, because sharedAs is used for the delegates, the
// callbacks and the button target.
std::shared_ptr<PXDSettingController> PXDSettingController::init() { return std::make_shared<PXDSettingController>(); }

ui::Color PXDSettingController::themeColor() { return metab::themeColor(); }

void PXDSettingController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  navigationBar_ = PXDNavigationBar::initWithWidth(meBarWidth());
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(localized("我的"), navigationBar_));
  view()->addSubview(navigationBar_);

  const double top = meStatusBarHeight() + PXDNavigationBar::kContentHeight;
  // A status bar higher than 20 points marks a screen with a taller tab bar: at 44 the table
  // leaves 83 points free at the bottom, at exactly 20 it leaves 49.
  const double tabBarHeight = meStatusBarHeight() > 20 ? 83 : 49;
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, meBarWidth(), ui::Screen::mainScreen().bounds().height() - top - tabBarHeight),
      ui::TableViewStyle::Plain);
  auto self = sharedAs<PXDSettingController>();
  // The table gets weak pointers because this controller owns the table; strong ones both ways
  // would keep the two alive forever.
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  // An empty footer keeps a plain table from drawing separator lines for blank rows below the last
  // real one.
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  view()->addSubview(tableView_);

  auto store = PXDData::sharedInstance();
  store->setSettingTableView(tableView_);
  // Opens the gate before the first viewWillAppear, so that the first appearance fills the table.
  // Until then arrayGroup_ is empty and the table has no sections.
  store->setRequestIsFinishForMyView(true);
}

void PXDSettingController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto stack = navigationController()) {
    // The navigation bar is hidden, so the back swipe is enabled by hand here, and
    // gestureRecognizerShouldBegin decides when it may start.
    auto pop = stack->interactivePopGestureRecognizer();
    pop->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(sharedAs<PXDSettingController>()));
    pop->setEnabled(true);
  }
  if (PXDData::sharedInstance()->requestIsFinishForMyView()) refresh();
}

void PXDSettingController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  metab::removeSystemTabBarButtons(tabBarController().get());
}

bool PXDSettingController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  auto stack = navigationController();
  if (!stack) return false;
  const auto screens = stack->viewControllers();
  // A back swipe on the root screen has nothing to pop and can leave a navigation controller
  // stuck. With one screen in the stack the answer is false; with two and the second visible it is
  // true.
  return screens.size() > 1 && stack->visibleViewController() != screens.front();
}

bool PXDSettingController::showsLifetimeNotice() { return metab::showsLifetimeNotice(*PXDData::sharedInstance()); }

void PXDSettingController::refresh() {
  auto store = PXDData::sharedInstance();
  // The gate is closed before any work starts, so another appearance during this refresh does not
  // start a second one.
  store->setRequestIsFinishForMyView(false);
  ns::Array rows;
  for (const char* text : kRowTexts) rows.push_back(ns::Value(localized(text)));
  // The shape fixes the row counts: two rows in section 0, five in section 1, one in section 2.
  // The empty string holds the place of the quota row, whose text is made from used_ and quota_
  // when its cell is built.
  arrayGroup_ = ns::Array{ns::Value(ns::Array{ns::Value(metab::accountPair(*store)), ns::Value(std::string())}),
                          ns::Value(rows), ns::Value(ns::Array{ns::Value(localized("退出登录"))})};
  // assign overwrites all seven entries, so a notice from an earlier refresh does not stay once
  // showsLifetimeNotice turns false.
  arraySectionIndexHeaders_.assign(7, std::string());
  if (showsLifetimeNotice()) arraySectionIndexHeaders_[0] = localized(metab::kLifetimeNotice);
  auto self = sharedAs<PXDSettingController>();
  // This reload shows the new rows at once with the quota figures already held, 0 and 0 on the
  // first run; the quota answer triggers another. Both blocks hold a strong pointer, so the
  // controller lives until they have run.
  ns::DispatchQueue::main()->async([self] { self->tableView_->reloadData(); });
  ns::DispatchQueue::global()->async([self] { self->requestQuota(); });
}

void PXDSettingController::requestQuota() {
  auto request = PXDQuotaRequest::init();
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  // The handler holds the screen weakly, so a slow answer does not keep it alive. It holds the
  // request strongly because the failure branch calls back into it.
  std::weak_ptr<PXDSettingController> weak = sharedAs<PXDSettingController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        auto self = weak.lock();
        const RequestOutcome outcome{data, response, error};
        if (auto totals = MetadataCalls::readQuota(PXDTransferAnswers::table(), outcome)) {
          // The totals are atomics because this handler stores them while cells read them on the
          // main thread. The reload queued further down comes after both stores, so the row is
          // redrawn with the matching pair.
          if (self) {
            self->quota_ = totals->quota;
            self->used_ = totals->used;
          }
        } else {
          // An answer without readable totals is first turned into a failure by the quota row of
          // the answers table, then given to the request's own check. quota_ and used_ are left
          // alone, so the row keeps its last figures.
          const RequestOutcome failed =
              TransferAnswers::asFailure(PXDTransferAnswers::table().row(TransferAnswers::kQuota), outcome);
          request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
        }
        // Runs after success and failure alike, and even when the screen is gone, since the unread
        // count belongs to the store.
        PXDData::sharedInstance()->checkMessageNumberNotRead();
        if (self) ns::DispatchQueue::main()->async([self] { self->tableView_->reloadData(); });
      });
}

// ---------------------------------------------------------------- the table

std::int64_t PXDSettingController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<std::int64_t>(arrayGroup_.size());
}

std::int64_t PXDSettingController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  // The negative test must come before the cast, which would turn -1 into a huge index. With three
  // sections, section 3 gives 0 rows instead of an exception from at.
  if (section < 0 || static_cast<std::size_t>(section) >= arrayGroup_.size()) return 0;
  return static_cast<std::int64_t>(arrayGroup_.at(static_cast<std::size_t>(section)).array().size());
}

double PXDSettingController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section() == 0 && indexPath.row() == 0 ? kAccountRowHeight : kRowHeight;
}

double PXDSettingController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t section) {
  // The notice needs 50 points; without it the header is an 8-point gap. The text was chosen by
  // the same test in refresh, so both must keep using showsLifetimeNotice.
  if (section == 0) return showsLifetimeNotice() ? 50 : 8;
  return section == 1 ? 8 : 15;
}

std::shared_ptr<ui::View> PXDSettingController::tableView_viewForHeaderInSection(ui::TableView&, std::int64_t section) {
  if (section != 0) return metab::emptyHeader();
  // The headers are empty until the first refresh, and front on an empty vector is undefined,
  // hence the test.
  return metab::noticeHeader(meBarWidth(),
                             arraySectionIndexHeaders_.empty() ? std::string() : arraySectionIndexHeaders_.front());
}

std::shared_ptr<ui::TableViewCell> PXDSettingController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
  const ns::Value& item =
      arrayGroup_.at(static_cast<std::size_t>(indexPath.section())).array().at(static_cast<std::size_t>(indexPath.row()));
  const bool quotaRow = indexPath.section() == 0 && indexPath.row() == 1;
  // A new cell is made on each call, not taken from the reuse queue, so the icons, labels and
  // badges added below cannot pile up on an old one. The style is fixed at creation, which is why
  // the quota row is worked out first.
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(
      quotaRow ? ui::TableViewCellStyle::Subtitle : ui::TableViewCellStyle::Value1, "cellID");
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(15));
  cell->detailTextLabel()->setFont(ui::Font::systemFontOfSize(15));
  const double width = view()->frame().width();

  if (indexPath.section() == 0 && indexPath.row() == 0) {
    metab::fillAccountCell(*cell, item.array(), width);
    return cell;
  }
  if (quotaRow) {
    metab::fillQuotaCell(*cell, used(), quota(), width, localized("配额空间：%@/%@"));
    return cell;
  }
  if (indexPath.section() == 2) {
    // Replaces the Value1 cell made above with a plain one, as the button fills this row.
    cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "cellID");
    cell->setBackgroundColor(ui::Color::clearColor());
    // A left inset as large as the screen height pushes the separator out of sight: on a 375 by
    // 667 screen it would start at 667, beyond the row's right edge.
    cell->setSeparatorInset(ui::EdgeInsetsMake(0, ui::Screen::mainScreen().bounds().height(), 0, 0));
    logoutButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    logoutButton_->setFrame(ui::RectMake(0, 0, width, kButtonHeight));
    logoutButton_->setBackgroundColor(ui::Color::whiteColor());
    logoutButton_->setTitle_forState(item.stringValue(), ui::ControlState::Normal);
    logoutButton_->setTitleColor_forState(themeColor(), ui::ControlState::Normal);
    logoutButton_->addTarget_action_forControlEvents(sharedAs<PXDSettingController>(),
                                                     &PXDSettingController::logoutUserAccount,
                                                     ui::ControlEvents::TouchUpInside, "logoutUserAccount:");
    cell->contentView()->addSubview(logoutButton_);
    return cell;
  }

  // Only section 1 gets this far; the account, quota and sign-out rows have returned.
  const auto row = static_cast<std::size_t>(indexPath.row());
  // 17 points above, 16 of icon and 17 below add up to the 50-point row, so the icon is centred.
  auto icon = ui::ImageView::create(ui::RectMake(16, 17, 16, 16));
  icon->setImage(meRowIcon(row));
  cell->contentView()->addSubview(icon);
  const bool versionRow = row == 4;
  // The label starts at 16 + 16 + 10 = 42. The version row's label is 80 wide, not 200, to leave
  // room for the 120-point version text on the right.
  cell->contentView()->addSubview(
      metab::rowLabel(item.stringValue(), ui::RectMake(icon->frame().maxX() + 10, 0, versionRow ? 80 : 200, kRowHeight)));
  if (row == 0) {
    const bool pad = ui::isPad();
    // The badge sits 58 points from the table's right edge, at x 317 in a 375-point table, which
    // leaves space for the disclosure arrow.
    PXDRedNumberView().addRedNumber_onView_withFrame_withTag_isRight_withRadius_withFont(
        PXDData::sharedInstance()->msgNotReadNumber(), cell, ui::Point{tableView.frame().width() - 58, 13},
        static_cast<std::uint64_t>(kBadgeTag), true, pad ? 10 : 11, pad ? 15 : 17);
  }
  if (versionRow) {
    auto version = ui::Label::create(ui::RectMake(0, 0, 120, kRowHeight));
    version->setText(ns::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion").stringValue());
    version->setTextAlignment(ui::TextAlignment::Right);
    version->setTextColor(pxdscreen::rgb(186, 186, 192));
    version->setBackgroundColor(ui::Color::clearColor());
    // The version text takes the arrow's place and the highlight is off, matching didSelect, which
    // does nothing for row 4.
    cell->setAccessoryView(version);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  } else {
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  }
  return cell;
}

void PXDSettingController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Clears the highlight first, so rows that open nothing do not stay selected.
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  if (indexPath.section() == 0) {
    if (indexPath.row() == 0) openPersonalInformation();
    return;
  }
  // The sign-out row is handled by its button, not by row selection.
  if (indexPath.section() != 1) return;
  switch (indexPath.row()) {
    case 0:
      push(PXDMessageNotificationController::initWithNotificationDictionary(std::nullopt));
      break;
    case 1:
      push(PXDRecyclePlatformController::initWithDocRecycleParent(nullptr));
      break;
    case 2:
      push(ModuleRouter::sharedInstance().Action_PXDDetailSettingController());
      break;
    case 3:
      openHelp();
      break;
    default:
      break;
  }
}

void PXDSettingController::push(const std::shared_ptr<ui::ViewController>& screen) {
  auto stack = navigationController();
  // A missing screen or navigation controller makes the tap do nothing.
  if (!screen || !stack) return;
  // Must be set before the push, because the navigation controller reads it while pushing.
  screen->setHidesBottomBarWhenPushed(true);
  stack->pushViewController_animated(screen, true);
}

void PXDSettingController::openPersonalInformation() { push(PXDuserMessageController::init()); }

void PXDSettingController::openHelp() { push(PXDHelpViewController::init()); }

void PXDSettingController::logoutUserAccount(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  // The open confirmation does not keep the screen alive; if the screen has gone by the time of
  // the answer, nothing is run.
  std::weak_ptr<PXDSettingController> weak = sharedAs<PXDSettingController>();
  SettingsSignOut::askToConfirm(sharedAs<PXDSettingController>(), *signOutParts(), [weak] {
    if (auto self = weak.lock()) self->confirmLogoutUserAccount();
  });
}

// Fills in closures without running any of them. The method is static and the closures capture no
// controller, so a sign-out under way does not depend on this screen.
std::shared_ptr<const SettingsSignOutParts> PXDSettingController::signOutParts() {
  auto parts = std::make_shared<SettingsSignOutParts>();
  parts->answers = &PXDTransferAnswers::table();
  parts->generation = StoreGeneration::New;
  parts->alerts = [] { return std::static_pointer_cast<SingleAlertViewCore>(PXDSingleAlertView::sharedAlertView()); };
  parts->endSessionOnDevice = [] {
    auto store = PXDData::sharedInstance();
    auto& router = ModuleRouter::sharedInstance();
    // Read before the pause so that the earlier state decides. If backup was not cancelled, the
    // flag is written back as false and the photo list is saved; if it was, both are skipped. The
    // save comes before the session ends and the cache is cleared.
    const bool backupCanceled = router.PXDAutoSave_GetIsCanceled();
    router.PXDAutoSave_AutoSavePause();
    if (!backupCanceled) {
      router.PXDAutoSave_SetIsCanceled(false);
      store->savePhotoInfoToFile();
    }
    router.PXDAutoSave_ChangeFinishTimeWhenLogout();
    router.PXDUpload_ChangeAutoSaveNumberLeft();
    // Both generations keep a signed-in flag, so both are lowered.
    DataStoreCore::forGeneration(StoreGeneration::Old).setSFlagIsLogin(false);
    store->setSFlagIsLogin(false);
    store->clearCache();
    store->clearDocRecycleViewMode();
    PXDData::delAllNoWifiLimitTask();
    PXDData::conformLogout();
    store->setUserMessage(std::nullopt);
  };
  // One request object serves both closures, so a failed answer is checked by the request that was
  // built for it. The captures keep it alive through the send delay.
  auto request = std::make_shared<PXDLogoutAccountRequest>();
  parts->buildSignOutRequest = [request] { return request->sendRequestNativeSync(); };
  parts->checkFailedAnswer = [request](const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                       const ns::ErrorPtr& error) {
    request->checkDataException_withResponse_withError(data, response, error);
  };
  parts->revokeToken = [] { std::make_shared<PXDAuthRemoveRequest>()->sendRequestNativeSync(); };
  parts->signOutAtOutsideParty = [](const std::string& url) {
    PXDLogoutThirdpartyReuqest::initWithUrl(url)->sendRequestNativeSyncResult();
  };
  parts->presentSignIn = [] {
    if (auto services = AppServices::current())
      services->newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(true, true);
  };
  parts->removeLockPattern = [] { PXDGXLockPassword::saveLockPassword(std::nullopt); };
  parts->clearAllInfo = [] { PXDData::sharedInstance()->clearAllInfo(); };
  parts->exitApplication = [] {
    if (auto services = AppServices::current()) services->newVersionExitApplication();
  };
  return parts;
}

// Builds a fresh set of parts, so each confirmed sign-out has its own request object.
void PXDSettingController::confirmLogoutUserAccount() { SettingsSignOut::run(signOutParts()); }

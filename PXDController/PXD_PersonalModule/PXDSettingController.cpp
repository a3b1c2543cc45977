#include "PXDController/PXD_PersonalModule/PXDSettingController.h"

#include "PXDController/PXD_PersonalModule/Help/PXDHelpViewController.h"
#include "PXDController/PXD_PersonalModule/PXDuserMessageController.h"
#include "common/AppServices.h"
#include "common/CallingApplication.h"
#include "common/PXDSingleAlertView.h"
#include "common/PXDNavigationBar.h"
#include "common/PXDRedNumberView.h"
#include "common/PXDUtil.h"
#include "common/PackageConfig.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/router/ModuleRouter.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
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

constexpr const char* kConfirmText = "退出登录后将会自动清除当前用户的缓存数据，确认要退出登录吗？";
constexpr double kButtonHeight = 45;
constexpr double kPadWidth = 321;
constexpr double kRowHeight = 50;
constexpr double kAccountRowHeight = 80;
constexpr const char* kLifetimeNotice =
    "账号和存储空间使用期:学生为离校后一年,教职工为离校后一个月.使用期满系统自动删除文档,请注意移除文档";
// Section 1's rows.
constexpr const char* kRowTexts[] = {"我的消息", "回收站", "设置", "帮助", "版本信息"};

using pxdscreen::localized;

double meStatusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }
double meBarWidth() { return ui::isPad() ? kPadWidth : ui::Screen::mainScreen().bounds().width(); }
// The icon of section 1's row.
ui::ImagePtr meRowIcon(std::size_t row) {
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

ui::Color meGreyBackground() { return ui::Color::colorWithWhite_alpha(0.95, 1); }

std::optional<std::string> meNonEmpty(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::string meTextOr(const ns::Value& v, const std::string& fallback) {
  return v.isNilOrNull() ? fallback : v.stringValue();
}

// [display name, account] of the header row.
ns::Array meAccountPair(PXDData& store) {
  const std::string fallback = meNonEmpty(store.sAccount()).value_or(localized("用户"));
  if (auto record = store.userMessage())
    return ns::Array{ns::Value(meTextOr(record->get("name"), "")), ns::Value(meTextOr(record->get("account"), ""))};
  auto name = meNonEmpty(store.sPName());
  auto account = meNonEmpty(store.sPAccount());
  if (name && account) return ns::Array{ns::Value(*name), ns::Value(*account)};
  return ns::Array{ns::Value(fallback), ns::Value(fallback)};
}

std::shared_ptr<ui::Label> meRowLabel(const std::string& text, ui::Rect frame) {
  auto label = ui::Label::create(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFontOfSize(15));
  return label;
}

// The pass code and the signed-in flag go, and the settings file keeps it.
void signedOut(PXDData& store) {
  store.setSFlagIsLogin(false);
  store.setSPassCode(std::string());
  store.saveDataToFile();
}

// The session's server is the server of the Hexmoor or Nordvale edition.
bool isEditionServer(const std::optional<std::string>& address) {
  if (!address) return false;
  for (const char* edition : {"Hexmoor", "Nordvale"})
    if (editionServerHost(edition) == address) return true;
  return false;
}

}  // namespace

PXDSettingController::PXDSettingController() = default;

std::shared_ptr<PXDSettingController> PXDSettingController::init() { return std::make_shared<PXDSettingController>(); }

ui::Color PXDSettingController::themeColor() {
  const ns::Value text = PXDData::sharedInstance()->OEMConfig().get("KAppMainColor");
  return colorFromOEMString(text.isString() ? std::optional<std::string>(text.string()) : std::nullopt)
      .value_or(ui::Color(221.0 / 255.0, 51.0 / 255.0, 51.0 / 255.0, 1.0));
}

void PXDSettingController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  navigationBar_ = PXDNavigationBar::initWithWidth(meBarWidth());
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(localized("我的"), navigationBar_));
  view()->addSubview(navigationBar_);

  const double top = meStatusBarHeight() + PXDNavigationBar::kContentHeight;
  const double tabBarHeight = meStatusBarHeight() > 20 ? 83 : 49;
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, meBarWidth(), ui::Screen::mainScreen().bounds().height() - top - tabBarHeight),
      ui::TableViewStyle::Plain);
  auto self = sharedAs<PXDSettingController>();
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setBackgroundColor(meGreyBackground());
  view()->addSubview(tableView_);

  auto store = PXDData::sharedInstance();
  store->setSettingTableView(tableView_);
  store->setRequestIsFinishForMyView(true);
}

void PXDSettingController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto stack = navigationController()) {
    auto pop = stack->interactivePopGestureRecognizer();
    pop->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(sharedAs<PXDSettingController>()));
    pop->setEnabled(true);
  }
  if (PXDData::sharedInstance()->requestIsFinishForMyView()) refresh();
}

void PXDSettingController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  auto tabs = tabBarController();
  if (!tabs) return;
  for (const auto& sub : tabs->tabBar()->subviews())
    if (sub->privateRole() == ui::PrivateViewRole::TabBarButton) sub->removeFromSuperview();
}

bool PXDSettingController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  auto stack = navigationController();
  if (!stack) return false;
  const auto screens = stack->viewControllers();
  return screens.size() > 1 && stack->visibleViewController() != screens.front();
}

bool PXDSettingController::showsLifetimeNotice() {
  auto store = PXDData::sharedInstance();
  if (!store->isCertify()) return false;
  const ns::Dictionary customer = store->certifyCustomerMessageDic().value_or(ns::Dictionary{});
  const ns::Value& ip = customer.get("ip");
  return ip.isString() && editionServerHost("Hexmoor") == ip.string();
}

void PXDSettingController::refresh() {
  auto store = PXDData::sharedInstance();
  store->setRequestIsFinishForMyView(false);
  ns::Array rows;
  for (const char* text : kRowTexts) rows.push_back(ns::Value(localized(text)));
  arrayGroup_ = ns::Array{ns::Value(ns::Array{ns::Value(meAccountPair(*store)), ns::Value(std::string())}),
                          ns::Value(rows), ns::Value(ns::Array{ns::Value(localized("退出登录"))})};
  arraySectionIndexHeaders_.assign(7, std::string());
  if (showsLifetimeNotice()) arraySectionIndexHeaders_[0] = localized(kLifetimeNotice);
  auto self = sharedAs<PXDSettingController>();
  ns::DispatchQueue::main()->async([self] { self->tableView_->reloadData(); });
  ns::DispatchQueue::global()->async([self] { self->requestQuota(); });
}

void PXDSettingController::requestQuota() {
  auto request = PXDQuotaRequest::init();
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  std::weak_ptr<PXDSettingController> weak = sharedAs<PXDSettingController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        auto self = weak.lock();
        if (auto totals = MetadataCalls::readQuota(PXDRequestOutcome{data, response, error})) {
          if (self) {
            self->quota_ = totals->quota;
            self->used_ = totals->used;
          }
        } else {
          request->checkDataException_withResponse_withError(data, response, error);
        }
        PXDData::sharedInstance()->checkMessageNumberNotRead();
        if (self) ns::DispatchQueue::main()->async([self] { self->tableView_->reloadData(); });
      });
}

// ---------------------------------------------------------------- the table

std::int64_t PXDSettingController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<std::int64_t>(arrayGroup_.size());
}

std::int64_t PXDSettingController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  if (section < 0 || static_cast<std::size_t>(section) >= arrayGroup_.size()) return 0;
  return static_cast<std::int64_t>(arrayGroup_.at(static_cast<std::size_t>(section)).array().size());
}

double PXDSettingController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section() == 0 && indexPath.row() == 0 ? kAccountRowHeight : kRowHeight;
}

double PXDSettingController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t section) {
  if (section == 0) return showsLifetimeNotice() ? 50 : 8;
  return section == 1 ? 8 : 15;
}

std::shared_ptr<ui::View> PXDSettingController::tableView_viewForHeaderInSection(ui::TableView&, std::int64_t section) {
  if (section != 0) {
    auto empty = ui::Label::create();
    empty->setBackgroundColor(meGreyBackground());
    return empty;
  }
  const double width = meBarWidth();
  auto header = ui::View::create(ui::RectMake(0, 0, width, 50));
  header->setBackgroundColor(meGreyBackground());
  auto label = ui::Label::create(ui::RectMake(15, 0, ui::isPad() ? 291 : width - 30, 50));
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setFont(ui::Font::systemFontOfSize(12));
  label->setNumberOfLines(0);
  label->setText(arraySectionIndexHeaders_.empty() ? std::string() : arraySectionIndexHeaders_.front());
  header->addSubview(label);
  return header;
}

std::shared_ptr<ui::TableViewCell> PXDSettingController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
  const ns::Value& item =
      arrayGroup_.at(static_cast<std::size_t>(indexPath.section())).array().at(static_cast<std::size_t>(indexPath.row()));
  const bool quotaRow = indexPath.section() == 0 && indexPath.row() == 1;
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(
      quotaRow ? ui::TableViewCellStyle::Subtitle : ui::TableViewCellStyle::Value1, "cellID");
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(15));
  cell->detailTextLabel()->setFont(ui::Font::systemFontOfSize(15));
  const double width = view()->frame().width();

  if (indexPath.section() == 0 && indexPath.row() == 0) {
    auto avatar = ui::ImageView::create(ui::RectMake(16, 10, 60, 60));
    avatar->setImage(scaledBundleImage("设置头像"));
    cell->contentView()->addSubview(avatar);
    const double x = avatar->frame().maxX() + 16;
    const ns::Array& pair = item.array();
    auto name = meRowLabel(pair.size() > 0 ? pair.at(0).stringValue() : std::string(), ui::RectMake(x, 10, width - 130, 30));
    auto account = meRowLabel(pair.size() > 1 ? pair.at(1).stringValue() : std::string(), ui::RectMake(x, 40, width - 130, 30));
    for (const auto& label : {name, account}) {
      label->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
      cell->contentView()->addSubview(label);
    }
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
  }
  if (quotaRow) {
    const std::int64_t total = quota();
    const std::int64_t taken = used();
    auto bar = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default);
    bar->setFrame(ui::RectMake(12, 13, width - 24, 4));
    // An empty quota leaves the bar empty.
    bar->setProgress(total > 0 ? static_cast<float>(static_cast<double>(taken) / static_cast<double>(total)) : 0.0f);
    bar->layer().cornerRadius = 2;
    bar->setClipsToBounds(true);
    bar->setTransform(ui::AffineTransform::scale(1, 2));
    bar->setProgressTintColor(themeColor());
    cell->contentView()->addSubview(bar);
    cell->textLabel()->setText(" ");
    cell->detailTextLabel()->setText(fillTextPlaceholders(
        localized("配额空间：%@/%@"), {PXDUtil::readableSize(taken), PXDUtil::readableSize(total)}));
    return cell;
  }
  if (indexPath.section() == 2) {
    cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "cellID");
    cell->setBackgroundColor(ui::Color::clearColor());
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

  const auto row = static_cast<std::size_t>(indexPath.row());
  auto icon = ui::ImageView::create(ui::RectMake(16, 17, 16, 16));
  icon->setImage(meRowIcon(row));
  cell->contentView()->addSubview(icon);
  const bool versionRow = row == 4;
  cell->contentView()->addSubview(
      meRowLabel(item.stringValue(), ui::RectMake(icon->frame().maxX() + 10, 0, versionRow ? 80 : 200, kRowHeight)));
  if (row == 0) {
    const bool pad = ui::isPad();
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
    cell->setAccessoryView(version);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  } else {
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  }
  return cell;
}

void PXDSettingController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  if (indexPath.section() == 0) {
    if (indexPath.row() == 0) openPersonalInformation();
    return;
  }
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
  if (!screen || !stack) return;
  screen->setHidesBottomBarWhenPushed(true);
  stack->pushViewController_animated(screen, true);
}

void PXDSettingController::openPersonalInformation() { push(PXDuserMessageController::init()); }

void PXDSettingController::openHelp() { push(PXDHelpViewController::init()); }

void PXDSettingController::logoutUserAccount(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  if (!PXDData::sharedInstance()->sFlagIsLogin()) return;
  auto self = std::static_pointer_cast<PXDSettingController>(shared_from_this());
  auto alert = PXDSingleAlertView::sharedAlertView();
  if (ui::isPad()) {
    alert->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        localized("提示"), localized(kConfirmText), localized("取消"), localized("确定"),
        [self](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          if (index == 1) self->confirmLogoutUserAccount();
        });
    ns::DispatchQueue::main()->async([alert] { alert->show(); });
    return;
  }
  alert->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
      localized(kConfirmText), {}, localized("取消"), localized("确定"),
      [self](const std::shared_ptr<ui::ActionSheet>&, std::int64_t index) {
        if (index == 0) self->confirmLogoutUserAccount();
      },
      {});
  std::weak_ptr<PXDSettingController> weak = self;
  ns::DispatchQueue::main()->async([alert, weak] {
    auto screen = weak.lock();
    auto tabs = screen ? screen->tabBarController() : nullptr;
    alert->showActionSheetFromTabBar(tabs ? tabs->tabBar() : nullptr);
  });
}

void PXDSettingController::confirmLogoutUserAccount() {
  auto store = PXDData::sharedInstance();
  auto& router = ModuleRouter::sharedInstance();
  const bool backupCanceled = router.PXDAutoSave_GetIsCanceled();
  router.PXDAutoSave_AutoSavePause();
  if (!backupCanceled) {
    router.PXDAutoSave_SetIsCanceled(false);
    store->savePhotoInfoToFile();
  }
  router.PXDAutoSave_ChangeFinishTimeWhenLogout();
  router.PXDUpload_ChangeAutoSaveNumberLeft();
  DataStoreCore::forGeneration(StoreGeneration::Old).setSFlagIsLogin(false);
  store->setSFlagIsLogin(false);
  store->clearCache();
  store->clearDocRecycleViewMode();
  PXDData::delAllNoWifiLimitTask();
  PXDData::conformLogout();
  store->setUserMessage(std::nullopt);

  // Built from the ids the request manager still holds.
  auto request = std::make_shared<PXDLogoutAccountRequest>();
  auto built = request->sendRequestNativeSync();
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), PXDSessionChallengeHandler::sharedHandler(), nullptr);
  auto task = session->dataTaskWithRequest_completionHandler(
      *built, [request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        ns::DispatchQueue::main()->async(
            [request, data, response, error] { logoutAnswered(request, data, response, error); });
      });
  // The session serves this one task and closes once it has ended.
  ns::dispatchAfter(kLogoutSendDelay, ns::DispatchQueue::main(), [session, task] {
    task->resume();
    session->finishTasksAndInvalidate();
  });
}

void PXDSettingController::logoutAnswered(const std::shared_ptr<PXDLogoutAccountRequest>& request,
                                          const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                          const ns::ErrorPtr& error) {
  auto store = PXDData::sharedInstance();
  if (PXDRequestOutcome{data, response, error}.isSuccess()) {
    std::make_shared<PXDAuthRemoveRequest>()->sendRequestNativeSync();
    if (auto logoutUrl = store->logoutUrl())
      PXDLogoutThirdpartyReuqest::initWithUrl(*logoutUrl)->sendRequestNativeSyncResult();
    signedOut(*store);
    if (store->isCertify() && isEditionServer(store->sIpAddress())) {
      returnToCallingApplication(store->authorizedBackURL());
      return;
    }
  } else {
    request->checkDataException_withResponse_withError(data, response, error);
    signedOut(*store);
    if (store->isCertify()) {
      auto customer = store->certifyCustomerMessageDic().value_or(ns::Dictionary{});
      const ns::Value& scheme = customer.get("ThirdURLScheme");
      returnToCallingApplication(scheme.isString() ? std::optional<std::string>(scheme.string()) : std::nullopt);
      return;
    }
  }
  ns::DispatchQueue::main()->async([] { returnToSignInScreen(); });
  store->setIsCertify(false);
}

void PXDSettingController::returnToCallingApplication(const std::optional<std::string>& scheme) {
  auto store = PXDData::sharedInstance();
  const std::string url = scheme.value_or("") + "://a=1";
  if (openCallingApplication(url, StoreGeneration::New) == CallingReturn::Refused) {
    ns::DispatchQueue::main()->async([] { returnToSignInScreen(); });
    store->setIsCertify(false);
    return;
  }
  if (auto services = AppServices::current()) services->newVersionExitApplication();
}

void PXDSettingController::returnToSignInScreen() {
  if (auto services = AppServices::current())
    services->newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(true, true);
  PXDGXLockPassword::saveLockPassword(std::nullopt);
  PXDData::sharedInstance()->clearAllInfo();
}

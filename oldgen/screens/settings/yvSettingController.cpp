#include "oldgen/screens/settings/yvSettingController.h"

#include "common/transfer/JudgedReading.h"
#include "oldgen/transfer/KMTransferAnswers.h"

#include <cstdlib>

#include "common/transfer/DownloadStageRun.h"
#include "common/AppServices.h"
#include "common/screens/MeTabRows.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDRedNumberView.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/screens/SettingsSignOut.h"
#include "common/views/SingleAlertView.h"
#include "common/errors/TextPlaceholders.h"
#include "common/request/MetadataCalls.h"
#include "oldgen/requests/account/KMAuthRemoveRequest.h"
#include "oldgen/requests/account/KMLogoutAccountRequest.h"
#include "oldgen/requests/account/KMLogoutThirdpartyReuqest.h"
#include "oldgen/requests/metadata/KMQuotaRequest.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/lock/KMPassCodeTableViewController.h"
#include "oldgen/screens/messages/KMMessageNotificationController.h"
#include "oldgen/screens/settings/KMAutoSaveSettingController.h"
#include "oldgen/screens/settings/KMLanguageSettingController.h"
#include "oldgen/screens/settings/userMessageController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/GXLockPassword.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TableViewCell.h"

namespace {

constexpr double kOldMeRowHeight = 50;
constexpr double kOldMeUserRowHeight = 80;
constexpr double kOldMeVersionRowHeight = 44;
constexpr double kOldMeButtonHeight = 45;
constexpr const char* kOldMeWifiConfirm = "在移动网络上传/下载可能会造成流量费用，是否继续？";

std::string oldMeText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }
double oldMeStatusBar() { return ui::Application::sharedApplication().statusBarFrame().height(); }
double oldMeWidth() { return ui::isPad() ? metab::kPadWidth : ui::Screen::mainScreen().bounds().width(); }
ui::Color oldMeGrey() { return ui::Color::colorWithWhite_alpha(0.95, 1); }

// A dotted version's parts, each read from its leading digits.
std::vector<std::string> oldMeParts(const std::string& text) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    const auto dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

long long oldMeLeadingNumber(const std::string& part) {
  std::size_t i = 0;
  while (i < part.size() && (part[i] == ' ' || part[i] == '\t')) ++i;
  std::size_t end = i;
  if (end < part.size() && (part[end] == '-' || part[end] == '+')) ++end;
  while (end < part.size() && part[end] >= '0' && part[end] <= '9') ++end;
  const std::string digits = part.substr(i, end - i);
  if (digits.empty() || digits == "-" || digits == "+") return 0;
  return std::strtoll(digits.c_str(), nullptr, 10);
}

}  // namespace

yvSettingController::yvSettingController() {
  isWifiOnlySwitch_ = std::make_shared<ui::Switch>();
  isWifiOnlySwitch_->setOn(KMData::sharedInstance()->sWifiOnly());
  lastWifiIsOn_ = isWifiOnlySwitch_->isOn();
}

ns::Array yvSettingController::arrayGroup() const {
  std::lock_guard lock(rowsMutex_);
  return arrayGroup_;
}

void yvSettingController::setArrayGroup(ns::Array rows) {
  std::lock_guard lock(rowsMutex_);
  arrayGroup_ = std::move(rows);
}

std::string yvSettingController::lockTitle() const {
  auto store = KMData::sharedInstance();
  if (!store->isSupportFingerprint()) return oldMeText("手势密码锁");
  return oldMeText(store->isSupportFaceID() ? "面容 ID/手势密码锁" : "指纹/手势密码锁");
}

void yvSettingController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<yvSettingController>();
  // The switch's target needs the screen's own pointer, which init lacks.
  isWifiOnlySwitch_->addTarget_action_forControlEvents(self, &yvSettingController::setIsWifiOnly,
                                                       ui::ControlEvents::ValueChanged, "setIsWifiOnly:");
  view()->setBackgroundColor(ui::Color::whiteColor());
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  navigationBar_ = KMNavigationBar::initWithWidth(oldMeWidth());
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(oldMeText("我的"), navigationBar_));
  view()->addSubview(navigationBar_);

  const double top = oldMeStatusBar() + KMNavigationBar::kContentHeight;
  const double tabBarHeight = oldMeStatusBar() > 20 ? 83 : 49;
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, oldMeWidth(), ui::Screen::mainScreen().bounds().height() - top - tabBarHeight),
      ui::TableViewStyle::Plain);
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setBackgroundColor(oldMeGrey());
  view()->addSubview(tableView_);

  auto store = KMData::sharedInstance();
  store->setSettingTableView(tableView_);
  store->setRequestIsFinishForMyView(true);
}

void yvSettingController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  auto store = KMData::sharedInstance();
  if (!store->requestIsFinishForMyView()) return;
  store->setRequestIsFinishForMyView(false);
  setArrayGroup(buildRows());
  arraySectionIndexHeaders_.assign(7, std::string());
  if (metab::showsLifetimeNotice(*store)) arraySectionIndexHeaders_[0] = oldMeText(metab::kLifetimeNotice);
  auto self = sharedAs<yvSettingController>();
  ns::DispatchQueue::main()->async([self] { self->tableView_->reloadData(); });
  isWifiOnlySwitch_->setOn(store->sWifiOnly());
  lastWifiIsOn_ = isWifiOnlySwitch_->isOn();
  ns::DispatchQueue::global()->async([self] { self->requestQuota(); });
}

void yvSettingController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  metab::removeSystemTabBarButtons(tabBarController().get());
}

ns::Array yvSettingController::buildRows() const {
  auto store = KMData::sharedInstance();
  auto texts = [](std::initializer_list<const char*> keys) {
    ns::Array rows;
    for (const char* key : keys) rows.push_back(ns::Value(oldMeText(key)));
    return rows;
  };
  ns::Array lockRows{ns::Value(lockTitle())};
  for (const auto& row : texts({"备份设置", "语言设置"})) lockRows.push_back(row);
  return ns::Array{
      ns::Value(ns::Array{ns::Value(metab::accountPair(*store)), ns::Value(std::string())}),
      ns::Value(texts({"清除缓存", "仅在Wi-Fi上传/下载", "通过蜂窝移动网络使用超过100KB时显示警告"})),
      ns::Value(lockRows),
      ns::Value(texts({"我的消息"})),
      ns::Value(texts({"版本信息"})),
      ns::Value(texts({"退出登录"})),
  };
}

void yvSettingController::fillData() {
  setArrayGroup(buildRows());
  KMData::sharedInstance()->checkMessageNumberNotRead();
}

void yvSettingController::requestQuota() {
  auto request = KMQuotaRequest::init();
  auto built = request->sendRequestNativeSync();
  std::weak_ptr<yvSettingController> weak = sharedAs<yvSettingController>();
  auto answered = [weak, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
    auto self = weak.lock();
    const RequestOutcome outcome{data, response, error};
    if (auto totals = MetadataCalls::readQuota(KMTransferAnswers::table(), outcome)) {
      if (self) {
        self->quota_ = totals->quota;
        self->used_ = totals->used;
      }
    } else {
      const RequestOutcome failed =
          TransferAnswers::asFailure(KMTransferAnswers::table().row(TransferAnswers::kQuota), outcome);
      request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
    }
    if (!self) return;
    self->fillData();
    ns::DispatchQueue::main()->async([self] { self->tableView_->reloadData(); });
  };
  if (!built) {
    answered(std::nullopt, nullptr, nullptr);
    return;
  }
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(*built, std::nullopt,
                                                                                      std::nullopt, answered);
}

// ---------------------------------------------------------------- the table

std::int64_t yvSettingController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<std::int64_t>(arrayGroup().size());
}

std::int64_t yvSettingController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  const ns::Array rows = arrayGroup();
  if (section < 0 || static_cast<std::size_t>(section) >= rows.size()) return 0;
  // The cellular warning has a title but no row.
  if (section == 1) return 2;
  return static_cast<std::int64_t>(rows.at(static_cast<std::size_t>(section)).array().size());
}

double yvSettingController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section() == 0 && indexPath.row() == 0) return kOldMeUserRowHeight;
  if (indexPath.section() == 4) return kOldMeVersionRowHeight;
  return kOldMeRowHeight;
}

double yvSettingController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t section) {
  if (section == 0) return metab::showsLifetimeNotice(*KMData::sharedInstance()) ? 50 : 8;
  return section == 5 ? 15 : 8;
}

std::shared_ptr<ui::View> yvSettingController::tableView_viewForHeaderInSection(ui::TableView&, std::int64_t section) {
  if (section != 0) return metab::emptyHeader();
  return metab::noticeHeader(ui::isPad() ? metab::kPadWidth : ui::Screen::mainScreen().bounds().width(),
                             arraySectionIndexHeaders_.empty() ? std::string() : arraySectionIndexHeaders_.front());
}

std::string yvSettingController::cacheSizeText(std::uint64_t bytes) {
  if (bytes == 0) return "0B";
  if (bytes <= 1023) return std::to_string(bytes) + " B";
  return ns::formatByteCount(static_cast<std::int64_t>(bytes));
}

std::shared_ptr<ui::TableViewCell> yvSettingController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                     const ui::IndexPath& indexPath) {
  const ns::Array rows = arrayGroup();
  const ns::Value& item =
      rows.at(static_cast<std::size_t>(indexPath.section())).array().at(static_cast<std::size_t>(indexPath.row()));
  const std::int64_t section = indexPath.section();
  const std::int64_t row = indexPath.row();
  const bool quotaRow = section == 0 && row == 1;
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(
      quotaRow ? ui::TableViewCellStyle::Subtitle : ui::TableViewCellStyle::Value1, "cellID");
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(15));
  cell->detailTextLabel()->setFont(ui::Font::systemFontOfSize(15));
  const double width = view()->frame().width();
  auto store = KMData::sharedInstance();

  if (section == 0 && row == 0) {
    metab::fillAccountCell(*cell, item.array(), width);
    return cell;
  }
  if (quotaRow) {
    metab::fillQuotaCell(*cell, used(), quota(), width, oldMeText("配额空间：%@/%@"));
    return cell;
  }
  if (section == 5) {
    cell->setBackgroundColor(ui::Color::clearColor());
    cell->setSeparatorInset(ui::EdgeInsetsMake(0, ui::Screen::mainScreen().bounds().height(), 0, 0));
    logoutButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    logoutButton_->setFrame(ui::RectMake(0, 0, width, kOldMeButtonHeight));
    logoutButton_->setBackgroundColor(ui::Color::whiteColor());
    logoutButton_->setTitle_forState(item.stringValue(), ui::ControlState::Normal);
    logoutButton_->setTitleColor_forState(metab::themeColor(), ui::ControlState::Normal);
    logoutButton_->addTarget_action_forControlEvents(sharedAs<yvSettingController>(),
                                                     &yvSettingController::logoutUserAccount,
                                                     ui::ControlEvents::TouchUpInside, "logoutUserAccount:");
    cell->contentView()->addSubview(logoutButton_);
    return cell;
  }

  const char* iconName = "版本信息_old";
  if (section == 1) iconName = row == 0 ? "清除缓存" : "wifi开关";
  if (section == 2) iconName = row == 0 ? "手势" : row == 1 ? "备份设置" : "语言设置";
  if (section == 3) iconName = "我的消息_old";
  const bool versionRow = section == 4;
  auto icon = ui::ImageView::create(ui::RectMake(16, versionRow ? 11 : 14, 22, 22));
  icon->setImage(scaledBundleImage(iconName));
  cell->contentView()->addSubview(icon);
  const double titleWidth = section == 2 && row == 0 ? tableView.frame().width() - 100 : 200;
  cell->contentView()->addSubview(metab::rowLabel(
      item.stringValue(), ui::RectMake(icon->frame().maxX() + 10, 0, titleWidth,
                                       versionRow ? kOldMeVersionRowHeight : kOldMeRowHeight)));

  if (section == 1 && row == 0) {
    // The partial data of rows paused on the way is the cache's too.
    const std::string folder = KMUserPathManager::getFileCacheURLWithForceCreate(true).path();
    const std::uint64_t bytes =
        KMData::fileSizeForDir(folder) + static_cast<std::uint64_t>(DownloadStageRun::keptPartialBytesUnder(folder));
    cell->detailTextLabel()->setText(fillTextPlaceholders(oldMeText("当前缓存%@"), {cacheSizeText(bytes)}));
  } else if (section == 1) {
    isWifiOnlySwitch_->setOn(store->sWifiOnly());
    cell->setAccessoryView(isWifiOnlySwitch_);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  } else if (section == 2) {
    if (row == 0) cell->detailTextLabel()->setText(oldMeText(store->isPassCodeEnabled() ? "已开启" : "未开启"));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  } else if (section == 3) {
    const bool pad = ui::isPad();
    KMRedNumberView().addRedNumber_onView_withFrame_withTag_isRight_withRadius_withFont(
        store->msgNotReadNumber(), cell, ui::Point{tableView.frame().width() - 58, 13},
        static_cast<std::uint64_t>(kBadgeTag), true, pad ? 10 : 11, pad ? 15 : 17);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  } else if (versionRow) {
    auto version = ui::Label::create(ui::RectMake(225, 7, 70, 30));
    version->setText(kShownVersion);
    version->setTextAlignment(ui::TextAlignment::Right);
    version->setTextColor(ui::Color(186.0 / 255, 186.0 / 255, 192.0 / 255, 1));
    version->setBackgroundColor(ui::Color::clearColor());
    cell->setAccessoryView(version);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  }
  return cell;
}

void yvSettingController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  const std::int64_t section = indexPath.section();
  const std::int64_t row = indexPath.row();
  if (section == 0 && row == 0) push(userMessageController::init());
  if (section == 1 && row == 0) askToClearCache();
  if (section == 2 && row == 0) push(KMPassCodeTableViewController::init());
  if (section == 2 && row == 1) push(KMAutoSaveSettingController::init());
  if (section == 2 && row == 2) push(KMLanguageSettingController::init());
  if (section == 3) push(KMMessageNotificationController::init());
}

void yvSettingController::push(const std::shared_ptr<ui::ViewController>& screen) {
  auto stack = navigationController();
  if (!screen || !stack) return;
  screen->setHidesBottomBarWhenPushed(true);
  stack->pushViewController_animated(screen, true);
}

// ---------------------------------------------------------------- the switches

void yvSettingController::setIsWifiOnly(const std::shared_ptr<ui::Switch>&) {
  auto store = KMData::sharedInstance();
  const bool on = isWifiOnlySwitch_->isOn();
  if (on == lastWifiIsOn_) return;
  if (on) {
    store->setSWifiOnly(true);
    store->saveDataToFile();
    lastWifiIsOn_ = true;
    store->startDownloadKMData();
    KMData::getIsUploadingAndStartUpload();
    return;
  }
  auto self = sharedAs<yvSettingController>();
  auto alert = SingleAlertView::sharedAlertView();
  alert->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      oldMeText("提示"), oldMeText(kOldMeWifiConfirm), oldMeText("取消"), oldMeText("确认"),
      [self](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        auto data = KMData::sharedInstance();
        if (index == 1) {
          data->setSWifiOnly(false);
          data->saveDataToFile();
          self->isWifiOnlySwitch_->setOn(data->sWifiOnly());
          self->lastWifiIsOn_ = false;
          data->startDownloadKMData();
          TransferViewController::sharedManager()->upQueue()->async([] { KMData::getIsUploadingAndStartUpload(); });
          return;
        }
        data->setSWifiOnly(true);
        data->saveDataToFile();
        self->tableView_->reloadData();
      });
  ns::DispatchQueue::main()->async([alert] { alert->show(); });
}

void yvSettingController::setIsCellularWarning(const std::shared_ptr<ui::Switch>& sender) {
  if (!sender) return;
  auto store = KMData::sharedInstance();
  store->setSCellularWarning(sender->isOn());
  store->saveDataToFile();
}

void yvSettingController::setIsHttps(const std::shared_ptr<ui::Switch>& sender) {
  if (sender) KMData::sharedInstance()->setSUseHttps(sender->isOn());
}

// ---------------------------------------------------------------- the cache

void yvSettingController::askToClearCache() {
  std::weak_ptr<yvSettingController> weak = sharedAs<yvSettingController>();
  auto confirmed = [weak] {
    if (auto self = weak.lock()) self->clearCacheConfirmed();
  };
  auto alert = SingleAlertView::sharedAlertView();
  if (ui::isPad()) {
    alert->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        oldMeText("清除缓存"), oldMeText("确认清除缓存吗？"), oldMeText("取消"), oldMeText("确定"),
        [confirmed](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          if (index == 1) confirmed();
        });
    ns::DispatchQueue::main()->async([alert] { alert->show(); });
    return;
  }
  alert->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
      oldMeText("您确定要清除当前缓存数据吗？"), {}, oldMeText("取消"), oldMeText("确定"),
      [confirmed](const std::shared_ptr<ui::ActionSheet>&, std::int64_t index) {
        if (index == 0) confirmed();
      },
      {});
  ns::DispatchQueue::main()->async([alert, weak] {
    auto self = weak.lock();
    auto tabs = self ? self->tabBarController() : nullptr;
    alert->showActionSheetFromTabBar(tabs ? tabs->tabBar() : nullptr);
  });
}

void yvSettingController::clearCacheConfirmed() {
  KMData::sharedInstance()->clearCache();
  std::weak_ptr<yvSettingController> weak = sharedAs<yvSettingController>();
  ns::dispatchAfter(kClearedReloadDelay, ns::DispatchQueue::main(), [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->tableView_->reloadData();
    self->removeGouForDownloadedFile();
  });
}

void yvSettingController::removeGouForDownloadedFile() {
  auto services = AppServices::current();
  auto main = services ? services->main() : nullptr;
  if (!main || main->childViewControllers().empty()) return;
  auto tabs = main->childViewControllers().front();
  if (!tabs || tabs->childViewControllers().empty()) return;
  auto documents = std::dynamic_pointer_cast<ui::NavigationController>(tabs->childViewControllers().front());
  if (!documents) return;
  for (const auto& screen : documents->viewControllers())
    if (auto list = std::dynamic_pointer_cast<yvCategoryTableViewController>(screen)) list->reloadDataWithoutNet();
}

// ---------------------------------------------------------------- version texts

std::string yvSettingController::trimVersionString(const std::string& version) {
  std::vector<std::string> parts = oldMeParts(version);
  while (!parts.empty() && parts.back() == "0") parts.pop_back();
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) joined += (i ? "." : "") + parts[i];
  return joined;
}

std::int64_t yvSettingController::compareVersion_withVersion(const std::string& first, const std::string& second) {
  const auto a = oldMeParts(first);
  const auto b = oldMeParts(second);
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const long long x = oldMeLeadingNumber(a[i]);
    const long long y = oldMeLeadingNumber(b[i]);
    if (x > y) return 1;
    if (x < y) return -1;
  }
  if (a.size() > b.size()) return 1;
  if (a.size() < b.size()) return -1;
  return 0;
}

// ---------------------------------------------------------------- sign-out

void yvSettingController::logoutUserAccount(const std::shared_ptr<ui::Button>&) {
  std::weak_ptr<yvSettingController> weak = sharedAs<yvSettingController>();
  SettingsSignOut::askToConfirm(sharedAs<yvSettingController>(), *signOutParts(), [weak] {
    if (auto self = weak.lock()) self->confirmLogoutUserAccount();
  });
}

void yvSettingController::confirmLogoutUserAccount() { SettingsSignOut::run(signOutParts()); }

std::shared_ptr<const SettingsSignOutParts> yvSettingController::signOutParts() {
  auto parts = std::make_shared<SettingsSignOutParts>();
  parts->answers = &KMTransferAnswers::table();
  parts->generation = StoreGeneration::Old;
  parts->alerts = [] { return std::static_pointer_cast<SingleAlertViewCore>(SingleAlertView::sharedAlertView()); };
  parts->endSessionOnDevice = [] {
    auto store = KMData::sharedInstance();
    auto uploader = KMAutoSaveObjectUploader::shareManger();
    const bool backupCanceled = uploader->isCanceled();
    uploader->autoSavePause();
    if (!backupCanceled) {
      uploader->setIsCanceled(false);
      store->savePhotoInfoToFile();
    }
    uploader->changeFinishTimeWhenLogout();
    if (auto uploads = TransferViewController::sharedManager()->uploadController()) uploads->changeAutoSaveNumberLeft();
    store->setSFlagIsLogin(false);
    DataStoreCore::forGeneration(StoreGeneration::New).setSFlagIsLogin(false);
    store->clearCache();
    // The old sign-out ends the session twice, the user record gone between.
    KMData::conformLogout();
    store->setUserMessage(std::nullopt);
    KMData::conformLogout();
  };
  auto request = KMLogoutAccountRequest::init();
  parts->buildSignOutRequest = [request] { return request->sendRequestNativeSync(); };
  parts->checkFailedAnswer = [request](const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                       const ns::ErrorPtr& error) {
    request->checkDataException_withResponse_withError(data, response, error);
  };
  parts->revokeToken = [] { KMAuthRemoveRequest::init()->sendRequestNativeSync(); };
  parts->signOutAtOutsideParty = [](const std::string& url) {
    KMLogoutThirdpartyReuqest::initWithUrl(url)->sendRequestNativeSyncResult();
  };
  parts->presentSignIn = [] {
    if (auto services = AppServices::current()) services->presentLoginViewControllerWithHideLoginInfo_Animation(true, true);
  };
  parts->removeLockPattern = [] { GXLockPassword::saveLockPassword(std::nullopt); };
  parts->clearAllInfo = [] { KMData::sharedInstance()->clearAllInfo(); };
  parts->exitApplication = [] {
    if (auto services = AppServices::current()) services->exitApplication();
  };
  return parts;
}

// ---------------------------------------------------------------- the stack

void yvSettingNavigationController::navigationController_willShowViewController_animated(
    ui::NavigationController& navigationController, const std::shared_ptr<ui::ViewController>&, bool) {
  metab::removeSystemTabBarButtons(navigationController.tabBarController().get());
}

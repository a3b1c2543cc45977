#include "PXDController/PXD_LoginModule/PXDServerSettingsViewController.h"

#include <algorithm>
#include <regex>

#include "common/AppServices.h"
#include "common/PXDNavigationBar.h"
#include "common/PXDUtil.h"
#include "common/PXUtility.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/model/UniversalMessageEntities.h"
#include "common/store/DataStoreCore.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLSession.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TableViewCell.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/Window.h"
#include "PXDController/PXDScreenHelpers.h"

namespace {

constexpr const char* kHostNameMessage = "域名只能包含英文、数字及-.字符，长度范围3~100个字符，请重新输入";
constexpr const char* kIPv4Message = "IP地址格式形如XXX.XXX.XXX.XXX，每段必须是0~255之间的整数，请重新输入";
constexpr const char* kPortMessage = "端口号必须是1~65535之间的整数，请重新输入";
constexpr const char* kKeyboardBoundsKey = "UIKeyboardBoundsUserInfoKey";

const ui::Color kBackground(243 / 255.0, 249 / 255.0, 1, 1);
const ui::Color kLabelColour(51 / 255.0, 51 / 255.0, 51 / 255.0, 1);
const ui::Color kLineColour(0.9, 0.9, 0.9, 1);

using pxdscreen::localized;

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAddressCharacter(char c) { return isLetter(c) || isDigit(c) || c == '-' || c == '.'; }

bool allOf(const std::string& text, bool (*test)(char)) { return std::all_of(text.begin(), text.end(), test); }

bool isPortValue(const std::string& text) {
  const std::int64_t port = ns::integerValueOfText(text);
  return port >= 1 && port <= 65535;
}

long statusOf(const ns::URLResponsePtr& response) {
  auto http = std::dynamic_pointer_cast<ns::HTTPURLResponse>(response);
  return http ? http->statusCode() : 0;
}

bool isAnswered(const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  return !error && statusOf(response) == 200;
}

bool isPad() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

ns::URLSessionPtr probeSession() {
  return ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), PXDSessionChallengeHandler::sharedHandler(), nullptr);
}

}  // namespace

PXDServerSettingsViewController::~PXDServerSettingsViewController() {
  if (addedObserver_) ns::NotificationCenter::defaultCenter()->removeObserver(this);
}

std::shared_ptr<PXDServerSettingsViewController> PXDServerSettingsViewController::init() {
  return std::make_shared<PXDServerSettingsViewController>();
}

// ---------------------------------------------------------------- checks

std::optional<std::string> PXDServerSettingsViewController::validationMessageForAddress_korp_vlspformat(
    const std::string& address, const std::string& korpText, const std::string& vlspformatText) {
  if (!allOf(address, isAddressCharacter)) return std::string(kHostNameMessage);
  const bool isHostName = std::any_of(address.begin(), address.end(), [](char c) { return isLetter(c) || c == '-'; });
  if (isHostName) {
    if (address.size() < 3 || address.size() > 100) return std::string(kHostNameMessage);
  } else {
    static const std::regex ipv4(R"(((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-5]|[01]?\d\d?))");
    if (!std::regex_match(address, ipv4)) return std::string(kIPv4Message);
  }
  if (!isPortValue(korpText) || !isPortValue(vlspformatText)) return std::string(kPortMessage);
  return std::nullopt;
}

bool PXDServerSettingsViewController::useHttpsForKorpPort_vlspPort(std::int64_t korpPort, std::int64_t vlspPort) {
  auto store = PXDData::sharedInstance();
  // The customer edition names its scheme by the entry's presence alone.
  if (store->isKestro()) {
    auto customer = store->certifyCustomerMessageDic();
    return customer && customer->find("IsHttps") != nullptr;
  }
  return !(korpPort == 9998 && vlspPort == 9123);
}

// ---------------------------------------------------------------- life cycle

void PXDServerSettingsViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (!addedObserver_) {
    auto center = ns::NotificationCenter::defaultCenter();
    std::weak_ptr<PXDServerSettingsViewController> weak = self();
    center->addObserver(this, ui::UIKeyboardWillShowNotification, [weak](const ns::Notification& n) {
      if (auto s = weak.lock()) s->KeyboardWillShow(n);
    });
    center->addObserver(this, ui::UIKeyboardDidHideNotification, [weak](const ns::Notification& n) {
      if (auto s = weak.lock()) s->KeyboardWillHide(n);
    });
    addedObserver_ = true;
  }
  loadSavedServers();
  setBGColorAndNavBar();
  creatUI();
  layoutUI();
  setTxtFieldText();
}

void PXDServerSettingsViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  if (!probing_) OkButton_->setEnabled(allFieldsFilled());
}

void PXDServerSettingsViewController::loadSavedServers() {
  auto context = PXDData::sharedInstance()->universalCoreDataOperator()->universalManagedObjectContext();
  context->reset();
  fetchedIPArray_.clear();
  for (const auto& record :
       PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables("FETCH_SERVERMESSAGE_ALL", std::nullopt)) {
    if (auto server = std::dynamic_pointer_cast<ServerMessage>(record)) fetchedIPArray_.push_back(server);
  }
  std::stable_sort(fetchedIPArray_.begin(), fetchedIPArray_.end(), [](const auto& a, const auto& b) {
    return a->saveIPTime().value_or(0) > b->saveIPTime().value_or(0);
  });
}

// ---------------------------------------------------------------- building

void PXDServerSettingsViewController::setBGColorAndNavBar() {
  view()->setBackgroundColor(kBackground);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  navigationBar_ = PXDNavigationBar::initWithWidth(ui::Screen::mainScreen().bounds().width());
  navigationBar_->setBackgroundColor(kBackground);
  auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, imageNamedForScreenScale("back"), true, self(), &PXDServerSettingsViewController::cancelButtonPressed,
      0, "cancelButtonPressed:");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(localized("服务器设置"), navigationBar_));
  view()->addSubview(navigationBar_);
}

void PXDServerSettingsViewController::creatUI() {
  auto makeField = [this](const std::string& labelKey, bool isPort, const std::string& identifier) {
    auto field = ui::TextField::create();
    field->setBackgroundColor(ui::Color::clearColor());
    field->setKeyboardType(isPort ? ui::KeyboardType::NumberPad : ui::KeyboardType::Default);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setClearsOnBeginEditing(false);
    field->setAccessibilityIdentifier(identifier);
    const std::string text = localized(labelKey);
    const double width = isPort ? 100 : ui::sizeWithFont(text, ui::Font::boldSystemFontOfSize(17)).width;
    auto label = std::make_shared<ui::Label>(ui::Rect{{0, 0}, {width, 40}});
    label->setText(text);
    label->setTextColor(kLabelColour);
    field->setLeftView(label);
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    field->setDelegate(self());
    view()->addSubview(field);
    return field;
  };
  auto makeLine = [this] {
    auto line = ui::ImageView::create();
    line->setBackgroundColor(kLineColour);
    view()->addSubview(line);
    return line;
  };
  ipAddress_ = makeField("服务器地址:  ", false, "ipAddress");
  ipAddress_->addTarget_action_forControlEvents(self(), &PXDServerSettingsViewController::textFieldChanged,
                                                ui::ControlEvents::EditingChanged, "textFieldChanged:");
  ipAddressLine_ = makeLine();
  korp_ = makeField("应用端口:  ", true, "korp");
  korpLine_ = makeLine();
  vlspformat_ = makeField("数据端口:  ", true, "vlspformat");
  vlspformatLine_ = makeLine();

  showIPButton_ = ui::Button::create();
  showIPButton_->setAccessibilityIdentifier("showIP");
  showIPButton_->setImage_forState(imageNamedForScreenScale("向下"), ui::ControlState::Normal);
  showIPButton_->setImage_forState(imageNamedForScreenScale("向上"), ui::ControlState::Selected);
  showIPButton_->addTarget_action_forControlEvents(self(), &PXDServerSettingsViewController::clickShowIP,
                                                   ui::ControlEvents::TouchUpInside, "clickShowIP:");
  view()->addSubview(showIPButton_);

  tableView_ = ui::TableView::create();
  tableView_->setDelegate(self());
  tableView_->setDataSource(self());
  tableView_->setHidden(true);
  tableView_->setBackgroundColor(kBackground);
  tableView_->setSeparatorInset(ui::EdgeInsets{});
  tableView_->setBounces(false);
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  view()->addSubview(tableView_);

  OkButton_ = ui::Button::create();
  OkButton_->setBackgroundImage_forState(PXDData::GetImageWithColor_andHeight(PXDMainColor(), 44),
                                         ui::ControlState::Normal);
  OkButton_->layer().cornerRadius = 5;
  OkButton_->setClipsToBounds(true);
  OkButton_->setTitle_forState(localized("确定"), ui::ControlState::Normal);
  OkButton_->setTitleColor_forState(ui::Color::whiteColor(), ui::ControlState::Normal);
  OkButton_->addTarget_action_forControlEvents(self(), &PXDServerSettingsViewController::doneButtonPressed,
                                               ui::ControlEvents::TouchUpInside, "doneButtonPressed:");
  view()->addSubview(OkButton_);

  inputFocuses_ = {ipAddress_, korp_, vlspformat_};
}

void PXDServerSettingsViewController::layoutUI() {
  const double W = ui::Screen::mainScreen().bounds().width();
  const bool hasServers = !fetchedIPArray_.empty();
  const double listWidth = hasServers ? 30 : 0;
  showIPButton_->setHidden(!hasServers);

  const bool pad = isPad();
  const double fieldX = pad ? (W - 340) / 2 : 32;
  const double fieldWidth = pad ? 340 : W - 64;
  const double lineX = pad ? (W - 350) / 2 : 30;
  const double lineWidth = pad ? 350 : W - 60;

  ipAddress_->setFrame({{fieldX, 104}, {fieldWidth - listWidth, 40}});
  showIPButton_->setFrame({{ipAddress_->frame().maxX(), 104}, {listWidth, 40}});
  ipAddressLine_->setFrame({{lineX, ipAddress_->frame().maxY()}, {lineWidth, 1}});
  tableView_->setFrame({{lineX, ipAddressLine_->frame().maxY()},
                        {lineWidth, static_cast<double>(fetchedIPArray_.size()) * kRowHeight + 10}});
  korp_->setFrame({{fieldX, ipAddressLine_->frame().maxY() + 30}, {fieldWidth, 40}});
  korpLine_->setFrame({{lineX, korp_->frame().maxY()}, {lineWidth, 1}});
  vlspformat_->setFrame({{fieldX, korpLine_->frame().maxY() + 30}, {fieldWidth, 40}});
  vlspformatLine_->setFrame({{lineX, vlspformat_->frame().maxY()}, {lineWidth, 1}});
  OkButton_->setFrame({{lineX, vlspformatLine_->frame().maxY() + 50}, {lineWidth, 44}});
}

void PXDServerSettingsViewController::setTxtFieldText() {
  auto store = PXDData::sharedInstance();
  ipAddress_->setText(store->sIpAddress().value_or(""));
  const ns::Value defaultIP = store->OEMConfig().get("DefaultIP");
  if (defaultIP.isString() && !defaultIP.string().empty()) ipAddress_->setText(defaultIP.string());
  korp_->setText(std::to_string(store->sPortKORP()));
  vlspformat_->setText(std::to_string(store->sPortVLSPFORMAT()));
}

// ---------------------------------------------------------------- submitting

bool PXDServerSettingsViewController::allFieldsFilled() const {
  return std::none_of(inputFocuses_.begin(), inputFocuses_.end(), [](const auto& f) { return f->text().empty(); });
}

void PXDServerSettingsViewController::showValidationAlert(const std::string& messageKey) {
  const std::string title = localized("提示");
  const std::string message = localized(messageKey);
  const std::string button = localized("好");
  ns::DispatchQueue::main()->async([title, message, button] {
    ui::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(title, message, {}, button, {})
        ->show();
  });
}

void PXDServerSettingsViewController::enableOkButtonLater() {
  std::weak_ptr<PXDServerSettingsViewController> weak = self();
  ns::DispatchQueue::main()->async([weak] {
    if (auto s = weak.lock()) {
      s->probing_ = false;
      s->OkButton_->setEnabled(true);
    }
  });
}

void PXDServerSettingsViewController::doneButtonPressed(const std::shared_ptr<ui::Button>&) {
  // One probe at a time: the return key must not start a second one.
  if (probing_) return;
  for (const auto& field : inputFocuses_) field->endEditing(true);
  OkButton_->setEnabled(false);

  // One reading of the fields: the checks, every probe step and the
  // recording use it, whatever is typed meanwhile.
  const std::string address = ipAddress_->text();
  const std::string korpText = korp_->text();
  const std::string vlspText = vlspformat_->text();
  if (auto message = validationMessageForAddress_korp_vlspformat(address, korpText, vlspText)) {
    showValidationAlert(*message);
    OkButton_->setEnabled(true);
    return;
  }
  ServerEntry entry;
  entry.ip = address;
  entry.korpPort = ns::integerValueOfText(korpText);
  entry.vlspformatPort = ns::integerValueOfText(vlspText);
  entry.useHttps = useHttpsForKorpPort_vlspPort(entry.korpPort, entry.vlspformatPort);
  probing_ = true;
  checkSPortKORP(entry);
}

void PXDServerSettingsViewController::checkSPortKORP(const ServerEntry& entry) {
  auto ping = PXDPingRequest::initWithPort_withType(static_cast<std::uint64_t>(entry.korpPort), "korp");
  ping->setServer(entry.ip, entry.useHttps);
  auto request = ping->sendRequestNativeSync();
  auto session = probeSession();
  auto self = this->self();
  auto task = session->dataTaskWithRequest_completionHandler(
      *request, [self, ping, entry](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (isAnswered(response, error)) {
          PXDData::sharedInstance()->setSIsAvailableNetwork(true);
          ns::DispatchQueue::main()->async([self, entry] { self->checkSPortKORPLegal(entry); });
          return;
        }
        ping->checkDataException_withResponse_withError(data, response, error);
        self->enableOkButtonLater();
      });
  task->resume();
  session->finishTasksAndInvalidate();
}

void PXDServerSettingsViewController::checkSPortKORPLegal(const ServerEntry& entry) {
  auto ping = PXDPingRequest::initWithPort_withType(static_cast<std::uint64_t>(entry.vlspformatPort), "vlspformat");
  ping->setServer(entry.ip, entry.useHttps);
  auto request = ping->sendRequestNativeSync();
  auto self = this->self();
  ping->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *request, std::nullopt, std::nullopt,
      [self, ping, entry](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (isAnswered(response, error)) {
          ns::DispatchQueue::main()->async([self, entry] { self->checkServerVersionWithIP(entry); });
          return;
        }
        ping->checkDataException_withResponse_withError(data, response, error);
        self->enableOkButtonLater();
      });
}

void PXDServerSettingsViewController::checkServerVersionWithIP(const ServerEntry& entry) {
  auto config = PXDGetServerConfigRequest::initWithPort(static_cast<std::uint64_t>(entry.korpPort));
  ns::URLRequest request = config->getMutableURLRequtestIp_port_useHttps(entry.ip, entry.korpPort, entry.useHttps);
  auto session = probeSession();
  auto self = this->self();
  auto task = session->dataTaskWithRequest_completionHandler(
      request, [self, config, entry](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        PXDRequestManager::sharedManager()->removeRequest(config.get());
        // A 200 that names an error is the server refusing, not a
        // configuration: nothing of it may switch the client.
        if (!isAnswered(response, error) || PXDRequestTableCheck::errcodeOf(data)) {
          config->checkDataException_withResponse_withError(data, response, error);
          self->enableOkButtonLater();
          return;
        }
        auto utility = PXUtility::sharedInstance();
        if (data) {
          PXDData::sharedInstance()->setSIsAvailableNetwork(true);
          std::optional<std::string> version = utility->takeVersionFromAnswer(data);
          DataStoreCore::newGeneration().setServerVersion(version);
          DataStoreCore::oldGeneration().setServerVersion(version);
        } else {
          utility->setIsNewBigVersion(false);
        }
        ns::DispatchQueue::main()->async([self, entry] { self->recordServerAndSwitch(entry); });
        self->enableOkButtonLater();
      });
  task->resume();
  session->finishTasksAndInvalidate();
}

// ---------------------------------------------------------------- recording and switching

void PXDServerSettingsViewController::recordServer(const ServerEntry& entry) {
  auto context = PXDData::sharedInstance()->universalCoreDataOperator()->universalManagedObjectContext();
  const auto now = static_cast<std::int64_t>(ns::Date::date().timeIntervalSince1970());
  context->performBlockAndWait([&] {
    auto found = std::find_if(fetchedIPArray_.begin(), fetchedIPArray_.end(),
                              [&](const auto& record) { return record->serverIP() == entry.ip; });
    if (found != fetchedIPArray_.end()) {
      (*found)->setSaveIPTime(now);
    } else {
      // The oldest go until the new one fits in the five.
      while (fetchedIPArray_.size() >= kMaxSavedServers) {
        context->deleteObject(fetchedIPArray_.back());
        fetchedIPArray_.pop_back();
      }
      auto record = std::dynamic_pointer_cast<ServerMessage>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(ServerMessage::kEntityName,
                                                                                        context));
      if (record) {
        record->setServerIP(entry.ip);
        record->setSaveIPTime(now);
        fetchedIPArray_.insert(fetchedIPArray_.begin(), record);
      }
    }
    ns::ErrorPtr error;
    if (!context->save(&error)) ns::Log("err=" + (error ? error->localizedDescription() : std::string("(null)")));
  });
}

void PXDServerSettingsViewController::recordServerAndSwitch(const ServerEntry& entry) {
  recordServer(entry);

  auto store = PXDData::sharedInstance();
  auto utility = PXUtility::sharedInstance();
  const bool isNew = utility->isNewBigVersion();
  store->setIsNewBigVersion(isNew);
  DataStoreCore::oldGeneration().setIsNewBigVersion(isNew);
  // The server the user submitted becomes the one in force only now.
  store->setSIpAddress(entry.ip);
  store->setSUseHttps(entry.useHttps);

  auto services = AppServices::current();
  if (isNew) {
    store->setSPortKORP(entry.korpPort);
    store->setSPortVLSPFORMAT(entry.vlspformatPort);
    store->saveDataToFile();
    store->setIsRefreshLoginPage(false);
    dismissViewControllerAnimated_completion(true, [services] {
      if (services) services->newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(false, false);
    });
    return;
  }
  DataStoreCore& old = DataStoreCore::oldGeneration();
  old.setSUseHttps(entry.useHttps);
  old.setSIpAddress(entry.ip);
  old.setSPortKORP(entry.korpPort);
  old.setSPortVLSPFORMAT(entry.vlspformatPort);
  old.saveDataToFile();
  auto navigation = services ? services->oldVersionLoginNavigationController() : nullptr;
  dismissViewControllerAnimated_completion(true, [services, navigation] {
    auto window = services ? services->keyWindow() : nullptr;
    if (window && navigation) window->setRootViewController(navigation);
  });
}

void PXDServerSettingsViewController::cancelButtonPressed(const std::shared_ptr<ui::Button>&) {
  dismissViewControllerAnimated_completion(true, nullptr);
}

void PXDServerSettingsViewController::textFieldChanged(const std::shared_ptr<ui::TextField>&) {}

// ---------------------------------------------------------------- the saved-server list

void PXDServerSettingsViewController::clickShowIP(const std::shared_ptr<ui::Button>&) {
  showIPButton_->setSelected(!showIPButton_->isSelected());
  hiddenPortOkShowIP(showIPButton_->isSelected());
}

void PXDServerSettingsViewController::hiddenPortOkShowIP(bool show) {
  tableView_->setHidden(!show);
  if (show) {
    tableView_->reloadData();
    view()->bringSubviewToFront(tableView_);
    if (activeTextField_) activeTextField_->endEditing(true);
  }
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{korp_, korpLine_, vlspformat_, vlspformatLine_, OkButton_})
    v->setHidden(show);
}

void PXDServerSettingsViewController::checkCurrentView() {
  if (!showIPButton_->isSelected()) return;
  showIPButton_->setSelected(false);
  hiddenPortOkShowIP(false);
}

std::int64_t PXDServerSettingsViewController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

std::int64_t PXDServerSettingsViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(fetchedIPArray_.size());
}

double PXDServerSettingsViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> PXDServerSettingsViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "ServerCell");
  cell->setBackgroundColor(kBackground);
  const double width = tableView.frame().width();
  auto label = std::make_shared<ui::Label>(ui::Rect{{14, 0}, {width - 44, kRowHeight}});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  const auto row = static_cast<std::size_t>(indexPath.row());
  if (row < fetchedIPArray_.size()) label->setText(fetchedIPArray_[row]->serverIP().value_or(""));
  cell->contentView()->addSubview(label);

  auto remove = std::make_shared<ui::Button>(ui::Rect{{width - 30, 0}, {30, kRowHeight}});
  remove->setImage_forState(imageNamedForScreenScale("clear"), ui::ControlState::Normal);
  remove->setImage_forState(imageNamedForScreenScale("clear"), ui::ControlState::Selected);
  remove->setImageEdgeInsets(ui::EdgeInsets{15, 8, 15, 8});
  remove->setTag(kDeleteButtonTagBase + indexPath.row());
  remove->addTarget_action_forControlEvents(self(), &PXDServerSettingsViewController::deleteSavedIp,
                                            ui::ControlEvents::TouchUpInside, "deleteSavedIp:");
  cell->contentView()->addSubview(remove);
  return cell;
}

void PXDServerSettingsViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                        const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row());
  if (row >= fetchedIPArray_.size()) return;
  ipAddress_->setText(fetchedIPArray_[row]->serverIP().value_or(""));
  if (!probing_ && !korp_->text().empty() && !vlspformat_->text().empty()) OkButton_->setEnabled(true);
  checkCurrentView();
}

void PXDServerSettingsViewController::deleteSavedIp(const std::shared_ptr<ui::Button>& sender) {
  if (!sender) return;
  const std::int64_t row = sender->tag() - kDeleteButtonTagBase;
  if (row < 0 || static_cast<std::size_t>(row) >= fetchedIPArray_.size()) return;
  auto record = fetchedIPArray_[static_cast<std::size_t>(row)];
  auto store = PXDData::sharedInstance();
  if (record->serverIP() && record->serverIP() == store->sIpAddress()) store->setSIpAddress(std::nullopt);
  auto context = store->universalCoreDataOperator()->universalManagedObjectContext();
  context->performBlockAndWait([&] {
    context->deleteObject(record);
    context->save();
  });
  fetchedIPArray_.erase(fetchedIPArray_.begin() + row);
  tableView_->reloadData();
  if (fetchedIPArray_.empty()) {
    layoutUI();
    checkCurrentView();
  }
}

// ---------------------------------------------------------------- text fields

bool PXDServerSettingsViewController::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& textField, ui::Range range, const std::string& string) {
  if (string.empty()) {
    if (ns::utf16Length(textField.text()) == range.length) OkButton_->setEnabled(false);
    return true;
  }
  if (&textField == korp_.get() || &textField == vlspformat_.get()) {
    if (!allOf(string, isDigit)) return false;
    if (textField.text().empty() && ns::integerValueOfText(string) == 0) return false;
  } else if (!allOf(string, isAddressCharacter)) {
    return false;
  }
  const bool othersFilled = std::all_of(inputFocuses_.begin(), inputFocuses_.end(), [&](const auto& f) {
    return f.get() == &textField || !f->text().empty();
  });
  if (othersFilled && !probing_) OkButton_->setEnabled(true);
  return true;
}

bool PXDServerSettingsViewController::textFieldShouldClear(ui::TextField&) {
  OkButton_->setEnabled(false);
  return true;
}

std::shared_ptr<ui::ImageView> PXDServerSettingsViewController::lineOf(const ui::TextField& textField) const {
  if (&textField == ipAddress_.get()) return ipAddressLine_;
  if (&textField == korp_.get()) return korpLine_;
  return vlspformatLine_;
}

void PXDServerSettingsViewController::textFieldDidBeginEditing(ui::TextField& textField) {
  for (const auto& field : inputFocuses_) {
    if (field.get() == &textField) activeTextField_ = field;
    lineOf(*field)->setBackgroundColor(field.get() == &textField ? PXDMainColor() : kLineColour);
  }
  if (&textField == ipAddress_.get()) checkCurrentView();
  if (invokeDelegateNow_ && activeTextField_) autoAdjustTextFieldHeight(activeTextField_);
}

bool PXDServerSettingsViewController::textFieldShouldReturn(ui::TextField& textField) {
  auto at = std::find_if(inputFocuses_.begin(), inputFocuses_.end(), [&](const auto& f) { return f.get() == &textField; });
  if (at == inputFocuses_.end()) return false;
  if (std::next(at) == inputFocuses_.end()) {
    doneButtonPressed();
    hideKeyBoard();
    return false;
  }
  pressedReturn_ = true;
  (*std::next(at))->becomeFirstResponder();
  return false;
}

// ---------------------------------------------------------------- keyboard

void PXDServerSettingsViewController::KeyboardWillShow(const ns::Notification& notification) {
  isKeyboardShowing_ = true;
  const ns::Value& bounds = notification.userInfo.get(kKeyboardBoundsKey);
  const ns::Value& frame = notification.userInfo.get(ui::UIKeyboardFrameEndUserInfoKey);
  auto rect = ui::rectFromString((bounds.isString() ? bounds : frame).stringValue());
  if (rect) keyboardHeight_ = static_cast<float>(rect->height());
  invokeDelegateNow_ = true;
  if (activeTextField_) autoAdjustTextFieldHeight(activeTextField_);
}

void PXDServerSettingsViewController::KeyboardWillHide(const ns::Notification&) {
  isKeyboardShowing_ = false;
  for (const auto& line : {ipAddressLine_, korpLine_, vlspformatLine_})
    if (line) line->setBackgroundColor(kLineColour);
  if (pressedReturn_) {
    pressedReturn_ = false;
    return;
  }
  hideKeyBoard();
}

void PXDServerSettingsViewController::autoAdjustTextFieldHeight(const std::shared_ptr<ui::TextField>& textField) {
  if (!textField) return;
  const auto overlap =
      static_cast<std::int64_t>(textField->frame().maxY() - (view()->frame().height() - keyboardHeight_));
  if (overlap < 1) return;
  auto v = view();
  ui::View::animateWithDuration_animations(kKeyboardAnimation, [v, overlap] {
    ui::Rect bounds = v->bounds();
    bounds.origin = {0, static_cast<double>(overlap)};
    v->setBounds(bounds);
  });
}

void PXDServerSettingsViewController::hideKeyBoard() {
  auto v = view();
  ui::View::animateWithDuration_animations(kKeyboardAnimation, [v] {
    ui::Rect bounds = v->bounds();
    bounds.origin = {0, 0};
    v->setBounds(bounds);
  });
}

void PXDServerSettingsViewController::touchesBegan_withEvent(const ui::TouchSet&, const ui::Event*) {
  checkCurrentView();
  if (!allFieldsFilled()) OkButton_->setEnabled(false);
  if (isKeyboardShowing_ && activeTextField_) {
    activeTextField_->endEditing(true);
    hideKeyBoard();
  }
}

// The definitions of ServerSettingsScreen, for the translation unit of each
// generation's screen (which also names its Traits).
#pragma once

#include <algorithm>
#include <regex>
#include <span>

#include "common/AppServices.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/screens/ServerSettingsScreen.h"
#include "common/model/UniversalMessageEntities.h"
#include "common/request/SessionChallengeHandler.h"
#include "common/store/DataStoreCore.h"
#include "common/transfer/TransferAnswers.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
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

template <class Traits>
ServerSettingsScreen<Traits>::~ServerSettingsScreen() {
  if (addedObserver_) ns::NotificationCenter::defaultCenter()->removeObserver(this);
}

// ---------------------------------------------------------------- checks

template <class Traits>
bool ServerSettingsScreen<Traits>::useHttpsForKorpPort_vlspPort(std::int64_t korpPort, std::int64_t vlspPort) {
  return useHttpsInStore_korpPort_vlspPort(*Store::sharedInstance(), korpPort, vlspPort);
}

// ---------------------------------------------------------------- life cycle

template <class Traits>
void ServerSettingsScreen<Traits>::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (!addedObserver_) {
    auto center = ns::NotificationCenter::defaultCenter();
    std::weak_ptr<ServerSettingsScreen> weak = self();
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

template <class Traits>
void ServerSettingsScreen<Traits>::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  if (!probing_) OkButton_->setEnabled(allFieldsFilled());
}

template <class Traits>
void ServerSettingsScreen<Traits>::loadSavedServers() {
  auto context = Store::sharedInstance()->universalCoreDataOperator()->universalManagedObjectContext();
  context->reset();
  fetchedIPArray_.clear();
  for (const auto& record :
       Store::getUnivsersalFetchResultWithFetchName_withFetchVariables("FETCH_SERVERMESSAGE_ALL", std::nullopt)) {
    if (auto server = std::dynamic_pointer_cast<ServerMessage>(record)) fetchedIPArray_.push_back(server);
  }
  std::stable_sort(fetchedIPArray_.begin(), fetchedIPArray_.end(), [](const auto& a, const auto& b) {
    return a->saveIPTime().value_or(0) > b->saveIPTime().value_or(0);
  });
}

// ---------------------------------------------------------------- building

template <class Traits>
void ServerSettingsScreen<Traits>::setBGColorAndNavBar() {
  view()->setBackgroundColor(kBackground);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  navigationBar_ = NavigationBar::initWithWidth(ui::Screen::mainScreen().bounds().width());
  navigationBar_->setBackgroundColor(kBackground);
  auto back = Store::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, imageNamedForScreenScale("back"), true, self(), &ServerSettingsScreen<Traits>::cancelButtonPressed,
      0, "cancelButtonPressed:");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setTitleView(UtilOperations::customLabel_inNavigationBar(Traits::localized("服务器设置"), navigationBar_));
  view()->addSubview(navigationBar_);
}

template <class Traits>
void ServerSettingsScreen<Traits>::creatUI() {
  auto makeField = [this](const std::string& labelKey, bool isPort, const std::string& identifier) {
    auto field = ui::TextField::create();
    field->setBackgroundColor(ui::Color::clearColor());
    field->setKeyboardType(isPort ? ui::KeyboardType::NumberPad : ui::KeyboardType::Default);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setClearsOnBeginEditing(false);
    field->setAccessibilityIdentifier(identifier);
    const std::string text = Traits::localized(labelKey);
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
  ipAddress_->addTarget_action_forControlEvents(self(), &ServerSettingsScreen<Traits>::textFieldChanged,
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
  showIPButton_->addTarget_action_forControlEvents(self(), &ServerSettingsScreen<Traits>::clickShowIP,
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
  OkButton_->setBackgroundImage_forState(PXUtility::GetImageWithColor_andHeight(PXDMainColor(), 44),
                                         ui::ControlState::Normal);
  OkButton_->layer().cornerRadius = 5;
  OkButton_->setClipsToBounds(true);
  OkButton_->setTitle_forState(Traits::localized("确定"), ui::ControlState::Normal);
  OkButton_->setTitleColor_forState(ui::Color::whiteColor(), ui::ControlState::Normal);
  OkButton_->addTarget_action_forControlEvents(self(), &ServerSettingsScreen<Traits>::doneButtonPressed,
                                               ui::ControlEvents::TouchUpInside, "doneButtonPressed:");
  view()->addSubview(OkButton_);

  inputFocuses_ = {ipAddress_, korp_, vlspformat_};
}

template <class Traits>
void ServerSettingsScreen<Traits>::layoutUI() {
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

template <class Traits>
void ServerSettingsScreen<Traits>::setTxtFieldText() {
  auto store = Store::sharedInstance();
  ipAddress_->setText(store->sIpAddress().value_or(""));
  // The OEM default comes from the new store's configuration in both
  // generations, and wins over the stored address.
  const ns::Value defaultIP = DataStoreCore::newGeneration().OEMConfig().get("DefaultIP");
  if (defaultIP.isString() && !defaultIP.string().empty()) ipAddress_->setText(defaultIP.string());
  korp_->setText(std::to_string(store->sPortKORP()));
  vlspformat_->setText(std::to_string(store->sPortVLSPFORMAT()));
}

// ---------------------------------------------------------------- submitting

template <class Traits>
bool ServerSettingsScreen<Traits>::allFieldsFilled() const {
  return std::none_of(inputFocuses_.begin(), inputFocuses_.end(), [](const auto& f) { return f->text().empty(); });
}

template <class Traits>
void ServerSettingsScreen<Traits>::showValidationAlert(const std::string& messageKey) {
  const std::string title = Traits::localized("提示");
  const std::string message = Traits::localized(messageKey);
  const std::string button = Traits::localized("好");
  ns::DispatchQueue::main()->async([title, message, button] {
    ui::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(title, message, {}, button, {})
        ->show();
  });
}

template <class Traits>
void ServerSettingsScreen<Traits>::enableOkButtonLater() {
  std::weak_ptr<ServerSettingsScreen> weak = self();
  ns::DispatchQueue::main()->async([weak] {
    if (auto s = weak.lock()) {
      s->probing_ = false;
      s->OkButton_->setEnabled(true);
    }
  });
}

template <class Traits>
void ServerSettingsScreen<Traits>::doneButtonPressed(const std::shared_ptr<ui::Button>&) {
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

template <class Traits>
bool ServerSettingsScreen<Traits>::pingAnswered(const RequestOutcome& outcome) {
  return TransferAnswers::judge(Traits::answers(), TransferAnswers::kPing, outcome) ==
         TransferAnswers::Verdict::Success;
}

template <class Traits>
void ServerSettingsScreen<Traits>::checkSPortKORP(const ServerEntry& entry) {
  auto ping = Ping::initWithPort_withType(static_cast<std::uint64_t>(entry.korpPort), "korp");
  ping->setServer(entry.ip, entry.useHttps);
  auto request = ping->sendRequestNativeSync();
  auto session = probeSession();
  auto self = this->self();
  auto task = session->dataTaskWithRequest_completionHandler(
      *request, [self, ping, entry](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (pingAnswered(RequestOutcome{data, response, error})) {
          Store::sharedInstance()->setSIsAvailableNetwork(true);
          ns::DispatchQueue::main()->async([self, entry] { self->checkSPortKORPLegal(entry); });
          return;
        }
        ping->checkDataException_withResponse_withError(data, response, error);
        self->enableOkButtonLater();
      });
  task->resume();
  session->finishTasksAndInvalidate();
}

template <class Traits>
void ServerSettingsScreen<Traits>::checkSPortKORPLegal(const ServerEntry& entry) {
  auto ping = Ping::initWithPort_withType(static_cast<std::uint64_t>(entry.vlspformatPort), "vlspformat");
  ping->setServer(entry.ip, entry.useHttps);
  auto request = ping->sendRequestNativeSync();
  auto self = this->self();
  ping->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *request, std::nullopt, std::nullopt,
      [self, ping, entry](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (pingAnswered(RequestOutcome{data, response, error})) {
          ns::DispatchQueue::main()->async([self, entry] { self->checkServerVersionWithIP(entry); });
          return;
        }
        ping->checkDataException_withResponse_withError(data, response, error);
        self->enableOkButtonLater();
      });
}

template <class Traits>
void ServerSettingsScreen<Traits>::checkServerVersionWithIP(const ServerEntry& entry) {
  auto config = Config::initWithPort(static_cast<std::uint64_t>(entry.korpPort));
  ns::URLRequest request = config->getMutableURLRequtestIp_port_useHttps(entry.ip, entry.korpPort, entry.useHttps);
  auto session = probeSession();
  auto self = this->self();
  auto task = session->dataTaskWithRequest_completionHandler(
      request, [self, config, entry](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        Traits::configurationDone(config);
        // A 200 that names an error is the server refusing, not a
        // configuration: nothing of it may switch the client. A 200 that is
        // no configuration goes on without one.
        const TransferAnswers::Verdict verdict = TransferAnswers::judge(
            Traits::answers(), TransferAnswers::kServerConfig, RequestOutcome{data, response, error});
        if (verdict == TransferAnswers::Verdict::Refused || verdict == TransferAnswers::Verdict::NoAnswer) {
          config->checkDataException_withResponse_withError(data, response, error);
          self->enableOkButtonLater();
          return;
        }
        auto utility = PXUtility::sharedInstance();
        std::optional<ns::Dictionary> thirdAuth;
        if (data) {
          Store::sharedInstance()->setSIsAvailableNetwork(true);
          if (Traits::kNetworkFlagInBothStores) {
            DataStoreCore::newGeneration().setSIsAvailableNetwork(true);
            DataStoreCore::oldGeneration().setSIsAvailableNetwork(true);
          }
          thirdAuth = thirdAuthOf(*data);
          std::optional<std::string> version = utility->takeVersionFromAnswer(data);
          DataStoreCore::newGeneration().setServerVersion(version);
          DataStoreCore::oldGeneration().setServerVersion(version);
        } else {
          utility->setIsNewBigVersion(false);
        }
        ns::DispatchQueue::main()->async([self, entry, thirdAuth] { self->recordServerAndSwitch(entry, thirdAuth); });
        self->enableOkButtonLater();
      });
  task->resume();
  session->finishTasksAndInvalidate();
}

// ---------------------------------------------------------------- recording and switching

template <class Traits>
void ServerSettingsScreen<Traits>::recordServer(const ServerEntry& entry) {
  auto context = Store::sharedInstance()->universalCoreDataOperator()->universalManagedObjectContext();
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

template <class Traits>
void ServerSettingsScreen<Traits>::recordServerAndSwitch(const ServerEntry& entry,
                                                         const std::optional<ns::Dictionary>& thirdAuth) {
  recordServer(entry);
  const bool isNew = PXUtility::sharedInstance()->isNewBigVersion();
  DataStoreCore::newGeneration().setIsNewBigVersion(isNew);
  DataStoreCore::oldGeneration().setIsNewBigVersion(isNew);
  switchToServer(entry, thirdAuth);
}

template <class Traits>
void ServerSettingsScreen<Traits>::cancelButtonPressed(const std::shared_ptr<ui::Button>&) {
  dismissViewControllerAnimated_completion(true, nullptr);
}

template <class Traits>
void ServerSettingsScreen<Traits>::textFieldChanged(const std::shared_ptr<ui::TextField>&) {}

// ---------------------------------------------------------------- the saved-server list

template <class Traits>
void ServerSettingsScreen<Traits>::clickShowIP(const std::shared_ptr<ui::Button>&) {
  showIPButton_->setSelected(!showIPButton_->isSelected());
  hiddenPortOkShowIP(showIPButton_->isSelected());
}

template <class Traits>
void ServerSettingsScreen<Traits>::hiddenPortOkShowIP(bool show) {
  tableView_->setHidden(!show);
  if (show) {
    tableView_->reloadData();
    view()->bringSubviewToFront(tableView_);
    if (activeTextField_) activeTextField_->endEditing(true);
  }
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{korp_, korpLine_, vlspformat_, vlspformatLine_, OkButton_})
    v->setHidden(show);
}

template <class Traits>
void ServerSettingsScreen<Traits>::checkCurrentView() {
  if (!showIPButton_->isSelected()) return;
  showIPButton_->setSelected(false);
  hiddenPortOkShowIP(false);
}

template <class Traits>
std::int64_t ServerSettingsScreen<Traits>::numberOfSectionsInTableView(ui::TableView&) { return 1; }

template <class Traits>
std::int64_t ServerSettingsScreen<Traits>::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(fetchedIPArray_.size());
}

template <class Traits>
double ServerSettingsScreen<Traits>::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

template <class Traits>
std::shared_ptr<ui::TableViewCell> ServerSettingsScreen<Traits>::tableView_cellForRowAtIndexPath(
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
  remove->addTarget_action_forControlEvents(self(), &ServerSettingsScreen<Traits>::deleteSavedIp,
                                            ui::ControlEvents::TouchUpInside, "deleteSavedIp:");
  cell->contentView()->addSubview(remove);
  return cell;
}

template <class Traits>
void ServerSettingsScreen<Traits>::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                        const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row());
  if (row >= fetchedIPArray_.size()) return;
  ipAddress_->setText(fetchedIPArray_[row]->serverIP().value_or(""));
  if (!probing_ && !korp_->text().empty() && !vlspformat_->text().empty()) OkButton_->setEnabled(true);
  checkCurrentView();
}

template <class Traits>
void ServerSettingsScreen<Traits>::deleteSavedIp(const std::shared_ptr<ui::Button>& sender) {
  if (!sender) return;
  const std::int64_t row = sender->tag() - kDeleteButtonTagBase;
  if (row < 0 || static_cast<std::size_t>(row) >= fetchedIPArray_.size()) return;
  auto record = fetchedIPArray_[static_cast<std::size_t>(row)];
  auto store = Store::sharedInstance();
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

template <class Traits>
bool ServerSettingsScreen<Traits>::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& textField, ui::Range range, const std::string& string) {
  if (string.empty()) {
    if (ns::utf16Length(textField.text()) == range.length) OkButton_->setEnabled(false);
    return true;
  }
  if (&textField == korp_.get() || &textField == vlspformat_.get()) {
    if (!isDigitText(string)) return false;
    if (textField.text().empty() && ns::integerValueOfText(string) == 0) return false;
  } else if (!isAddressText(string)) {
    return false;
  }
  const bool othersFilled = std::all_of(inputFocuses_.begin(), inputFocuses_.end(), [&](const auto& f) {
    return f.get() == &textField || !f->text().empty();
  });
  if (othersFilled && !probing_) OkButton_->setEnabled(true);
  return true;
}

template <class Traits>
bool ServerSettingsScreen<Traits>::textFieldShouldClear(ui::TextField&) {
  OkButton_->setEnabled(false);
  return true;
}

template <class Traits>
std::shared_ptr<ui::ImageView> ServerSettingsScreen<Traits>::lineOf(const ui::TextField& textField) const {
  if (&textField == ipAddress_.get()) return ipAddressLine_;
  if (&textField == korp_.get()) return korpLine_;
  return vlspformatLine_;
}

template <class Traits>
void ServerSettingsScreen<Traits>::textFieldDidBeginEditing(ui::TextField& textField) {
  for (const auto& field : inputFocuses_) {
    if (field.get() == &textField) activeTextField_ = field;
    lineOf(*field)->setBackgroundColor(field.get() == &textField ? PXDMainColor() : kLineColour);
  }
  if (&textField == ipAddress_.get()) checkCurrentView();
  if (invokeDelegateNow_ && activeTextField_) autoAdjustTextFieldHeight(activeTextField_);
}

template <class Traits>
bool ServerSettingsScreen<Traits>::textFieldShouldReturn(ui::TextField& textField) {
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

template <class Traits>
void ServerSettingsScreen<Traits>::KeyboardWillShow(const ns::Notification& notification) {
  isKeyboardShowing_ = true;
  const ns::Value& bounds = notification.userInfo.get(kKeyboardBoundsKey);
  const ns::Value& frame = notification.userInfo.get(ui::UIKeyboardFrameEndUserInfoKey);
  auto rect = ui::rectFromString((bounds.isString() ? bounds : frame).stringValue());
  if (rect) keyboardHeight_ = static_cast<float>(rect->height());
  invokeDelegateNow_ = true;
  if (activeTextField_) autoAdjustTextFieldHeight(activeTextField_);
}

template <class Traits>
void ServerSettingsScreen<Traits>::KeyboardWillHide(const ns::Notification&) {
  isKeyboardShowing_ = false;
  for (const auto& line : {ipAddressLine_, korpLine_, vlspformatLine_})
    if (line) line->setBackgroundColor(kLineColour);
  if (pressedReturn_) {
    pressedReturn_ = false;
    return;
  }
  hideKeyBoard();
}

template <class Traits>
void ServerSettingsScreen<Traits>::autoAdjustTextFieldHeight(const std::shared_ptr<ui::TextField>& textField) {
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

template <class Traits>
void ServerSettingsScreen<Traits>::hideKeyBoard() {
  auto v = view();
  ui::View::animateWithDuration_animations(kKeyboardAnimation, [v] {
    ui::Rect bounds = v->bounds();
    bounds.origin = {0, 0};
    v->setBounds(bounds);
  });
}

template <class Traits>
void ServerSettingsScreen<Traits>::touchesBegan_withEvent(const ui::TouchSet&, const ui::Event*) {
  checkCurrentView();
  if (!allFieldsFilled()) OkButton_->setEnabled(false);
  if (isKeyboardShowing_ && activeTextField_) {
    activeTextField_->endEditing(true);
    hideKeyBoard();
  }
}

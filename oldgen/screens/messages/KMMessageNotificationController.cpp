#include "oldgen/screens/messages/KMMessageNotificationController.h"

#include "common/PXDNavigationBar.h"
#include "common/SingleAlertView.h"
#include "common/PXDUtil.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/metadata/MessageRules.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "common/store/UnreadMessages.h"
#include "oldgen/request/KMPingRequest.h"
#include "oldgen/requests/entries/KMGetInfoByPathRequest.h"
#include "oldgen/requests/metadata/KMGetMessageRequest.h"
#include "oldgen/requests/metadata/KMReadMessageRequest.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/messages/KMShareMessageCell.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr double kOldCentrePadWidth = 321;
constexpr double kOldGetMessageTimeout = 7;
constexpr double kOldReadAllDelay = 0.6;
constexpr double kOldLocateDelay = 0.6;

std::string oldCentreText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }
void oldCentreOnMain(std::function<void()> block) { ns::DispatchQueue::main()->async(std::move(block)); }
double oldCentreWidth() { return ui::isPad() ? kOldCentrePadWidth : ui::Screen::mainScreen().bounds().width(); }
int oldCentreReachability() {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}
void oldCentreToast(const char* text) { KMData::sharedInstance()->createMyDefineViewWithTitle_image(text, "哭脸"); }
ui::Color oldCentreRGB(double r, double g, double b) { return ui::Color::colorWithRed_green_blue_alpha(r / 255, g / 255, b / 255, 1); }

std::optional<ns::Value> oldCentreParse(const std::optional<ns::Data>& data) {
  if (!data || data->empty()) return std::nullopt;
  return ns::JSONSerialization::JSONObjectWithData_options_error(std::span<const std::uint8_t>(*data));
}

}  // namespace

std::shared_ptr<KMMessageNotificationController> KMMessageNotificationController::initWithNotificationDictionary(
    const std::optional<ns::Dictionary>& dictionary) {
  auto screen = init();
  if (!dictionary) return screen;
  const ns::Value& id = dictionary->get("messageid");
  if (!id.isNilOrNull() && !id.stringValue().empty()) screen->locationMesID_ = id.stringValue();
  return screen;
}

std::shared_ptr<KMMessageModel> KMMessageNotificationController::recordAt(std::int64_t row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= messageArray_.size()) return nullptr;
  return messageArray_[static_cast<std::size_t>(row)];
}

// ---------------------------------------------------------------- building

void KMMessageNotificationController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  thumbnailQueue_ = ns::DispatchQueue::serial("thumbnail.queue");
  creatNavigation();
  creatTableView();
  clearImageCache();
  refreshMessage();
}

void KMMessageNotificationController::creatNavigation() {
  auto self = sharedAs<KMMessageNotificationController>();
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  navigationBar_ = KMNavigationBar::initWithWidth(oldCentreWidth());
  view()->addSubview(navigationBar_);
  leftButton_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, loadBundleImage("back"), true, self, &KMMessageNotificationController::backOriginalController, 0,
      "backOriginalController:");
  rightButton_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      oldCentreText("全标已读"), nullptr, false, self, &KMMessageNotificationController::clickReadAllButton, 0,
      "clickReadAllButton:");
  rightButton_->setTitleColor_forState(oldCentreRGB(43, 123, 240), ui::ControlState::Normal);
  rightButton_->setHidden(true);
  navigationBar_->setLeftBarButtonItems({leftButton_});
  navigationBar_->setRightBarButtonItems({rightButton_});
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(oldCentreText("我的消息"), navigationBar_));
}

void KMMessageNotificationController::creatTableView() {
  auto self = sharedAs<KMMessageNotificationController>();
  messageArray_.clear();
  const double top = ui::Application::sharedApplication().statusBarFrame().height() + KMNavigationBar::kContentHeight;
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, oldCentreWidth(), ui::Screen::mainScreen().bounds().height() - top), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::whiteColor());
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  tableView_->setTableFooterView(ui::View::create());
  view()->addSubview(tableView_);
  refreshControl_ = ui::RefreshControl::create();
  refreshControl_->addTarget_action_forControlEvents(self, &KMMessageNotificationController::refreshMessage,
                                                     ui::ControlEvents::ValueChanged, "refreshMessage:");
  tableView_->addSubview(refreshControl_);
  tableView_->setEstimatedRowHeight(0);
}

void KMMessageNotificationController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
  clearImageCache();
}

// ---------------------------------------------------------------- loading

void KMMessageNotificationController::refreshMessage(const std::shared_ptr<ns::Object>&) {
  auto self = sharedAs<KMMessageNotificationController>();
  oldCentreOnMain([self] {
    auto hud = kit::ProgressHUD::initWithView(self->view());
    hud->setLabelText(oldCentreText("加载中..."));
    hud->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(self));
    self->view()->addSubview(hud);
    hud->showWhileExecuting_animated([self] { self->sendGetMessageRequest(); }, true);
  });
}

void KMMessageNotificationController::sendGetMessageRequest() {
  auto request = KMGetMessageRequest::initWithStamp(0);
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  built->setTimeoutInterval(kOldGetMessageTimeout);
  const RequestOutcome outcome = request->sendRequestAndWait(*built, std::string("getMessage"));
  auto self = sharedAs<KMMessageNotificationController>();
  // What the answer asks of the screen is done on the main queue before the
  // overlay hides, so the list is in place when the table reloads.
  ns::Semaphore handled;
  if (outcome.statusCode() != 200) {
    oldCentreOnMain([self, request, outcome, &handled] {
      if (outcome.error && self->messageArray_.empty() && outcome.error->domain() == ns::NSURLErrorDomain)
        self->showExceptionViewWithType(self->setExceptionTypeWithError(outcome.error));
      else
        request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
      handled.signal();
    });
  } else {
    const auto answer = oldCentreParse(outcome.data);
    if (!answer || !answer->isDictionary() || !answer->dictionary().contains("msgs")) {
      oldCentreOnMain([self, &handled] {
        self->showExceptionViewWithType(1);
        handled.signal();
      });
    } else {
      ns::Array entries = answer->dictionary().get("msgs").array();
      if (entries.size() >= 2) entries = messagesNewestFirst(std::move(entries));
      oldCentreOnMain([self, &handled, entries = std::move(entries)] {
        // Shown for any message, counted before the kinds are filtered.
        self->rightButton_->setHidden(entries.empty());
        self->messageArray_ = self->makeModelWithArray(entries);
        self->showExceptionViewWithType(self->messageArray_.empty() ? 1 : 0);
        handled.signal();
      });
    }
  }
  handled.wait();
}

KMMessageNotificationController::Records KMMessageNotificationController::makeModelWithArray(const ns::Array& entries) {
  Records records;
  for (const ns::Value& entry : listedMessages(entries)) records.push_back(KMMessageModel::msgModelWithDict(entry.dictionary()));
  auto store = KMData::sharedInstance();
  store->setMsgNotReadNumber(unreadMessageCount(entries));
  store->setRedNumberForNotReadMsg();
  return records;
}

void KMMessageNotificationController::hudWasHidden(kit::ProgressHUD& hud) {
  hud.removeFromSuperview();
  auto self = sharedAs<KMMessageNotificationController>();
  if (refreshControl_->isRefreshing()) oldCentreOnMain([self] { self->refreshControl_->endRefreshing(); });
  oldCentreOnMain([self] { self->tableView_->reloadData(); });
  if (!locationMesID_) return;
  std::weak_ptr<KMMessageNotificationController> weak = self;
  ns::DispatchQueue::main()->after(kOldLocateDelay, [weak] {
    auto screen = weak.lock();
    if (!screen) return;
    if (const auto row = messagerules::rowOfMessage(screen->messageArray_, *screen->locationMesID_))
      screen->tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
          {0, static_cast<std::int64_t>(*row)}, ui::TableViewScrollPosition::Middle, true);
  });
}

// ---------------------------------------------------------------- read marks

void KMMessageNotificationController::readMessageRequestWithMsgidArr_andIndexArr(
    const std::vector<std::string>& msgids, const std::optional<std::vector<std::int64_t>>& rows) {
  auto request = KMReadMessageRequest::initWithMsgidArr(msgids);
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  auto self = sharedAs<KMMessageNotificationController>();
  const bool oneRow = rows && !rows->empty();
  const std::string first = msgids.empty() ? std::string() : msgids.front();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::string(),
      [self, request, oneRow, first](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        auto http = std::dynamic_pointer_cast<ns::HTTPURLResponse>(response);
        if (!http || http->statusCode() != 200) {
          request->checkDataException_withResponse_withError(data, response, error);
          return;
        }
        oldCentreOnMain([self, oneRow, first] {
          if (oneRow)
            self->readOneMsgWithMsgID(first);
          else
            self->refreshMessage();
        });
      });
}

void KMMessageNotificationController::readOneMsgWithMsgID(const std::string& msgid) {
  if (const auto row = messagerules::rowOfMessage(messageArray_, msgid)) readOneMsgWithIndex(static_cast<std::int64_t>(*row));
}

void KMMessageNotificationController::readOneMsgWithIndex(std::optional<std::int64_t> row) {
  if (!row) return;
  auto record = recordAt(*row);
  if (!record || !record->isUnread()) return;
  record->isread = ns::Value(1);
  tableView_->reloadData();
  auto store = KMData::sharedInstance();
  const std::uint64_t count = store->msgNotReadNumber();
  if (count == 0) return;
  store->setMsgNotReadNumber(count - 1);
  store->setRedNumberForNotReadMsg();
}

void KMMessageNotificationController::clickReadAllButton(const std::shared_ptr<ui::Button>&) {
  std::weak_ptr<KMMessageNotificationController> weak = sharedAs<KMMessageNotificationController>();
  auto alerts = SingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      oldCentreText("提示"), oldCentreText("您确定要将未读消息全标已读吗？"), oldCentreText("取消"), oldCentreText("确定"),
      [weak](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        if (index != 1) return;
        if (auto screen = weak.lock()) screen->readAllMsg();
      });
  oldCentreOnMain([alerts] { alerts->show(); });
}

void KMMessageNotificationController::readAllMsg(const std::shared_ptr<ns::Object>&) {
  if (messageArray_.empty()) return;
  std::vector<std::string> ids;
  for (const auto& record : messageArray_)
    if (record->isUnread() && !record->msgID.isNilOrNull()) ids.push_back(record->idText());
  std::weak_ptr<KMMessageNotificationController> weak = sharedAs<KMMessageNotificationController>();
  ns::DispatchQueue::main()->after(kOldReadAllDelay, [weak, ids] {
    auto screen = weak.lock();
    if (!screen) return;
    if (!ids.empty())
      screen->readMessageRequestWithMsgidArr_andIndexArr(ids, std::nullopt);
    else if (oldCentreReachability() == kit::kNetworkNotReachable)
      oldCentreToast("网络连接失败");
    else
      screen->noticeNetworkException();
  });
}

void KMMessageNotificationController::noticeNetworkException() {
  auto ping = KMPingRequest::initWithPort_withType(static_cast<std::uint64_t>(KMData::sharedInstance()->sPortKORP()), "korp");
  auto built = ping->sendRequestNativeSync();
  if (!built) return;
  ping->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::string(), [ping](std::optional<ns::Data>, ns::URLResponsePtr response, ns::ErrorPtr error) {
        auto http = std::dynamic_pointer_cast<ns::HTTPURLResponse>(response);
        if (error || !http || http->statusCode() != 200) oldCentreOnMain([] { oldCentreToast("无法连接服务器"); });
      });
}

// ---------------------------------------------------------------- opening

void KMMessageNotificationController::openLink_WithType(const std::string& url, const ns::Value& isdir) {
  // Without a name path there is nothing to look up.
  if (url.empty()) return;
  auto lookup = KMGetInfoByPathRequest::initWithNamePath(url);
  lookup->setRequestFlag(std::string("shareMessage"));
  lookup->setFileName(messagerules::messageFileName(ns::Value(url)) + "/" + (isdir.integerValue() != 0 ? "1" : "0"));
  const auto answer = lookup->sendRequestNativeSyncResult();
  if (!answer || !answer->isDictionary() || !answer->dictionary().get("docid").isString()) return;
  const ns::Dictionary hit = answer->dictionary();
  auto store = KMData::sharedInstance();
  // A tree that cannot be completed leaves no folder to show: nothing opens.
  auto relation = store->updateSearchParentDocRelation_withInternalPath(hit, url);
  if (!relation) return;
  const std::string docid = hit.get("docid").stringValue();
  const std::string root = KMData::getGNSFromDocid_index(docid, 0);
  std::int64_t rootType = 0;
  const auto found = KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID", ns::Dictionary{{"DOCID", root}});
  if (!found.empty())
    if (auto first = std::dynamic_pointer_cast<DocRelation>(found.front()))
      if (auto detail = first->docDetail())
        if (auto library = detail->rootFolderDetail()) rootType = library->docType().value_or(0);
  auto browser = yvCategoryTableViewController::initWithDoc_rootFolderType_withHandleType_withInternalFile(
      std::make_shared<RouterRecord>(relation), static_cast<std::int32_t>(rootType), "searchDocument", docid);
  browser->setHidesBottomBarWhenPushed(true);
  if (auto stack = navigationController()) stack->pushViewController_animated(browser, true);
}

// ---------------------------------------------------------------- notices and cache

std::uint64_t KMMessageNotificationController::setExceptionTypeWithError(const ns::ErrorPtr& error) const {
  if (oldCentreReachability() == kit::kNetworkNotReachable) return 2;
  return error && error->code() == -1001 ? 3 : 4;
}

void KMMessageNotificationController::showExceptionViewWithType(std::uint64_t type) {
  auto self = sharedAs<KMMessageNotificationController>();
  oldCentreOnMain([self, type] {
    self->expType_ = type;
    if (self->exceptionView_) self->exceptionView_->removeFromSuperview();
    self->exceptionView_.reset();
    self->exceptionLabel_.reset();
    self->exceptionImage_.reset();
    if (type == 0) return;
    const ui::Rect table = self->tableView_->frame();
    const ui::Rect bounds = self->view()->bounds();
    const double W = bounds.width(), H = bounds.height();
    self->exceptionView_ = ui::View::create(ui::RectMake(0, 0, table.width(), table.height()));
    self->exceptionView_->setBackgroundColor(ui::Color::whiteColor());
    self->exceptionImage_ = std::make_shared<ui::ImageView>(ui::RectMake((W - 155) * 0.5, (H - 155) * 0.5 * 0.7, 155, 155));
    self->exceptionLabel_ = ui::Label::create(ui::RectMake(0, self->exceptionImage_->frame().maxY(), W, 40));
    self->exceptionLabel_->setTextAlignment(ui::TextAlignment::Center);
    self->exceptionLabel_->setFont(ui::Font::systemFontOfSize(18));
    self->exceptionLabel_->setNumberOfLines(0);
    self->exceptionLabel_->setTextColor(ui::Color::lightGrayColor());
    static const char* const kPictures[] = {"没有消息", "网络异常", "网络异常", "网络异常"};
    static const char* const kTexts[] = {"暂无消息", "网络连接失败", "您的请求已超时", "无法连接服务器"};
    if (type >= 1 && type <= 4) {
      self->exceptionImage_->setImage(loadBundleImage(kPictures[type - 1]));
      self->exceptionLabel_->setText(oldCentreText(kTexts[type - 1]));
    }
    self->exceptionView_->addSubview(self->exceptionImage_);
    self->exceptionView_->addSubview(self->exceptionLabel_);
    self->tableView_->addSubview(self->exceptionView_);
  });
}

void KMMessageNotificationController::clearImageCache() {
  const ns::URL folder = KMUserPathManager::getShareMessageURLWithForceCreate(true);
  if (folder.path().empty()) return;
  KMUtil::clearFolder(folder);
  ns::FileManager::defaultManager()->removeItemAtPath_error(folder.path());
}

void KMMessageNotificationController::resetIsSelected() {
  std::weak_ptr<KMMessageNotificationController> weak = sharedAs<KMMessageNotificationController>();
  ns::DispatchQueue::main()->after(1, [weak] {
    if (auto screen = weak.lock()) screen->isSelected_ = false;
  });
}

// ---------------------------------------------------------------- list

std::int64_t KMMessageNotificationController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(messageArray_.size());
}

double KMMessageNotificationController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  auto record = recordAt(indexPath.row());
  if (!record) return messagerules::kRowHeight;
  return messagerules::listRowHeightOf(*record, oldCentreText("提醒您文档还有%@天到期"), !ui::isPad(),
                                       ui::Screen::mainScreen().bounds().width());
}

std::shared_ptr<ui::TableViewCell> KMMessageNotificationController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto record = recordAt(indexPath.row());
  const std::string identifier =
      record && record->nums.integerValue() == messagerules::kReminderKind ? "DueCell" : "ShareMessageCell";
  auto cell = std::dynamic_pointer_cast<KMShareMessageCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
  if (cell) {
    cell->setModel(record);
    cell->setCellData();
  } else {
    cell = KMShareMessageCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, identifier);
    cell->setModel(record);
  }
  std::weak_ptr<KMMessageNotificationController> weak = sharedAs<KMMessageNotificationController>();
  const std::int64_t row = indexPath.row();
  cell->setReadMsgBlock([weak, row](ShareMessageCellCore&) {
    auto screen = weak.lock();
    if (!screen) return;
    // The record at the row now, as the row was when the cell was set up.
    auto current = screen->recordAt(row);
    if (!current || !current->isUnread() || current->msgID.isNilOrNull()) return;
    screen->readMessageRequestWithMsgidArr_andIndexArr({current->idText()}, std::vector<std::int64_t>{row});
  });
  std::weak_ptr<KMShareMessageCell> weakCell = cell;
  thumbnailQueue_->async([weakCell] {
    if (auto c = weakCell.lock()) c->getThumbnail();
  });
  const bool located = record && locationMesID_ && record->idText() == *locationMesID_;
  cell->contentView()->setBackgroundColor(located ? oldCentreRGB(244, 243, 244) : ui::Color::clearColor());
  return cell;
}

void KMMessageNotificationController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  if (isSelected_) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    return;
  }
  isSelected_ = true;
  resetIsSelected();
  if (auto record = recordAt(indexPath.row())) {
    if (record->isUnread() && !record->msgID.isNilOrNull())
      readMessageRequestWithMsgidArr_andIndexArr({record->idText()}, std::vector<std::int64_t>{indexPath.row()});
    const std::int64_t kind = record->type.integerValue();
    if (!record->type.isNilOrNull() && (kind == 1 || kind == 3 || kind == messagerules::kReminderKind))
      openLink_WithType(record->url.isNilOrNull() ? std::string() : record->url.stringValue(), record->isdir);
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

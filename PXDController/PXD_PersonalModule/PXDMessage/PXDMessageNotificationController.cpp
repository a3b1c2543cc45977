#include "PXDController/PXD_PersonalModule/PXDMessage/PXDMessageNotificationController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_PersonalModule/PXDMessage/PXDShareMessageCell.h"
#include "common/PXDNavigationBar.h"
#include "common/PXDSingleAlertView.h"
#include "common/PXDUtil.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/metadata/MessageRules.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/store/UnreadMessages.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/requests/metadata/PXDGetMessageRequest.h"
#include "newgen/requests/metadata/PXDReadMessageRequest.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

using pxdscreen::localized;

namespace {

constexpr double kCentrePadWidth = 321;
constexpr double kGetMessageTimeout = 7;
constexpr double kReadAllDelay = 0.6;
constexpr double kLocateDelay = 0.6;

void centreOnMain(std::function<void()> block) { ns::DispatchQueue::main()->async(std::move(block)); }
double centreStatusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }
double centreScreenWidth() { return ui::isPad() ? kCentrePadWidth : ui::Screen::mainScreen().bounds().width(); }
int centreReachability() {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}
void centreToast(const char* text) { PXDData::sharedInstance()->createMyDefineViewWithTitle_image(text, "哭脸"); }

std::optional<std::string> centreNonEmptyText(const ns::Dictionary& d, const char* key) {
  const ns::Value& v = d.get(key);
  if (v.isNilOrNull()) return std::nullopt;
  std::string text = v.stringValue();
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<ns::Value> centreParse(const std::optional<ns::Data>& data) {
  if (!data || data->empty()) return std::nullopt;
  return ns::JSONSerialization::JSONObjectWithData_options_error(std::span<const std::uint8_t>(*data));
}

std::string centreIdText(const ns::Value& v) { return v.isNilOrNull() ? std::string() : v.stringValue(); }

}  // namespace

std::shared_ptr<PXDMessageNotificationController> PXDMessageNotificationController::initWithNotificationDictionary(
    const std::optional<ns::Dictionary>& dictionary) {
  auto screen = std::make_shared<PXDMessageNotificationController>();
  if (dictionary) {
    screen->notificationType_ = centreNonEmptyText(*dictionary, "messagetype");
    screen->locationMesID_ = centreNonEmptyText(*dictionary, "messageid");
  }
  return screen;
}

std::shared_ptr<PXDMessageModel> PXDMessageNotificationController::recordAt(std::int64_t row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= messageArray_.size()) return nullptr;
  return messageArray_[static_cast<std::size_t>(row)];
}

// ---------------------------------------------------------------- building

void PXDMessageNotificationController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  thumbnailQueue_ = ns::DispatchQueue::serial("thumbnail.queue");
  creatNavigation();
  creatTableView();
  clearImageCache();
  refreshMessage();
}

void PXDMessageNotificationController::didMoveToParentViewController(ui::ViewController* parent) {
  ui::ViewController::didMoveToParentViewController(parent);
  if (!parent) clearImageCache();
}

void PXDMessageNotificationController::creatNavigation() {
  auto self = sharedAs<PXDMessageNotificationController>();
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  navigationBar_ = PXDNavigationBar::initWithWidth(centreScreenWidth());
  view()->addSubview(navigationBar_);
  leftButton_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, loadBundleImage("back"), true, self, &PXDMessageNotificationController::backOriginalController, 0,
      "backOriginalController:");
  rightButton_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("全标已读"), nullptr, false, self, &PXDMessageNotificationController::clickReadAllButton, 0,
      "clickReadAllButton:");
  rightButton_->setTitleColor_forState(pxdscreen::rgb(43, 123, 240), ui::ControlState::Normal);
  rightButton_->setEnabled(false);
  navigationBar_->setLeftBarButtonItems({leftButton_});
  navigationBar_->setRightBarButtonItems({rightButton_});
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(localized("我的消息"), navigationBar_));
}

void PXDMessageNotificationController::creatTableView() {
  auto self = sharedAs<PXDMessageNotificationController>();
  messageArray_.clear();
  const double top = centreStatusBarHeight() + PXDNavigationBar::kContentHeight;
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, centreScreenWidth(), ui::Screen::mainScreen().bounds().height() - top), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::whiteColor());
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setEstimatedRowHeight(0);
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  refreshControl_ = ui::RefreshControl::create();
  refreshControl_->addTarget_action_forControlEvents(self, &PXDMessageNotificationController::refreshMessage,
                                                     ui::ControlEvents::ValueChanged, "refreshMessage:");
  tableView_->addSubview(refreshControl_);
  view()->addSubview(tableView_);
}

void PXDMessageNotificationController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------- loading

void PXDMessageNotificationController::refreshMessage(const std::shared_ptr<ns::Object>&) {
  auto self = sharedAs<PXDMessageNotificationController>();
  hud_ = kit::ProgressHUD::initWithView(view());
  hud_->setLabelText(localized("加载中..."));
  hud_->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(self));
  auto hud = hud_;
  centreOnMain([self, hud] {
    self->view()->addSubview(hud);
    hud->showWhileExecuting_animated([self] { self->sendGetMessageRequest(); }, true);
  });
}

void PXDMessageNotificationController::sendGetMessageRequest() {
  auto request = PXDGetMessageRequest::initWithStamp(0);
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  built->setTimeoutInterval(kGetMessageTimeout);
  const PXDRequestOutcome outcome = request->sendRequestAndWait(*built, std::string("getMessage"));
  auto self = sharedAs<PXDMessageNotificationController>();
  // What the answer asks of the screen is done on the main queue before the
  // overlay hides, so the list is in place when the table reloads.
  ns::Semaphore handled;
  if (outcome.statusCode() == 200 && !outcome.error && outcome.data && !outcome.data->empty()) {
    const auto answer = centreParse(outcome.data);
    if (answer && answer->isDictionary() && answer->dictionary().contains("msgs")) {
      ns::Array entries = answer->dictionary().get("msgs").array();
      if (entries.size() >= 2) entries = messagesNewestFirst(std::move(entries));
      Records records = makeModelWithArray(entries);
      centreOnMain([self, &handled, records = std::move(records)] {
        self->messageArray_ = records;
        self->showExceptionViewWithType(records.empty() ? 1 : 0);
        handled.signal();
      });
    } else {
      centreOnMain([self, &handled] {
        self->showExceptionViewWithType(1);
        handled.signal();
      });
    }
  } else {
    centreOnMain([self, request, outcome, &handled] {
      if (outcome.error && self->messageArray_.empty() && outcome.error->domain() == ns::NSURLErrorDomain)
        self->showExceptionViewWithType(self->setExceptionTypeWithError(outcome.error));
      else
        request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
      handled.signal();
    });
  }
  handled.wait();
}

PXDMessageNotificationController::Records PXDMessageNotificationController::makeModelWithArray(
    const ns::Array& entries) {
  Records records;
  std::uint64_t unread = 0;
  for (const ns::Value& entry : listedMessages(entries)) {
    records.push_back(PXDMessageModel::msgModelWithDict(entry.dictionary()));
    if (isUnreadMessage(entry)) ++unread;
  }
  auto self = sharedAs<PXDMessageNotificationController>();
  centreOnMain([self, unread] {
    self->rightButton_->setEnabled(unread > 0);
    auto store = PXDData::sharedInstance();
    store->setMsgNotReadNumber(unread);
    store->setRedNumberForNotReadMsg();
  });
  return records;
}

void PXDMessageNotificationController::hudWasHidden(kit::ProgressHUD& hud) {
  hud.removeFromSuperview();
  if (hud_.get() == &hud) hud_.reset();
  if (refreshControl_->isRefreshing()) refreshControl_->endRefreshing();
  tableView_->reloadData();
  if (!locationMesID_) return;
  std::weak_ptr<PXDMessageNotificationController> weak = sharedAs<PXDMessageNotificationController>();
  ns::DispatchQueue::main()->after(kLocateDelay, [weak] {
    auto screen = weak.lock();
    if (!screen) return;
    for (std::size_t row = 0; row < screen->messageArray_.size(); ++row) {
      if (centreIdText(screen->messageArray_[row]->msgID) != *screen->locationMesID_) continue;
      screen->tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
          {0, static_cast<std::int64_t>(row)}, ui::TableViewScrollPosition::Middle, true);
      return;
    }
  });
}

// ---------------------------------------------------------------- read marks

void PXDMessageNotificationController::readMessageRequestWithMsgidArr_andIndexArr(
    const std::vector<std::string>& msgids, const std::optional<std::vector<std::int64_t>>& rows) {
  auto request = PXDReadMessageRequest::initWithMsgidArr(msgids);
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  std::weak_ptr<PXDMessageNotificationController> weak = sharedAs<PXDMessageNotificationController>();
  const bool oneRow = rows && !rows->empty();
  const std::string first = msgids.empty() ? std::string() : msgids.front();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::string(),
      [weak, request, oneRow, first](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        auto http = std::dynamic_pointer_cast<ns::HTTPURLResponse>(response);
        if (!http || http->statusCode() != 200) {
          request->checkDataException_withResponse_withError(data, response, error);
          return;
        }
        centreOnMain([weak, oneRow, first] {
          auto screen = weak.lock();
          if (!screen) return;
          // The row list may be stale by now (a reload in between): the
          // answer marks the message that was sent, wherever it now is.
          if (oneRow)
            screen->readOneMsgWithMsgID(first);
          else
            screen->refreshMessage();
        });
      });
}

void PXDMessageNotificationController::readOneMsgWithMsgID(const std::string& msgid) {
  if (const auto row = messagerules::rowOfMessage(messageArray_, msgid)) readOneMsgWithIndex(static_cast<std::int64_t>(*row));
}

void PXDMessageNotificationController::readOneMsgWithIndex(std::optional<std::int64_t> row) {
  if (!row) return;
  auto record = recordAt(*row);
  // A message read already lowers no count.
  if (!record || !record->isUnread()) return;
  record->isread = ns::Value(1);
  auto table = tableView_;
  centreOnMain([table] { table->reloadData(); });
  auto store = PXDData::sharedInstance();
  const std::uint64_t count = store->msgNotReadNumber();
  if (count == 0) return;
  store->setMsgNotReadNumber(count - 1);
  if (count - 1 == 0) {
    auto button = rightButton_;
    centreOnMain([button] { button->setEnabled(false); });
  }
  store->setRedNumberForNotReadMsg();
}

void PXDMessageNotificationController::clickReadAllButton(const std::shared_ptr<ui::Button>&) {
  std::weak_ptr<PXDMessageNotificationController> weak = sharedAs<PXDMessageNotificationController>();
  auto alerts = PXDSingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      localized("提示"), localized("您确定要将未读消息全标已读吗？"), localized("取消"), localized("确定"),
      [weak](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        if (index != 1) return;
        if (auto screen = weak.lock()) screen->readAllMsg();
      });
  centreOnMain([alerts] { alerts->show(); });
}

void PXDMessageNotificationController::readAllMsg(const std::shared_ptr<ns::Object>&) {
  if (messageArray_.empty()) return;
  std::vector<std::string> ids;
  for (const auto& record : messageArray_)
    if (record->isUnread() && !record->msgID.isNilOrNull()) ids.push_back(centreIdText(record->msgID));
  std::weak_ptr<PXDMessageNotificationController> weak = sharedAs<PXDMessageNotificationController>();
  ns::DispatchQueue::main()->after(kReadAllDelay, [weak, ids] {
    auto screen = weak.lock();
    if (!screen) return;
    if (!ids.empty())
      screen->readMessageRequestWithMsgidArr_andIndexArr(ids, std::nullopt);
    else if (centreReachability() != kit::kNetworkNotReachable)
      screen->noticeNetworkException();
    else
      centreToast("网络连接失败");
  });
}

void PXDMessageNotificationController::noticeNetworkException() {
  auto ping = PXDPingRequest::initWithPort_withType(PXDRequestManager::sharedManager()->sPortKORP(), "korp");
  auto built = ping->sendRequestNativeSync();
  if (!built) return;
  ping->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::string(), [ping](std::optional<ns::Data>, ns::URLResponsePtr response, ns::ErrorPtr error) {
        auto http = std::dynamic_pointer_cast<ns::HTTPURLResponse>(response);
        if (error || !http || http->statusCode() != 200) centreToast("无法连接服务器");
      });
}

// ---------------------------------------------------------------- opening

void PXDMessageNotificationController::openLink_WithType(const std::string& url, std::int64_t isdir) {
  if (centreReachability() == kit::kNetworkNotReachable) {
    centreToast("网络连接失败");
    return;
  }
  std::string name = messagerules::lastComponent(url);
  std::erase(name, '\n');
  std::erase(name, '\r');
  auto lookup = PXDGetInfoByPathRequest::initWithNamePath(url);
  lookup->setRequestFlag(std::string("shareMessage"));
  lookup->setFileName(name + "/" + (isdir != 0 ? "1" : "0"));
  const auto answer = lookup->sendRequestNativeSyncResult();
  if (!answer || !answer->isDictionary() || !answer->dictionary().get("docid").isString()) return;
  const ns::Dictionary hit = answer->dictionary();
  auto store = PXDData::sharedInstance();
  auto relation = store->updateSearchParentDocRelation_withInternalPath(hit, url);
  if (!relation) return;
  const std::string docid = hit.get("docid").stringValue();
  const std::string root = PXDData::getGNSFromDocid_index(docid, 0);
  std::int64_t rootType = 0;
  const auto found = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID", ns::Dictionary{{"DOCID", root}});
  if (!found.empty())
    if (auto first = std::dynamic_pointer_cast<DocRelation>(found.front()))
      if (auto detail = first->docDetail())
        if (auto library = detail->rootFolderDetail()) rootType = library->docType().value_or(0);
  ns::Dictionary params{{"DocRelation", routerRecordValue(relation)},
                        {"handleType", "searchDocument"},
                        {"InternalFile", docid},
                        {"rootFolderType", static_cast<long long>(rootType)}};
  auto screen = ModuleRouter::sharedInstance().Action_PXDCategoryTableViewController(ns::Value(params));
  if (!screen) return;
  screen->setHidesBottomBarWhenPushed(true);
  if (auto stack = navigationController()) stack->pushViewController_animated(screen, true);
}

// ---------------------------------------------------------------- notices and cache

std::uint64_t PXDMessageNotificationController::setExceptionTypeWithError(const ns::ErrorPtr& error) const {
  const int status = centreReachability();
  if (status == kit::kNetworkNotReachable) return 2;
  if (error && error->code() == -1001 && status != kit::kNetworkReachableViaWiFi) return 3;
  return 4;
}

void PXDMessageNotificationController::showExceptionViewWithType(std::uint64_t type) {
  expType_ = type;
  if (exceptionView_) exceptionView_->removeFromSuperview();
  exceptionView_.reset();
  exceptionLabel_.reset();
  exceptionImage_.reset();
  if (type == 0) return;
  const ui::Rect table = tableView_->frame();
  exceptionView_ = ui::View::create(table);
  exceptionView_->setBackgroundColor(ui::Color::whiteColor());
  const double w = table.width(), h = table.height();
  exceptionImage_ = std::make_shared<ui::ImageView>(ui::RectMake((w - 155) / 2, (h - 155) / 2 * 0.7, 155, 155));
  exceptionImage_->setImage(type == 1 ? loadBundleImage("没有消息") : loadBundleImage("网络异常"));
  exceptionView_->addSubview(exceptionImage_);
  exceptionLabel_ = ui::Label::create(ui::RectMake(0, exceptionImage_->frame().maxY(), w, 40));
  exceptionLabel_->setTextAlignment(ui::TextAlignment::Center);
  exceptionLabel_->setFont(ui::Font::systemFontOfSize(18));
  exceptionLabel_->setNumberOfLines(0);
  exceptionLabel_->setTextColor(ui::Color::lightGrayColor());
  const char* text = type == 1 ? "暂无消息" : type == 2 ? "网络连接失败" : type == 3 ? "您的请求已超时" : "无法连接服务器";
  exceptionLabel_->setText(localized(text));
  exceptionView_->addSubview(exceptionLabel_);
  view()->addSubview(exceptionView_);
}

void PXDMessageNotificationController::clearImageCache() {
  const ns::URL folder = PXDUserPathManager::getShareMessageURLWithForceCreate(true);
  if (folder.path().empty()) return;
  PXDUtil::clearFolder(folder);
  ns::FileManager::defaultManager()->removeItemAtPath_error(folder.path());
}

void PXDMessageNotificationController::resetIsSelected() {
  std::weak_ptr<PXDMessageNotificationController> weak = sharedAs<PXDMessageNotificationController>();
  ns::DispatchQueue::main()->after(1, [weak] {
    if (auto screen = weak.lock()) screen->isSelected_ = false;
  });
}

// ---------------------------------------------------------------- list

std::int64_t PXDMessageNotificationController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(messageArray_.size());
}

double PXDMessageNotificationController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                          const ui::IndexPath& indexPath) {
  auto record = recordAt(indexPath.row());
  if (!record) return messagerules::kRowHeight;
  return messagerules::listRowHeightOf(*record, localized("提醒您文档还有%@天到期"), !ui::isPad(),
                                       ui::Screen::mainScreen().bounds().width());
}

std::shared_ptr<ui::TableViewCell> PXDMessageNotificationController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto record = recordAt(indexPath.row());
  const std::string identifier =
      record && record->nums.integerValue() == messagerules::kReminderKind ? "DueCell" : "ShareMessageCell";
  auto cell = std::dynamic_pointer_cast<PXDShareMessageCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
  if (cell) {
    cell->setModel(record);
    cell->setCellData();
  } else {
    cell = PXDShareMessageCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, identifier);
    cell->setModel(record);
  }
  std::weak_ptr<PXDMessageNotificationController> weak = sharedAs<PXDMessageNotificationController>();
  const std::int64_t row = indexPath.row();
  cell->setReadMsgBlock([weak, record, row](ShareMessageCellCore&) {
    auto screen = weak.lock();
    if (!screen || !record || !record->isUnread() || record->msgID.isNilOrNull()) return;
    screen->readMessageRequestWithMsgidArr_andIndexArr({centreIdText(record->msgID)}, std::vector<std::int64_t>{row});
  });
  std::weak_ptr<PXDShareMessageCell> weakCell = cell;
  thumbnailQueue_->async([weakCell] {
    if (auto c = weakCell.lock()) c->getThumbnail();
  });
  const bool located = record && locationMesID_ && centreIdText(record->msgID) == *locationMesID_;
  cell->contentView()->setBackgroundColor(located ? pxdscreen::rgb(244, 243, 244) : ui::Color::clearColor());
  return cell;
}

void PXDMessageNotificationController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  if (isSelected_) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    return;
  }
  isSelected_ = true;
  resetIsSelected();
  auto record = recordAt(indexPath.row());
  if (record) {
    if (record->isUnread() && !record->msgID.isNilOrNull())
      readMessageRequestWithMsgidArr_andIndexArr({centreIdText(record->msgID)}, std::vector<std::int64_t>{indexPath.row()});
    const std::int64_t kind = record->type.integerValue();
    if (!record->type.isNilOrNull() && (kind == 1 || kind == 3 || kind == messagerules::kReminderKind))
      openLink_WithType(centreIdText(record->url), record->isdir.integerValue());
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

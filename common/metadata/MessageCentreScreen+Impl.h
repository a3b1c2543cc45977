// The definitions of MessageCentreScreen, for the translation unit of each
// generation's centre (which also names its Traits and includes its store,
// requests, cell, bar and alert).
#pragma once

#include <functional>
#include <span>

#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/metadata/MessageCentreScreen.h"
#include "common/metadata/MessageRecord.h"
#include "common/metadata/MessageRules.h"
#include "common/metadata/ShareMessageCellCore.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/BaseRequestCore.h"
#include "common/transfer/JudgedReading.h"
#include "common/transfer/TransferAnswers.h"
#include "common/store/UnreadMessages.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace messagecentre {

// Points. centreWidth uses it on a pad; on other devices the centre takes the full width of the
// main screen.
inline constexpr double kCentrePadWidth = 321;
// Seconds. It bounds the list request, whose worker thread waits for the answer while the overlay
// is shown.
inline constexpr double kGetMessageTimeout = 7;
// Seconds between confirming "mark all" and acting on it; the ids to send are collected before
// this wait, not after it.
inline constexpr double kReadAllDelay = 0.6;
inline constexpr double kLocateDelay = 0.6;
// Seconds after an accepted row tap during which further row taps are ignored.
inline constexpr double kTapGuardSeconds = 1;

// Queues the block even when the caller is already on the main thread, so the lines after a call
// run before the block does. Blocks posted one after another run in that order, which the loading
// code relies on.
inline void centreOnMain(std::function<void()> block) { ns::DispatchQueue::main()->async(std::move(block)); }
inline double centreWidth() { return ui::isPad() ? kCentrePadWidth : ui::Screen::mainScreen().bounds().width(); }
inline int centreReachability() {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}
// Takes components from 0 to 255 and scales them to 0 to 1, fully opaque: 43, 123, 240 becomes
// about 0.17, 0.48, 0.94.
inline ui::Color centreRGB(double r, double g, double b) {
  return ui::Color::colorWithRed_green_blue_alpha(r / 255, g / 255, b / 255, 1);
}
}  // namespace messagecentre

// Folds three cases into nullopt: a missing or null value, and a value whose text is empty.
// Callers can therefore treat any returned string as usable.
template <class Traits>
std::optional<std::string> MessageCentreScreen<Traits>::nonEmptyText(const ns::Dictionary& dictionary, const char* key) {
  const ns::Value& v = dictionary.get(key);
  if (v.isNilOrNull()) return std::nullopt;
  std::string text = v.stringValue();
  if (text.empty()) return std::nullopt;
  return text;
}

// No dictionary leaves an earlier target in place, while a dictionary without a usable "messageid"
// clears it. The target drives both the row highlight and the scroll after loading.
template <class Traits>
void MessageCentreScreen<Traits>::pointAtMessageOf(const std::optional<ns::Dictionary>& dictionary) {
  if (dictionary) locationMesID_ = nonEmptyText(*dictionary, "messageid");
}

// Returns null for a row outside the list. The table can still ask for or report a row after
// messageArray_ has been replaced and before it reloads, so callers test the result.
template <class Traits>
std::shared_ptr<typename Traits::Record> MessageCentreScreen<Traits>::recordAt(std::int64_t row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= messageArray_.size()) return nullptr;
  return messageArray_[static_cast<std::size_t>(row)];
}

// ---------------------------------------------------------------- building

template <class Traits>
void MessageCentreScreen<Traits>::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  // Must exist before the table asks for cells, as each cell configured posts its thumbnail work
  // here. Being serial, it runs that work one piece at a time.
  thumbnailQueue_ = ns::DispatchQueue::serial("thumbnail.queue");
  creatNavigation();
  creatTableView();
  clearImageCache();
  // Comes last because the loading code uses the table, the refresh control and the right button
  // built above.
  refreshMessage();
}

template <class Traits>
void MessageCentreScreen<Traits>::didMoveToParentViewController(ui::ViewController* parent) {
  ui::ViewController::didMoveToParentViewController(parent);
  // A null parent means the screen has left its container, however that happened. Generations with
  // kBackClearsThumbnails clear the folder in backOriginalController instead.
  if (!Traits::kBackClearsThumbnails && !parent) clearImageCache();
}

template <class Traits>
void MessageCentreScreen<Traits>::creatNavigation() {
  auto self = sharedAs<MessageCentreScreen>();
  // The screen draws its own bar, so the navigation stack's bar is hidden to avoid showing two.
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  navigationBar_ = NavigationBar::initWithWidth(messagecentre::centreWidth());
  view()->addSubview(navigationBar_);
  leftButton_ = Traits::Store::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, loadBundleImage("back"), true, self, &MessageCentreScreen::backOriginalController, 0,
      "backOriginalController:");
  rightButton_ = Traits::Store::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      Traits::localized("全标已读"), nullptr, false, self, &MessageCentreScreen::clickReadAllButton, 0,
      "clickReadAllButton:");
  rightButton_->setTitleColor_forState(messagecentre::centreRGB(43, 123, 240), ui::ControlState::Normal);
  // Until the first list arrives the button cannot be used: one kind starts hidden and appears
  // when the answer holds any message, the other starts disabled and is enabled by
  // makeModelWithArray while something is unread.
  if constexpr (Traits::kMarkAllButton == messagecentre::MarkAllButton::ShownForAnyMessage)
    rightButton_->setHidden(true);
  else
    rightButton_->setEnabled(false);
  navigationBar_->setLeftBarButtonItems({leftButton_});
  navigationBar_->setRightBarButtonItems({rightButton_});
  navigationBar_->setTitleView(Traits::Util::customLabel_inNavigationBar(Traits::localized("我的消息"), navigationBar_));
}

template <class Traits>
void MessageCentreScreen<Traits>::creatTableView() {
  auto self = sharedAs<MessageCentreScreen>();
  messageArray_.clear();
  // The table starts under the status bar and the screen's own bar and fills the rest: with
  // heights of 20 and 44, top is 64 and the table is 64 points shorter than the screen.
  const double top = ui::Application::sharedApplication().statusBarFrame().height() + NavigationBar::kContentHeight;
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, messagecentre::centreWidth(), ui::Screen::mainScreen().bounds().height() - top),
      ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::whiteColor());
  // An empty footer keeps a plain table from drawing separator lines for blank rows below the last
  // message.
  tableView_->setTableFooterView(ui::View::create());
  // Every row is measured by the screen.
  tableView_->setEstimatedRowHeight(0);
  // Weak on purpose: the screen owns the table, so strong references back would form a cycle and
  // neither would be freed.
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  refreshControl_ = ui::RefreshControl::create();
  refreshControl_->addTarget_action_forControlEvents(self, &MessageCentreScreen::refreshMessage,
                                                     ui::ControlEvents::ValueChanged, "refreshMessage:");
  tableView_->addSubview(refreshControl_);
  view()->addSubview(tableView_);
}

template <class Traits>
void MessageCentreScreen<Traits>::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
  if (Traits::kBackClearsThumbnails) clearImageCache();
}

// ---------------------------------------------------------------- loading

template <class Traits>
void MessageCentreScreen<Traits>::refreshMessage(const std::shared_ptr<ns::Object>&) {
  // The strong reference travels into the overlay's work, so the screen stays alive until loading
  // ends even if the user goes back meanwhile.
  auto self = sharedAs<MessageCentreScreen>();
  messagecentre::centreOnMain([self] {
    auto hud = kit::ProgressHUD::initWithView(self->view());
    hud->setLabelText(Traits::localized("加载中..."));
    hud->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(self));
    self->view()->addSubview(hud);
    // The work runs off the main thread while the overlay shows, and hudWasHidden follows when it
    // returns. It must not move to the main thread: sendGetMessageRequest waits there for blocks
    // that the main queue has to run.
    hud->showWhileExecuting_animated([self] { self->sendGetMessageRequest(); }, true);
  });
}

template <class Traits>
void MessageCentreScreen<Traits>::sendGetMessageRequest() {
  using messagecentre::centreOnMain;
  auto request = Traits::GetRequest::initWithStamp(0);
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  built->setTimeoutInterval(messagecentre::kGetMessageTimeout);
  const RequestOutcome outcome = request->sendRequestAndWait(*built, std::string("getMessage"));
  auto self = sharedAs<MessageCentreScreen>();
  // What the answer asks of the screen is done on the main queue before the
  // overlay hides, so the list is in place when the table reloads.
  ns::Semaphore handled;
  // Read by the list's row: what it tells is told here, in the centre's
  // order.
  const TransferAnswers::Row& row = Traits::judgeTable().row(TransferAnswers::kMessageList);
  // Stays empty unless the reading reports a failure through the callback, so it serves both as
  // the outcome to tell and as the sign that there is something to tell.
  std::optional<RequestOutcome> told;
  const TransferAnswers::Reading reading =
      TransferAnswers::read(row, outcome, [&told](const RequestOutcome& failed) { told = failed; });
  // Separates an answer that came but gave no list from a request that failed outright. The former
  // replaces the page with the "no messages" notice; the latter leaves rows already listed in
  // place.
  const bool answeredWithoutList =
      reading.verdict == TransferAnswers::Verdict::Unproven ||
      (reading.verdict == TransferAnswers::Verdict::Refused && TransferAnswers::refusedUnderSuccessStatus(row, outcome));
  if (reading.succeeded()) {
    ns::Array entries = reading.object->get("msgs").array();
    // Fewer than two entries need no sorting.
    if (entries.size() >= 2) entries = messagesNewestFirst(std::move(entries));
    centreOnMain([self, &handled, entries = std::move(entries)] {
      // Counted before the kinds are filtered.
      if constexpr (Traits::kMarkAllButton == messagecentre::MarkAllButton::ShownForAnyMessage)
        self->rightButton_->setHidden(entries.empty());
      // The model is built first because its size picks the notice: type 1 when no row is left, 0
      // to remove an earlier notice. Entries can be present and the list still be empty, since
      // some kinds are filtered out.
      self->messageArray_ = self->makeModelWithArray(entries);
      self->showExceptionViewWithType(self->messageArray_.empty() ? 1 : 0);
      handled.signal();
    });
  } else if (answeredWithoutList) {
    // No list: the page shows none; the check tells the server's refusal or
    // a page, where the row tells it.
    centreOnMain([self, request, told, &handled] {
      self->showExceptionViewWithType(1);
      if (told) request->checkDataException_withResponse_withError(told->data, told->response, told->error);
      handled.signal();
    });
  } else {
    centreOnMain([self, request, outcome, &handled] {
      // A network failure with nothing listed turns into a full-page notice. With rows on screen,
      // or with another sort of failure, the request's own check handles it and the rows stay.
      if (outcome.error && self->messageArray_.empty() && outcome.error->domain() == ns::NSURLErrorDomain)
        self->showExceptionViewWithType(self->setExceptionTypeWithError(outcome.error));
      else
        request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
      handled.signal();
    });
  }
  // Each branch above posts one block that signals once. The wait also keeps the semaphore, a
  // local captured by reference, alive until that block has used it; a new branch that forgets to
  // signal would leave this thread and the overlay waiting.
  handled.wait();
}

template <class Traits>
typename MessageCentreScreen<Traits>::Records MessageCentreScreen<Traits>::makeModelWithArray(const ns::Array& entries) {
  Records records;
  for (const ns::Value& entry : listedMessages(entries))
    records.push_back(Traits::Record::msgModelWithDict(entry.dictionary()));
  // Counted over the entries as received, not over the filtered rows, so this number need not
  // match the unread rows on screen.
  const std::uint64_t unread = unreadMessageCount(entries);
  if constexpr (Traits::kMarkAllButton == messagecentre::MarkAllButton::EnabledWhileUnread)
    if (rightButton_) rightButton_->setEnabled(unread > 0);
  auto store = Traits::Store::sharedInstance();
  // The number is stored before the badge is refreshed, because setRedNumberForNotReadMsg takes no
  // argument. readOneMsgWithIndex keeps the same order.
  store->setMsgNotReadNumber(unread);
  store->setRedNumberForNotReadMsg();
  return records;
}

template <class Traits>
void MessageCentreScreen<Traits>::hudWasHidden(kit::ProgressHUD& hud) {
  using messagecentre::centreOnMain;
  hud.removeFromSuperview();
  auto self = sharedAs<MessageCentreScreen>();
  // The control is refreshing only after a pull; the load started by viewDidLoad leaves it idle.
  // Its end is queued ahead of the reload below.
  if (refreshControl_->isRefreshing()) centreOnMain([self] { self->refreshControl_->endRefreshing(); });
  centreOnMain([self] { self->tableView_->reloadData(); });
  if (!locationMesID_) return;
  std::weak_ptr<MessageCentreScreen> weak = self;
  // The delay lets the queued reload run first, so the table knows the row before scrolling to it.
  // The row is looked up when the block fires, against the list of that moment, and a message not
  // listed scrolls nothing. The target is not cleared here, so a later refresh scrolls to it
  // again.
  ns::DispatchQueue::main()->after(messagecentre::kLocateDelay, [weak] {
    auto screen = weak.lock();
    if (!screen) return;
    if (const auto row = messagerules::rowOfMessage(screen->messageArray_, *screen->locationMesID_))
      screen->tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
          {0, static_cast<std::int64_t>(*row)}, ui::TableViewScrollPosition::Middle, true);
  });
}

// ---------------------------------------------------------------- read marks

template <class Traits>
void MessageCentreScreen<Traits>::readMessageRequestWithMsgidArr_andIndexArr(
    const std::vector<std::string>& msgids, const std::optional<std::vector<std::int64_t>>& rows) {
  // Serves both a single message and "mark all". Nothing changes on screen until the server has
  // accepted the request, so a failed one leaves the unread marks as they were.
  auto request = Traits::ReadRequest::initWithMsgidArr(msgids);
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  auto self = sharedAs<MessageCentreScreen>();
  std::weak_ptr<MessageCentreScreen> weak = self;
  // Where the trait is set, this strong copy keeps the screen alive until the answer is dealt
  // with, so the count and badge are still updated after leaving. Otherwise the screen may go, and
  // the answer is dropped at the weak lock.
  std::shared_ptr<MessageCentreScreen> kept = Traits::kReadAnswerKeepsScreen ? self : nullptr;
  // The rows tell only which case this is: one or more means a single message, marked by its id;
  // nullopt or an empty list means the whole list is fetched again.
  const bool oneRow = rows && !rows->empty();
  const std::string first = msgids.empty() ? std::string() : msgids.front();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::string(),
      [weak, kept, request, oneRow, first](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // A run that failed on its way, or a 200 carrying the server's error
        // code, marked nothing: the request's check tells it.
        const RequestOutcome outcome{data, response, error};
        if (!TransferAnswers::read(Traits::judgeTable().row(TransferAnswers::kMessageRead), outcome,
                                   [&request](const RequestOutcome& failed) {
                                     request->checkDataException_withResponse_withError(failed.data, failed.response,
                                                                                        failed.error);
                                   })
                 .succeeded())
          return;
        // The answer's handler may run off the main thread, while the records and the table are
        // used on it, so the marking is passed over.
        messagecentre::centreOnMain([weak, kept, oneRow, first] {
          (void)kept;
          auto screen = weak.lock();
          if (!screen) return;
          // A reload in between may have moved the message: the answer marks
          // the one that was sent, wherever it now is.
          if (oneRow)
            screen->readOneMsgWithMsgID(first);
          else
            screen->refreshMessage();
        });
      });
}

// Turns the id into its present row; a message that has left the list is ignored and the count
// stays untouched.
template <class Traits>
void MessageCentreScreen<Traits>::readOneMsgWithMsgID(const std::string& msgid) {
  if (const auto row = messagerules::rowOfMessage(messageArray_, msgid)) readOneMsgWithIndex(static_cast<std::int64_t>(*row));
}

template <class Traits>
void MessageCentreScreen<Traits>::readOneMsgWithIndex(std::optional<std::int64_t> row) {
  if (!row) return;
  auto record = recordAt(*row);
  // A message read already lowers no count.
  if (!record || !record->isUnread()) return;
  // Changes the shared record in place, so the reload below shows it as read. Setting it also
  // makes a second answer for the same message stop at the test above, and the count drops once.
  record->isread = ns::Value(1);
  tableView_->reloadData();
  auto store = Traits::Store::sharedInstance();
  const std::uint64_t count = store->msgNotReadNumber();
  // The count is unsigned: subtracting from 0 would wrap to a huge number, so it stops here with
  // the row already marked.
  if (count == 0) return;
  store->setMsgNotReadNumber(count - 1);
  // The count read before lowering decides: from 1 it falls to 0 and the button is disabled, from
  // 3 it falls to 2 and the button stays enabled.
  if constexpr (Traits::kMarkAllButton == messagecentre::MarkAllButton::EnabledWhileUnread)
    if (count == 1) rightButton_->setEnabled(false);
  store->setRedNumberForNotReadMsg();
}

template <class Traits>
void MessageCentreScreen<Traits>::clickReadAllButton(const std::shared_ptr<ui::Button>&) {
  // The alert is a shared object that holds the block, so a strong reference could keep a closed
  // screen alive.
  std::weak_ptr<MessageCentreScreen> weak = sharedAs<MessageCentreScreen>();
  auto alerts = Traits::Alert::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      Traits::localized("提示"), Traits::localized("您确定要将未读消息全标已读吗？"), Traits::localized("取消"),
      Traits::localized("确定"), [weak](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        // Index 1 is the confirming button; cancelling does nothing.
        if (index != 1) return;
        if (auto screen = weak.lock()) screen->readAllMsg();
      });
  messagecentre::centreOnMain([alerts] { alerts->show(); });
}

template <class Traits>
void MessageCentreScreen<Traits>::readAllMsg(const std::shared_ptr<ns::Object>&) {
  if (messageArray_.empty()) return;
  std::vector<std::string> ids;
  // Gathers the unread messages that have an id, since the request names messages by id alone. A
  // list with nothing unread gives an empty set and ends in the network check below.
  for (const auto& record : messageArray_)
    if (record->isUnread() && !record->msgID.isNilOrNull()) ids.push_back(record->idText());
  std::weak_ptr<MessageCentreScreen> weak = sharedAs<MessageCentreScreen>();
  ns::DispatchQueue::main()->after(messagecentre::kReadAllDelay, [weak, ids] {
    auto screen = weak.lock();
    if (!screen) return;
    // Passing nullopt for the rows makes the answer reload the whole list. With no ids there is
    // nothing to send, so the tap reports on the connection instead: a notice at once when the
    // network is down, otherwise a probe of the server.
    if (!ids.empty())
      screen->readMessageRequestWithMsgidArr_andIndexArr(ids, std::nullopt);
    else if (messagecentre::centreReachability() == kit::kNetworkNotReachable)
      Traits::Store::sharedInstance()->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
    else
      screen->noticeNetworkException();
  });
}

template <class Traits>
void MessageCentreScreen<Traits>::noticeNetworkException() {
  auto ping = Traits::PingRequest::initWithPort_withType(Traits::korpPort(), "korp");
  auto built = ping->sendRequestNativeSync();
  if (!built) return;
  // The handler captures the request itself, which keeps it alive until the answer arrives. A
  // successful probe shows nothing.
  ping->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::string(),
      [ping](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // The probe's status alone answers.
        if (TransferAnswers::judge(Traits::judgeTable(), TransferAnswers::kPing, {data, response, error}) !=
            TransferAnswers::Verdict::Success)
          Traits::Store::sharedInstance()->createMyDefineViewWithTitle_image("无法连接服务器", "哭脸");
      });
}

// ---------------------------------------------------------------- opening

template <class Traits>
void MessageCentreScreen<Traits>::openLink_WithType(const std::string& url, const ns::Value& isdir) {
  if (Traits::kOpeningChecksTheNetwork && messagecentre::centreReachability() == kit::kNetworkNotReachable) {
    Traits::Store::sharedInstance()->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
    return;
  }
  // Without a name path there is nothing to look up.
  if (url.empty()) return;
  auto lookup = Traits::LookupRequest::initWithNamePath(url);
  lookup->setRequestFlag(std::string("shareMessage"));
  // The name carries the kind as a suffix: a file name of "a.txt" gives "a.txt/0" for a file, and
  // a folder gets "/1". Any nonzero isdir counts as a folder.
  lookup->setFileName(messagerules::messageFileName(ns::Value(url)) + "/" + (isdir.integerValue() != 0 ? "1" : "0"));
  // An answer that names no entry opens nothing; the lookup tells it.
  const auto answer = lookup->sendRequestNativeSyncForEntry();
  if (!answer || !answer->isDictionary()) return;
  const ns::Dictionary hit = answer->dictionary();
  // A tree that cannot be completed leaves no folder to show: nothing opens.
  auto folder = Traits::Store::sharedInstance()->updateSearchParentDocRelation_withInternalPath(hit, url);
  if (!folder) return;
  const std::string docid = hit.get("docid").stringValue();
  const std::string root = Traits::Store::getGNSFromDocid_index(docid, 0);
  // Stays 0 unless every link is found: the stored relation for the root id, its detail, the root
  // folder's detail and a type there. A gap does not stop the browser from opening.
  std::int64_t rootType = 0;
  const auto found =
      Traits::Store::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID", ns::Dictionary{{"DOCID", root}});
  if (!found.empty())
    if (auto first = std::dynamic_pointer_cast<DocRelation>(found.front()))
      if (auto detail = first->docDetail())
        if (auto library = detail->rootFolderDetail()) rootType = library->docType().value_or(0);
  auto browser = Traits::browserAt(folder, rootType, docid);
  if (!browser) return;
  // Has to be set before the push, since the tab bar's visibility is settled as the controller
  // goes onto the stack.
  browser->setHidesBottomBarWhenPushed(true);
  if (auto stack = navigationController()) stack->pushViewController_animated(browser, true);
}

// ---------------------------------------------------------------- notices and cache

template <class Traits>
std::uint64_t MessageCentreScreen<Traits>::setExceptionTypeWithError(const ns::ErrorPtr& error) const {
  // Picks the notice for showExceptionViewWithType: 2 for no network, 3 for a timeout, 4 for a
  // server that cannot be reached. A null error with a working network gives 4.
  const int status = messagecentre::centreReachability();
  if (status == kit::kNetworkNotReachable) return 2;
  const bool timeOutTold = Traits::kTimeOutOnWiFiIsTimeOut || status != kit::kNetworkReachableViaWiFi;
  // -1001 is the URL loading system's timeout code. With kTimeOutOnWiFiIsTimeOut off, a timeout
  // gives 4 on Wi-Fi and 3 on a cellular connection.
  return error && error->code() == -1001 && timeOutTold ? 3 : 4;
}

template <class Traits>
void MessageCentreScreen<Traits>::showExceptionViewWithType(std::uint64_t type) {
  auto self = sharedAs<MessageCentreScreen>();
  // Queued rather than done at once, so a caller already on the main queue goes on before the
  // notice changes.
  messagecentre::centreOnMain([self, type] {
    self->expType_ = type;
    // The earlier notice goes first, so notices do not pile up and type 0 simply clears the page.
    if (self->exceptionView_) self->exceptionView_->removeFromSuperview();
    self->exceptionView_.reset();
    self->exceptionLabel_.reset();
    self->exceptionImage_.reset();
    if (type == 0) return;
    const ui::Rect table = self->tableView_->frame();
    const ui::Rect basis = Traits::kNoticeOnTable ? self->view()->bounds() : table;
    const double W = basis.width(), H = basis.height();
    // A child of the table starts at 0,0 in the table's own coordinates; a child of the screen's
    // view has to take over the table's frame to cover it.
    self->exceptionView_ =
        ui::View::create(Traits::kNoticeOnTable ? ui::RectMake(0, 0, table.width(), table.height()) : table);
    self->exceptionView_->setBackgroundColor(ui::Color::whiteColor());
    // Centred across, and placed above the middle by the factor 0.7: with W 375 and H 600 the
    // picture sits at x 110, y 155.75, and the label starts right below it at 310.75.
    self->exceptionImage_ = std::make_shared<ui::ImageView>(ui::RectMake((W - 155) * 0.5, (H - 155) * 0.5 * 0.7, 155, 155));
    self->exceptionLabel_ = ui::Label::create(ui::RectMake(0, self->exceptionImage_->frame().maxY(), W, 40));
    self->exceptionLabel_->setTextAlignment(ui::TextAlignment::Center);
    self->exceptionLabel_->setFont(ui::Font::systemFontOfSize(18));
    self->exceptionLabel_->setNumberOfLines(0);
    self->exceptionLabel_->setTextColor(ui::Color::lightGrayColor());
    static const char* const kPictures[] = {"没有消息", "网络异常", "网络异常", "网络异常"};
    static const char* const kTexts[] = {"暂无消息", "网络连接失败", "您的请求已超时", "无法连接服务器"};
    // Types count from 1 and the arrays from 0, hence type - 1. A new type needs an entry in both
    // arrays and a higher limit here; beyond the limit the notice is a plain white page.
    if (type >= 1 && type <= 4) {
      self->exceptionImage_->setImage(loadBundleImage(kPictures[type - 1]));
      self->exceptionLabel_->setText(Traits::localized(kTexts[type - 1]));
    }
    self->exceptionView_->addSubview(self->exceptionImage_);
    self->exceptionView_->addSubview(self->exceptionLabel_);
    if (Traits::kNoticeOnTable)
      self->tableView_->addSubview(self->exceptionView_);
    else
      self->view()->addSubview(self->exceptionView_);
  });
}

template <class Traits>
void MessageCentreScreen<Traits>::clearImageCache() {
  const ns::URL folder = Traits::shareMessageFolder();
  // Without a path there is no folder to name, so nothing is cleared or removed.
  if (folder.path().empty()) return;
  Traits::Util::clearFolder(folder);
  ns::FileManager::defaultManager()->removeItemAtPath_error(folder.path());
}

// Ends the tap guard after a second, whatever became of the tap. The weak reference lets a closed
// screen go during the wait.
template <class Traits>
void MessageCentreScreen<Traits>::resetIsSelected() {
  std::weak_ptr<MessageCentreScreen> weak = sharedAs<MessageCentreScreen>();
  ns::DispatchQueue::main()->after(messagecentre::kTapGuardSeconds, [weak] {
    if (auto screen = weak.lock()) screen->isSelected_ = false;
  });
}

// ---------------------------------------------------------------- list

template <class Traits>
std::int64_t MessageCentreScreen<Traits>::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(messageArray_.size());
}

template <class Traits>
double MessageCentreScreen<Traits>::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // A row without a record gets the standard height. The others are measured with the localized
  // reminder text, the device kind and the screen width, so a change to any of these in the cell
  // has to be matched here.
  auto record = recordAt(indexPath.row());
  if (!record) return messagerules::kRowHeight;
  return messagerules::listRowHeightOf(*record, Traits::localized("提醒您文档还有%@天到期"), !ui::isPad(),
                                       ui::Screen::mainScreen().bounds().width());
}

template <class Traits>
std::shared_ptr<ui::TableViewCell> MessageCentreScreen<Traits>::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  using Cell = typename Traits::Cell;
  auto record = recordAt(indexPath.row());
  // Reminders and ordinary messages have separate reuse pools, so a cell laid out for one kind is
  // not handed to the other. A row without a record uses the ordinary pool.
  const std::string identifier =
      record && record->nums.integerValue() == messagerules::kReminderKind ? "DueCell" : "ShareMessageCell";
  auto cell = std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCellWithIdentifier(identifier));
  if (cell) {
    cell->setModel(record);
    cell->setCellData();
  } else {
    cell = Cell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, identifier);
    cell->setModel(record);
  }
  std::weak_ptr<MessageCentreScreen> weak = sharedAs<MessageCentreScreen>();
  const std::int64_t row = indexPath.row();
  // Set again each time a cell is configured, so a reused cell does not report the row it showed
  // before. The message comes from the cell's model; the captured row merely marks the request as
  // a single one.
  cell->setReadMsgBlock([weak, row](ShareMessageCellCore& tapped) {
    auto screen = weak.lock();
    if (!screen) return;
    // The message the tapped row shows, even when the list has changed under
    // it and the table not yet reloaded.
    auto shown = tapped.model();
    if (!shown || !shown->isUnread() || shown->msgID.isNilOrNull()) return;
    screen->readMessageRequestWithMsgidArr_andIndexArr({shown->idText()}, std::vector<std::int64_t>{row});
  });
  // Weak, so a cell released before its turn on the queue is skipped rather than kept alive for
  // its thumbnail.
  std::weak_ptr<Cell> weakCell = cell;
  thumbnailQueue_->async([weakCell] {
    if (auto c = weakCell.lock()) c->getThumbnail();
  });
  const bool located = record && locationMesID_ && record->idText() == *locationMesID_;
  // Both colours are set explicitly: a reused cell would otherwise carry the highlight of the
  // located message to another row.
  cell->contentView()->setBackgroundColor(located ? messagecentre::centreRGB(244, 243, 244) : ui::Color::clearColor());
  return cell;
}

template <class Traits>
void MessageCentreScreen<Traits>::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  // A quick second tap could send the read request twice or push two browsers; it is just
  // deselected until resetIsSelected lifts the guard.
  if (isSelected_) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    return;
  }
  isSelected_ = true;
  resetIsSelected();
  if (auto record = recordAt(indexPath.row())) {
    // Sent before the link is opened and independent of it, so a message counts as read even when
    // its document does not open.
    if (record->isUnread() && !record->msgID.isNilOrNull())
      readMessageRequestWithMsgidArr_andIndexArr({record->idText()}, std::vector<std::int64_t>{indexPath.row()});
    const std::int64_t kind = record->type.integerValue();
    // Other kinds, and messages without a type, are marked read but open nothing. A null url is
    // passed as empty text, which openLink_WithType turns away.
    if (!record->type.isNilOrNull() && (kind == 1 || kind == 3 || kind == messagerules::kReminderKind))
      openLink_WithType(record->url.isNilOrNull() ? std::string() : record->url.stringValue(), record->isdir);
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

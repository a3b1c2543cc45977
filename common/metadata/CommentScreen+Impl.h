// The definitions of CommentScreen, for the translation unit of each
// generation's screen (which also names its Traits).
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <span>

#include "common/helpers/KeyboardNotices.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/metadata/CommentRules.h"
#include "common/metadata/CommentScreen.h"
#include "common/request/AnsweredSuccess.h"
#include "common/request/BaseRequestCore.h"
#include "common/transfer/JudgedReading.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Screen.h"

namespace commentscreen {

// On a pad the comments are laid out in a column of this width, not across the screen.
inline constexpr double kCommentPadWidth = 321;
inline constexpr double kCommentHeaderHeight = 30;
inline constexpr const char* kDisabledText = "加载失败，评论功能没有正常启用，请联系管理员";
inline constexpr const char* kPlaceholderKey = "可输入300字评论...";

// Queued even when the caller is already on the main thread, so the block runs after the caller's
// present work.
inline void commentOnMain(std::function<void()> block) { ns::DispatchQueue::main()->async(std::move(block)); }
inline double commentStatusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }
inline double commentScreenWidth() {
  return ui::isPad() ? kCommentPadWidth : ui::Screen::mainScreen().bounds().width();
}
// A status bar taller than 20 points marks a screen whose bottom edge needs room: 44 gives an
// inset of 34, and 20 gives none.
inline double commentTallBarInset() { return commentStatusBarHeight() > 20 ? 34 : 0; }
inline ui::Color rgb(double r, double g, double b) {
  return ui::Color::colorWithRed_green_blue_alpha(r / 255, g / 255, b / 255, 1);
}

}  // namespace commentscreen

template <class Traits>
CommentScreen<Traits>::~CommentScreen() {
  // The flag is set once viewDidLoad has registered, so a screen whose view was never loaded has
  // nothing to remove.
  if (observing_) ns::NotificationCenter::defaultCenter()->removeObserver(this);
}

template <class Traits>
bool CommentScreen<Traits>::internetReachable() const {
  return kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() !=
         kit::kNetworkNotReachable;
}

template <class Traits>
void CommentScreen<Traits>::toastOffline() const {
  Traits::Store::sharedInstance()->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
}

template <class Traits>
double CommentScreen<Traits>::barRestingY() const {
  auto self = const_cast<CommentScreen*>(this);
  // Uses the bar's present height, so a bar grown by a long draft still ends at the same bottom
  // edge. In a view 812 high with an inset of 34, a bar of 50 rests at 728.
  return self->view()->frame().height() - tabBar_->frame().height() - commentscreen::commentTallBarInset();
}

// ---------------------------------------------------------------- building

template <class Traits>
void CommentScreen<Traits>::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<CommentScreen>();
  auto store = Traits::Store::sharedInstance();
  view()->setBackgroundColor(ui::Color::whiteColor());
  // The answered person's id lives in the shared store, not in this screen. An id left there by an
  // earlier screen would otherwise be sent with the first comment written here.
  store->setAnswerID(std::string());

  const double top = commentscreen::commentStatusBarHeight() + NavigationBar::kContentHeight;
  // The table gives up the space of both bars: on a screen of 812 with a status bar of 44 and an
  // inset of 34, it is 812 - 44 - 44 - 60 - 34 = 630 high.
  const double height = ui::Screen::mainScreen().bounds().height() - commentscreen::commentStatusBarHeight() - 44 - 60 -
                        commentscreen::commentTallBarInset();
  tableView_ = ui::TableView::create(ui::RectMake(0, top, commentscreen::commentScreenWidth(), height),
                                     ui::TableViewStyle::Plain);
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  // An empty footer stops a plain table from drawing separator lines below its last row.
  tableView_->setTableFooterView(ui::View::create());
  refreshControl_ = ui::RefreshControl::create();
  refreshControl_->addTarget_action_forControlEvents(self, &CommentScreen::refreshComment,
                                                     ui::ControlEvents::ValueChanged, "refreshComment:");
  tableView_->addSubview(refreshControl_);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget_action(self, &CommentScreen::tapTableView, Traits::kTapSelector);
  tap->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
  tableView_->addGestureRecognizer(tap);
  view()->addSubview(tableView_);

  // Comes before the first load, because refreshComment resets the input field and can do that
  // once the field exists.
  creatTabBar();

  // Comments are loaded when a user record is at hand or can be fetched now. If the fetch gives
  // nothing, the list stays unloaded until the user pulls to refresh. The record's name later
  // decides which rows offer deletion.
  if (store->userMessage()) {
    refreshComment();
  } else if (auto user = Traits::UserRequest::init()->sendRequestNativeSyncResult()) {
    store->setUserMessage(*user);
    refreshComment();
  }

  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  navigationBar_ = NavigationBar::initWithWidth(commentscreen::commentScreenWidth());
  view()->addSubview(navigationBar_);
  auto back = Traits::Store::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, loadBundleImage("back"), true, self, &CommentScreen::backOriginalController, 0,
      "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setTitleView(UtilOperations::customLabel_inNavigationBar(name_, navigationBar_));

  // Guards against registering twice, and tells the destructor that there is something to remove.
  if (!observing_) {
    observeKeyboardNotices(self, &CommentScreen::keyboardWillShow, &CommentScreen::keyboardWillHide,
                           ui::UIKeyboardWillHideNotification);
    observing_ = true;
  }
}

template <class Traits>
void CommentScreen<Traits>::creatTabBar() {
  auto self = sharedAs<CommentScreen>();
  const double width = commentscreen::commentScreenWidth();
  tabBar_ = ui::View::create(
      ui::RectMake(0, view()->frame().height() - kBarHeight - commentscreen::commentTallBarInset(), width, kBarHeight));
  tabBar_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.9, 1));

  numberLabel_ = ui::Label::create(ui::RectMake(width - 12 - 54, 10, 54, 30));
  numberLabel_->setText("0/300");
  numberLabel_->setTextColor(ui::Color::grayColor());
  numberLabel_->setFont(ui::Font::systemFontOfSize(11));
  numberLabel_->setTextAlignment(ui::TextAlignment::Center);
  tabBar_->addSubview(numberLabel_);

  txtView_ = ui::TextView::create(ui::RectMake(10, 8, width - 80, kFieldHeight));
  txtView_->layer().cornerRadius = 5;
  txtView_->setFont(ui::Font::systemFontOfSize(16));
  txtView_->traits().returnKeyType = ui::ReturnKeyType::Send;
  // The Send key is disabled while the field is empty, so it cannot start an empty comment.
  txtView_->traits().enablesReturnKeyAutomatically = true;
  txtView_->setTextContainerInset({7, 5, 7, 0});
  txtView_->setDelegate(std::weak_ptr<ui::TextViewDelegate>(self));
  tabBar_->addSubview(txtView_);

  auto placeHolder = ui::Label::create(ui::RectMake(10, 2, ui::isPad() ? 291 : txtView_->frame().width() - 30, 30));
  placeHolder->setFont(ui::Font::systemFontOfSize(15));
  placeHolder->setTextColor(ui::Color::lightGrayColor());
  placeHolder->setNumberOfLines(0);
  placeHolder->setText(Traits::localized(commentscreen::kPlaceholderKey));
  txtView_->addSubview(placeHolder);
  // The text view owns the label as its subview. The member is locked before each use and may turn
  // out null.
  placeHolder_ = placeHolder;

  view()->addSubview(tabBar_);
}

template <class Traits>
void CommentScreen<Traits>::touchesBegan_withEvent(const ui::TouchSet&, const ui::Event*) {
  view()->endEditing(true);
}

template <class Traits>
void CommentScreen<Traits>::backOriginalController(const std::shared_ptr<ui::Button>&) {
  view()->endEditing(true);
  // The pop waits for a later turn of the main queue, after the keyboard has been told to close.
  // The weak reference lets a screen that has gone in the meantime skip it.
  std::weak_ptr<CommentScreen> weak = sharedAs<CommentScreen>();
  commentscreen::commentOnMain([weak] {
    auto screen = weak.lock();
    if (!screen) return;
    if (auto stack = screen->navigationController()) stack->popViewControllerAnimated(true);
  });
}

// ---------------------------------------------------------------- loading

template <class Traits>
void CommentScreen<Traits>::refreshComment(const std::shared_ptr<ns::Object>&) {
  // A refresh discards the draft and ends answering, also when it was started by pulling the list
  // or when the network turns out to be unreachable.
  resetTabView();
  if (!internetReachable()) {
    toastOffline();
    auto self = sharedAs<CommentScreen>();
    // No progress view is shown on this path, so hudWasHidden will not run and the refresh control
    // has to be stopped here.
    commentscreen::commentOnMain([self] {
      self->tableView_->reloadData();
      self->refreshControl_->endRefreshing();
    });
    return;
  }
  auto self = sharedAs<CommentScreen>();
  hud_ = kit::ProgressHUD::initWithView(view());
  hud_->setLabelText(Traits::localized("加载中..."));
  hud_->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(self));
  // The block keeps its own reference, so it shows this progress view even if another refresh has
  // replaced hud_ by then.
  auto hud = hud_;
  commentscreen::commentOnMain([self, hud] {
    self->view()->addSubview(hud);
    // getNewComment waits for the server, so it runs as the progress view's work; when that view
    // has gone, hudWasHidden finishes the refresh.
    hud->showWhileExecuting_animated([self] { self->getNewComment(); }, true);
  });
}

template <class Traits>
void CommentScreen<Traits>::getNewComment() {
  auto request = Traits::GetRequest::initWithGNS(gns_);
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  // Read by the list's row: a 200 without a body is no list, told as the
  // server's failure with the comments left as they were; the server's error
  // object under 200 is read as an answer without comments.
  const TransferAnswers::Reading reading = TransferAnswers::read(
      Traits::judgeTable().row(TransferAnswers::kCommentList), request->sendRequestAndWait(*built),
      [&request](const RequestOutcome& failed) {
        request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      });
  // The failure has already been passed to the request's own check, and commentsArr_ is left as it
  // was.
  if (!reading.answered()) return;
  auto self = sharedAs<CommentScreen>();
  const std::optional<ns::Dictionary>& answer = reading.object;
  if (answer && answer->contains("comments")) {
    std::vector<std::shared_ptr<Record>> comments;
    // Entries that are not dictionaries are skipped, so one malformed entry does not cost the rest
    // of the list.
    for (const ns::Value& entry : answer->get("comments").array())
      if (entry.isDictionary()) comments.push_back(Record::cmModelWithDict(entry.dictionary()));
    // The records are built first and swapped in on the main queue, where the table reads
    // commentsArr_. List and reload go together, so the table never counts rows of one list and
    // draws another.
    ns::DispatchQueue::main()->async([self, comments = std::move(comments)] {
      self->commentsArr_ = comments;
      self->tableView_->reloadData();
    });
    return;
  }
  const ns::Value mode = answer ? answer->get("mode") : ns::Value();
  // An answer without "comments" is judged by its mode. {"mode": 1} leaves the screen open and
  // silent; a missing, null or zero mode closes the screen and tells the user that commenting is
  // disabled.
  if (!mode.isNilOrNull() && mode.integerValue() != 0) return;
  ns::DispatchQueue::main()->async([self] {
    self->backOriginalController();
    auto alerts = Traits::Alert::sharedAlertView();
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        Traits::localized("提示"), Traits::localized(commentscreen::kDisabledText), Traits::localized("好"),
        std::nullopt, nullptr);
    // backOriginalController has already queued the pop, so queuing the alert now makes it appear
    // after the pop has begun.
    ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
  });
}

template <class Traits>
void CommentScreen<Traits>::hudWasHidden(kit::ProgressHUD& hud) {
  hud.removeFromSuperview();
  // A newer refresh may have stored its own progress view by now; that one must stay referenced.
  if (hud_.get() == &hud) hud_.reset();
  if (refreshControl_->isRefreshing()) refreshControl_->endRefreshing();
  if (!commentsArr_.empty() && emptyView_) emptyView_->removeFromSuperview();
  tableView_->reloadData();
  // Decided after the reload from the list now held. The empty picture is added again on each
  // empty refresh, which brings it in front of the table's rows.
  if (commentsArr_.empty()) {
    showEmptyView();
  } else if (sendCommentSucceed_) {
    // A comment just sent brings the list back to its top, and clearing the flag keeps later
    // refreshes from scrolling.
    tableView_->scrollRectToVisible_animated(ui::RectMake(0, 0, 1, 1), true);
    sendCommentSucceed_ = false;
  }
}

template <class Traits>
void CommentScreen<Traits>::showEmptyView() {
  const ui::Rect table = tableView_->frame();
  // Built on first need and reused. It starts below the section header, so the title stays visible
  // above it.
  if (!emptyView_) {
    emptyView_ = ui::View::create(ui::RectMake(0, commentscreen::kCommentHeaderHeight, table.width(),
                                               table.height() - commentscreen::kCommentHeaderHeight));
    emptyView_->setBackgroundColor(ui::Color::whiteColor());
    const double h = emptyView_->frame().height();
    // Sets the picture above the middle: with h = 555 the centred offset would be 200, and 0.7 of
    // it is 140.
    const double y = (h - 155) / 2 * 0.7;
    auto picture = std::make_shared<ui::ImageView>(ui::RectMake((table.width() - 155) / 2, y, 155, 155));
    picture->setImage(loadBundleImage("评论空白背景"));
    emptyView_->addSubview(picture);
    auto label = ui::Label::create(ui::RectMake(0, y + 155, table.width(), 40));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFontOfSize(18));
    label->setTextColor(ui::Color::grayColor());
    label->setNumberOfLines(0);
    label->setText(Traits::localized("还没有人评论哦~"));
    emptyView_->addSubview(label);
  }
  tableView_->addSubview(emptyView_);
}

// ---------------------------------------------------------------- sending and deleting

template <class Traits>
void CommentScreen<Traits>::sendOneComment(const std::string& text) {
  // The keyboard closes before the network test, so the offline notice is not shown over an open
  // keyboard. The draft stays in the field for another attempt.
  view()->endEditing(true);
  if (!internetReachable()) {
    toastOffline();
    return;
  }
  submitComment(text);
}

template <class Traits>
void CommentScreen<Traits>::submitComment(const std::string& text) {
  auto store = Traits::Store::sharedInstance();
  // An empty answer id makes this a plain comment; otherwise it names the person being answered.
  auto request = Traits::SendRequest::initWithGNS_AndComment_AnswerTo(gns_, text, store->answerID().value_or(""));
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  // Sent only when the server answers with the comment it made.
  const RequestAnswer::ActionAnswer judged =
      RequestAnswer::judgeAction(request->sendRequestAndWait(*built), RequestAnswer::filledObject);
  if (!judged.succeeded)
    request->checkDataException_withResponse_withError(judged.forCheck.data, judged.forCheck.response,
                                                       judged.forCheck.error);
  // Must be set before refreshComment, because hudWasHidden reads it at the end of that refresh to
  // scroll to the top.
  sendCommentSucceed_ = judged.succeeded;
  // Cleared after success and failure alike, so a stored id serves a single attempt.
  store->setAnswerID(std::string());
  if (sendCommentSucceed_) {
    refreshComment();
    resetTabView();
  }
}

template <class Traits>
void CommentScreen<Traits>::deleteOneComment(const std::string& commentId) {
  if (!internetReachable()) {
    view()->endEditing(true);
    toastOffline();
    return;
  }
  deleteCommentWithID(commentId);
}

template <class Traits>
void CommentScreen<Traits>::deleteCommentWithID(const std::string& commentId) {
  auto request = Traits::DeleteRequest::initWithGNS_AndCommentID(gns_, commentId);
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  // Sending also demands a filled object in the answer; deleting passes no such condition.
  const RequestAnswer::ActionAnswer judged = RequestAnswer::judgeAction(request->sendRequestAndWait(*built));
  deleteCommentSucceed_ = judged.succeeded;
  if (!deleteCommentSucceed_)
    request->checkDataException_withResponse_withError(judged.forCheck.data, judged.forCheck.response,
                                                       judged.forCheck.error);
  if (deleteCommentSucceed_) {
    refreshComment();
    resetTabView();
    // The flag has done its work once the refresh is started; unlike the one for sending,
    // hudWasHidden does not look at it.
    deleteCommentSucceed_ = false;
  }
}

// ---------------------------------------------------------------- answering and the bar

template <class Traits>
void CommentScreen<Traits>::answerOneCommentWithCommentor_AndID(const std::string& name, const std::string& userId) {
  auto placeHolder = placeHolder_.lock();
  const auto answer =
      commentrules::answer(placeHolder ? placeHolder->text() : std::string(), Traits::localized("回复 %@:"), name);
  // Choosing the same person again keeps what was typed. Choosing someone else changes the prompt
  // and empties the field, so a draft meant for one person is not sent to another.
  if (!answer.keepsDraft) {
    resetTabView();
    if (placeHolder) placeHolder->setText(answer.placeholder);
  }
  // Has to follow resetTabView, which ends answer mode and would wipe the id just stored. The
  // prompt above is set after the reset for the same reason.
  Traits::Store::sharedInstance()->setAnswerID(userId);
  txtView_->becomeFirstResponder();
}

template <class Traits>
void CommentScreen<Traits>::endAnswerMode() {
  Traits::Store::sharedInstance()->setAnswerID(std::string());
  if (auto placeHolder = placeHolder_.lock()) {
    placeHolder->setText(Traits::localized(commentscreen::kPlaceholderKey));
    // The prompt becomes visible again, so callers come here with an empty field; otherwise it
    // would be drawn over the draft.
    placeHolder->setAlpha(1);
  }
}

template <class Traits>
void CommentScreen<Traits>::barFollowsField(double d) {
  ui::Rect bar = tabBar_->frame();
  // Moving up by as much as it grows keeps the bottom edge in place. With d = 21 a bar at y 700
  // and 50 high becomes y 679 and 71 high, still ending at 750. A negative d shrinks it the same
  // way.
  bar.origin.y -= d;
  bar.size.height += d;
  tabBar_->setFrame(bar);
  ui::Rect counter = numberLabel_->frame();
  counter.origin.y = (bar.height() - counter.height()) / 2;
  numberLabel_->setFrame(counter);
}

template <class Traits>
void CommentScreen<Traits>::resetTabView() {
  // Nothing to reset before creatTabBar has made the field.
  if (!txtView_) return;
  txtView_->setScrollEnabled(false);
  txtView_->setTextContainerInset({7, 5, 7, 0});
  ui::Rect field = txtView_->frame();
  // Taken from the old height before it is overwritten. A field that had grown gives a negative d,
  // which lowers the bar by the same amount.
  const double d = kFieldHeight - field.height();
  field.size.height = kFieldHeight;
  txtView_->setFrame(field);
  txtView_->setText("");
  barFollowsField(d);
  // UIKit does not report a text set from code to textViewDidChange, so the counter is brought
  // back to "0/300" here.
  setNumberLabelText("");
  // Closing the keyboard leads to keyboardWillHide, which on a pad resets an empty field again.
  // The size is already at rest by then, so that second pass moves nothing.
  view()->endEditing(true);
  endAnswerMode();
}

template <class Traits>
void CommentScreen<Traits>::setNumberLabelText(const std::string& text) {
  const auto counter = commentrules::counter(text);
  numberLabel_->setText(counter.text);
  numberLabel_->setTextColor(counter.overLimit ? ui::Color::redColor() : ui::Color::grayColor());
}

template <class Traits>
void CommentScreen<Traits>::textViewDidChange(ui::TextView& textView) {
  const std::string& text = textView.text();
  if (auto placeHolder = placeHolder_.lock()) placeHolder->setAlpha(text.empty() ? 1 : 0);
  setNumberLabelText(text);
  // The vertical insets are removed before measuring so that they do not count towards the fitting
  // height. They return below when the text fits the resting height.
  textView.setTextContainerInset({0, 5, 0, 0});
  const ui::Rect field = textView.frame();
  const ui::Size fitting = textView.sizeThatFits({field.width(), ui::kTextUnlimited});
  const auto rule = commentrules::fieldHeight(fitting.height);
  textView.setScrollEnabled(rule.scrolls);
  if (rule.wideInsets) textView.setTextContainerInset({7, 5, 7, 0});
  // In the middle range the frame and the bar stay as they are, and the text scrolls inside them.
  if (!rule.height) return;
  ui::Rect resized = field;
  // The width can grow but not shrink, so a short line does not narrow the field.
  resized.size.width = std::max(field.width(), fitting.width);
  resized.size.height = *rule.height;
  textView.setFrame(resized);
  // field still holds the frame from before the change: growing from 34 to 53 raises the bar by
  // 19.
  barFollowsField(*rule.height - field.height());
}

template <class Traits>
bool CommentScreen<Traits>::textView_shouldChangeTextInRange_replacementText(ui::TextView& textView, ui::Range range,
                                                                             const std::string& text) {
  const auto edit = commentrules::edit(textView.text(), range.length, text);
  switch (edit.kind) {
    // The field is cut and the edit itself is refused, so the pasted or typed text is lost. The
    // counter is set here because the text was changed from code.
    case commentrules::Edit::CutAndRefuse:
      textView.setText(edit.cutText);
      setNumberLabelText(edit.cutText);
      return false;
    // A draft of 305 units stays in the field, and the notice names the 5 that are too many.
    case commentrules::Edit::RefuseTooLong: {
      auto notice = std::make_shared<typename Traits::Notice>();
      notice->creatMyHUDShowTitleAtlastWindow_status_images(
          "", fillTextPlaceholders(Traits::localized("评论字数已超出%lu个字"), {std::to_string(edit.excess)}), "哭脸");
      notice->dismissAfterDelay(Traits::kLongCommentNoticeSeconds);
      return false;
    }
    case commentrules::Edit::Send:
      sendOneComment(textView.text());
      // Refusing the edit keeps the newline of the Send key out of the comment.
      return false;
    case commentrules::Edit::Accept:
      break;
  }
  return true;
}

// ---------------------------------------------------------------- keyboard and taps

template <class Traits>
void CommentScreen<Traits>::keyboardWillShow(const ns::Notification& note) {
  // Closes a row that was swiped open, so its buttons do not stay beside the keyboard.
  tableView_->setEditing_animated(false, true);
  const auto frame = ui::rectFromString(note.userInfo.get(ui::UIKeyboardFrameEndUserInfoKey).stringValue());
  // Without a readable keyboard frame the bar stays where it is.
  if (!frame) return;
  ui::Rect bar = tabBar_->frame();
  // Sets the bar's bottom edge on the keyboard's top edge: a keyboard at y 476 puts a bar of 50 at
  // 426. A bar that has grown starts higher, as its present height is used.
  bar.origin.y = frame->origin.y - bar.height();
  const double duration = note.userInfo.get(ui::UIKeyboardAnimationDurationUserInfoKey).doubleValue();
  auto tabBar = tabBar_;
  ui::View::animateWithDuration_animations(duration, [tabBar, bar] { tabBar->setFrame(bar); });
}

template <class Traits>
void CommentScreen<Traits>::keyboardWillHide(const ns::Notification&) {
  ui::Rect bar = tabBar_->frame();
  bar.origin.y = barRestingY();
  tabBar_->setFrame(bar);
  // On a pad, closing the keyboard over an empty field also ends answering, so the next comment is
  // a plain one.
  if (ui::isPad() && txtView_->text().empty()) resetTabView();
}

template <class Traits>
bool CommentScreen<Traits>::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  // Walks up from the touched view. A touch inside a row's content is refused here, which leaves
  // it to the table for selecting the row; touches elsewhere on the table reach tapTableView.
  for (auto v = touch.view(); v; v = v->superview())
    if (std::dynamic_pointer_cast<ui::TableViewCellContentView>(v)) return false;
  return true;
}

template <class Traits>
void CommentScreen<Traits>::tapTableView(const std::shared_ptr<ui::GestureRecognizer>&) {
  // A draft survives the tap along with the person it answers; with an empty field the tap also
  // brings back the plain prompt.
  if (!txtView_->text().empty())
    view()->endEditing(true);
  else
    resetTabView();
}

// ---------------------------------------------------------------- list

template <class Traits>
std::int64_t CommentScreen<Traits>::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(commentsArr_.size());
}

template <class Traits>
std::shared_ptr<ui::TableViewCell> CommentScreen<Traits>::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  // A new cell is made for each request instead of reusing one, so nothing from another row can
  // show. It fills itself from the model when it is laid out.
  auto cell = Traits::Cell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "cell");
  cell->model = commentsArr_.at(static_cast<std::size_t>(indexPath.row()));
  return cell;
}

template <class Traits>
double CommentScreen<Traits>::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // Asking for the height also makes the record measure and store its text sizes, which the cell
  // then lays out with. Changing one side alone would make rows overlap or leave gaps.
  return commentsArr_.at(static_cast<std::size_t>(indexPath.row()))->getCellHeight();
}

template <class Traits>
double CommentScreen<Traits>::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t) {
  return commentscreen::kCommentHeaderHeight;
}

template <class Traits>
std::shared_ptr<ui::View> CommentScreen<Traits>::tableView_viewForHeaderInSection(ui::TableView& tableView,
                                                                                  std::int64_t) {
  auto header = ui::View::create(ui::RectMake(0, 0, tableView.frame().width(), commentscreen::kCommentHeaderHeight));
  header->setBackgroundColor(commentscreen::rgb(240, 240, 240));
  auto label =
      ui::Label::create(ui::RectMake(15, 0, tableView.frame().width() - 20, commentscreen::kCommentHeaderHeight));
  label->setFont(ui::Font::boldSystemFontOfSize(16));
  // The count is read when the header is made, so a changed list shows its number after the table
  // reloads.
  label->setText(commentsArr_.empty()
                     ? Traits::localized("评论")
                     : fillTextPlaceholders(Traits::localized("评论(%lu)"), {std::to_string(commentsArr_.size())}));
  header->addSubview(label);
  return header;
}

template <class Traits>
void CommentScreen<Traits>::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                              const ui::IndexPath& indexPath) {
  // While the user is typing, a tap on a row just closes the keyboard, and with an empty field it
  // also ends answering. Without the keyboard the tap starts an answer to that row's author.
  if (txtView_->isFirstResponder()) {
    view()->endEditing(true);
    if (txtView_->text().empty()) endAnswerMode();
  } else {
    const auto& record = commentsArr_.at(static_cast<std::size_t>(indexPath.row()));
    answerOneCommentWithCommentor_AndID(record->commentator.value_or(""), decimalText(record->commentatorId));
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

template <class Traits>
bool CommentScreen<Traits>::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return true;
}

template <class Traits>
std::vector<ui::TableViewRowActionPtr> CommentScreen<Traits>::tableView_editActionsForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  view()->endEditing(true);
  std::weak_ptr<CommentScreen> weak = sharedAs<CommentScreen>();
  // The handlers keep the record itself and not its row number, so they act on the comment that
  // was swiped even if a refresh has replaced the list since.
  const auto record = commentsArr_.at(static_cast<std::size_t>(indexPath.row()));
  std::vector<ui::TableViewRowActionPtr> actions;
  const auto user = Traits::Store::sharedInstance()->userMessage();
  const ns::Value userName = user ? user->get("name") : ns::Value();
  // Deletion is offered when the signed-in user's name equals the comment's author name. A missing
  // name on either side leaves just the reply button.
  if (userName.isString() && record->commentator && userName.stringValue() == *record->commentator) {
    auto remove = ui::TableViewRowAction::rowActionWithStyle_title_handler(
        ui::TableViewRowActionStyle::Default, Traits::localized("删除"),
        [weak, record](const ui::TableViewRowActionPtr&, const ui::IndexPath& path) {
          // The screen owns the table that shows these actions, so a strong reference here could
          // keep both alive.
          auto screen = weak.lock();
          if (!screen) return;
          // Reloading the row closes its swiped-open buttons before the deletion starts.
          screen->tableView_->reloadRowsAtIndexPaths_withRowAnimation({path}, ui::TableViewRowAnimation::None);
          screen->deleteOneComment(decimalText(record->commentId));
        });
    remove->setBackgroundColor(ui::Color::redColor());
    actions.push_back(remove);
  }
  auto reply = ui::TableViewRowAction::rowActionWithStyle_title_handler(
      ui::TableViewRowActionStyle::Default, Traits::localized("回复"),
      [weak, record](const ui::TableViewRowActionPtr&, const ui::IndexPath& path) {
        auto screen = weak.lock();
        if (!screen) return;
        // Closes the buttons first, before the answer brings up the keyboard.
        screen->tableView_->reloadRowsAtIndexPaths_withRowAnimation({path}, ui::TableViewRowAnimation::None);
        screen->answerOneCommentWithCommentor_AndID(record->commentator.value_or(""),
                                                    decimalText(record->commentatorId));
      });
  reply->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.75, 1));
  actions.push_back(reply);
  return actions;
}

template <class Traits>
bool CommentScreen<Traits>::tableView_shouldShowMenuForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return true;
}

template <class Traits>
bool CommentScreen<Traits>::tableView_canPerformAction_forRowAtIndexPath_withSender(ui::TableView&,
                                                                                    const std::string& action,
                                                                                    const ui::IndexPath&, const void*) {
  // Limits the long-press menu to copying, the one action handled below.
  return action == "copy:";
}

template <class Traits>
void CommentScreen<Traits>::tableView_performAction_forRowAtIndexPath_withSender(ui::TableView&,
                                                                                 const std::string& action,
                                                                                 const ui::IndexPath& indexPath,
                                                                                 const void*) {
  // The list may have been replaced by a shorter one while the menu was open, so the row is
  // checked before it is used as an index.
  if (action != "copy:" || indexPath.row() < 0 || static_cast<std::size_t>(indexPath.row()) >= commentsArr_.size())
    return;
  // Copies the comment's text without its author or time; a comment without text puts an empty
  // string on the pasteboard.
  ui::Pasteboard::generalPasteboard().setString(
      commentsArr_[static_cast<std::size_t>(indexPath.row())]->comment.value_or(""));
}

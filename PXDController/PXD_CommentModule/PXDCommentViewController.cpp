#include "PXDController/PXD_CommentModule/PXDCommentViewController.h"

#include "PXDController/PXD_CommentModule/PXDCommentTableViewCell.h"
#include "PXDController/PXDScreenHelpers.h"
#include "common/KeyboardNotices.h"
#include "common/MyDefineView.h"
#include "common/PXDNavigationBar.h"
#include "common/PXDSingleAlertView.h"
#include "common/PXDUtil.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/metadata/CommentRules.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/requests/metadata/PXDDeleteCommentRequest.h"
#include "newgen/requests/metadata/PXDGetCommentRequest.h"
#include "newgen/requests/metadata/PXDSendCommentRequest.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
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

using pxdscreen::localized;

namespace {

constexpr double kCommentPadWidth = 321;
constexpr double kCommentHeaderHeight = 30;
constexpr const char* kDisabledText = "加载失败，评论功能没有正常启用，请联系管理员";
constexpr const char* kPlaceholderKey = "可输入300字评论...";

void commentOnMain(std::function<void()> block) { ns::DispatchQueue::main()->async(std::move(block)); }
double commentStatusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }
double commentScreenWidth() { return ui::isPad() ? kCommentPadWidth : ui::Screen::mainScreen().bounds().width(); }
double commentTallBarInset() { return commentStatusBarHeight() > 20 ? 34 : 0; }

std::optional<ns::Dictionary> commentJsonObject(const std::optional<ns::Data>& data) {
  if (!data || data->empty()) return std::nullopt;
  auto value = ns::JSONSerialization::JSONObjectWithData_options_error(std::span<const std::uint8_t>(*data));
  if (!value || !value->isDictionary()) return std::nullopt;
  return value->dictionary();
}

}  // namespace

std::shared_ptr<PXDCommentViewController> PXDCommentViewController::initWithDocName_gns(std::string name,
                                                                                        std::string gns) {
  auto screen = std::make_shared<PXDCommentViewController>();
  screen->name_ = std::move(name);
  screen->gns_ = std::move(gns);
  return screen;
}

PXDCommentViewController::~PXDCommentViewController() {
  if (observing_) ns::NotificationCenter::defaultCenter()->removeObserver(this);
}

bool PXDCommentViewController::internetReachable() const {
  return kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() !=
         kit::kNetworkNotReachable;
}

void PXDCommentViewController::toastOffline() const {
  PXDData::sharedInstance()->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
}

double PXDCommentViewController::barRestingY() const {
  auto self = const_cast<PXDCommentViewController*>(this);
  return self->view()->frame().height() - tabBar_->frame().height() - commentTallBarInset();
}

// ---------------------------------------------------------------- building

void PXDCommentViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<PXDCommentViewController>();
  auto store = PXDData::sharedInstance();
  view()->setBackgroundColor(ui::Color::whiteColor());
  store->setAnswerID(std::string());

  const double top = commentStatusBarHeight() + PXDNavigationBar::kContentHeight;
  const double height = ui::Screen::mainScreen().bounds().height() - commentStatusBarHeight() - 44 - 60 - commentTallBarInset();
  tableView_ = ui::TableView::create(ui::RectMake(0, top, commentScreenWidth(), height), ui::TableViewStyle::Plain);
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  tableView_->setTableFooterView(ui::View::create());
  refreshControl_ = ui::RefreshControl::create();
  refreshControl_->addTarget_action_forControlEvents(self, &PXDCommentViewController::refreshComment,
                                                     ui::ControlEvents::ValueChanged, "refreshComment:");
  tableView_->addSubview(refreshControl_);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget_action(self, &PXDCommentViewController::tapTableView, "tapTableView:");
  tap->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
  tableView_->addGestureRecognizer(tap);
  view()->addSubview(tableView_);

  creatTabBar();

  if (store->userMessage()) {
    refreshComment();
  } else if (auto user = PXDGetUserAccountMessageRequest::init()->sendRequestNativeSyncResult()) {
    store->setUserMessage(*user);
    refreshComment();
  }

  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  navigationBar_ = PXDNavigationBar::initWithWidth(commentScreenWidth());
  view()->addSubview(navigationBar_);
  auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, loadBundleImage("back"), true, self, &PXDCommentViewController::backOriginalController, 0,
      "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(name_, navigationBar_));

  if (!observing_) {
    observeKeyboardNotices(self, &PXDCommentViewController::keyboardWillShow,
                           &PXDCommentViewController::keyboardWillHide, ui::UIKeyboardWillHideNotification);
    observing_ = true;
  }
}

void PXDCommentViewController::creatTabBar() {
  auto self = sharedAs<PXDCommentViewController>();
  const double width = commentScreenWidth();
  tabBar_ = ui::View::create(ui::RectMake(0, view()->frame().height() - kBarHeight - commentTallBarInset(), width, kBarHeight));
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
  txtView_->traits().enablesReturnKeyAutomatically = true;
  txtView_->setTextContainerInset({7, 5, 7, 0});
  txtView_->setDelegate(std::weak_ptr<ui::TextViewDelegate>(self));
  tabBar_->addSubview(txtView_);

  auto placeHolder = ui::Label::create(
      ui::RectMake(10, 2, ui::isPad() ? 291 : txtView_->frame().width() - 30, 30));
  placeHolder->setFont(ui::Font::systemFontOfSize(15));
  placeHolder->setTextColor(ui::Color::lightGrayColor());
  placeHolder->setNumberOfLines(0);
  placeHolder->setText(localized(kPlaceholderKey));
  txtView_->addSubview(placeHolder);
  placeHolder_ = placeHolder;

  view()->addSubview(tabBar_);
}

void PXDCommentViewController::touchesBegan_withEvent(const ui::TouchSet&, const ui::Event*) { view()->endEditing(true); }

void PXDCommentViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  view()->endEditing(true);
  std::weak_ptr<PXDCommentViewController> weak = sharedAs<PXDCommentViewController>();
  commentOnMain([weak] {
    auto screen = weak.lock();
    if (!screen) return;
    if (auto stack = screen->navigationController()) stack->popViewControllerAnimated(true);
  });
}

// ---------------------------------------------------------------- loading

void PXDCommentViewController::refreshComment(const std::shared_ptr<ns::Object>&) {
  resetTabView();
  if (!internetReachable()) {
    toastOffline();
    auto self = sharedAs<PXDCommentViewController>();
    commentOnMain([self] {
      self->tableView_->reloadData();
      self->refreshControl_->endRefreshing();
    });
    return;
  }
  auto self = sharedAs<PXDCommentViewController>();
  hud_ = kit::ProgressHUD::initWithView(view());
  hud_->setLabelText(localized("加载中..."));
  hud_->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(self));
  auto hud = hud_;
  commentOnMain([self, hud] {
    self->view()->addSubview(hud);
    hud->showWhileExecuting_animated([self] { self->getNewComment(); }, true);
  });
}

void PXDCommentViewController::getNewComment() {
  auto request = PXDGetCommentRequest::initWithGNS(gns_);
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  const PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
  if (!outcome.isSuccess()) {
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return;
  }
  if (!outcome.data || outcome.data->empty()) return;
  auto self = sharedAs<PXDCommentViewController>();
  const auto answer = commentJsonObject(outcome.data);
  if (answer && answer->contains("comments")) {
    std::vector<std::shared_ptr<PXDCommentModel>> comments;
    for (const ns::Value& entry : answer->get("comments").array())
      if (entry.isDictionary()) comments.push_back(PXDCommentModel::cmModelWithDict(entry.dictionary()));
    ns::DispatchQueue::main()->async([self, comments = std::move(comments)] {
      self->commentsArr_ = comments;
      self->tableView_->reloadData();
    });
    return;
  }
  const ns::Value mode = answer ? answer->get("mode") : ns::Value();
  if (!mode.isNilOrNull() && mode.integerValue() != 0) return;
  ns::DispatchQueue::main()->async([self] {
    self->backOriginalController();
    auto alerts = PXDSingleAlertView::sharedAlertView();
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(localized("提示"), localized(kDisabledText),
                                                                              localized("好"), std::nullopt, nullptr);
    ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
  });
}

void PXDCommentViewController::hudWasHidden(kit::ProgressHUD& hud) {
  hud.removeFromSuperview();
  if (hud_.get() == &hud) hud_.reset();
  if (refreshControl_->isRefreshing()) refreshControl_->endRefreshing();
  if (!commentsArr_.empty() && emptyView_) emptyView_->removeFromSuperview();
  tableView_->reloadData();
  if (commentsArr_.empty()) {
    showEmptyView();
  } else if (sendCommentSucceed_) {
    tableView_->scrollRectToVisible_animated(ui::RectMake(0, 0, 1, 1), true);
    sendCommentSucceed_ = false;
  }
}

void PXDCommentViewController::showEmptyView() {
  const ui::Rect table = tableView_->frame();
  if (!emptyView_) {
    emptyView_ = ui::View::create(ui::RectMake(0, kCommentHeaderHeight, table.width(), table.height() - kCommentHeaderHeight));
    emptyView_->setBackgroundColor(ui::Color::whiteColor());
    const double h = emptyView_->frame().height();
    const double y = (h - 155) / 2 * 0.7;
    auto picture = std::make_shared<ui::ImageView>(ui::RectMake((table.width() - 155) / 2, y, 155, 155));
    picture->setImage(loadBundleImage("评论空白背景"));
    emptyView_->addSubview(picture);
    auto label = ui::Label::create(ui::RectMake(0, y + 155, table.width(), 40));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFontOfSize(18));
    label->setTextColor(ui::Color::grayColor());
    label->setNumberOfLines(0);
    label->setText(localized("还没有人评论哦~"));
    emptyView_->addSubview(label);
  }
  tableView_->addSubview(emptyView_);
}

// ---------------------------------------------------------------- sending and deleting

void PXDCommentViewController::sendOneComment(const std::string& text) {
  view()->endEditing(true);
  if (!internetReachable()) {
    toastOffline();
    return;
  }
  submitComment(text);
}

void PXDCommentViewController::submitComment(const std::string& text) {
  auto store = PXDData::sharedInstance();
  auto request = PXDSendCommentRequest::initWithGNS_AndComment_AnswerTo(gns_, text, store->answerID().value_or(""));
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  const PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
  if (!outcome.isSuccess())
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  sendCommentSucceed_ = outcome.isSuccess();
  store->setAnswerID(std::string());
  if (sendCommentSucceed_) {
    refreshComment();
    resetTabView();
  }
}

void PXDCommentViewController::deleteOneComment(const std::string& commentId) {
  if (!internetReachable()) {
    view()->endEditing(true);
    toastOffline();
    return;
  }
  deleteCommentWithID(commentId);
}

void PXDCommentViewController::deleteCommentWithID(const std::string& commentId) {
  auto request = PXDDeleteCommentRequest::initWithGNS_AndCommentID(gns_, commentId);
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  const PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
  deleteCommentSucceed_ = outcome.isSuccess();
  if (!deleteCommentSucceed_)
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  if (deleteCommentSucceed_) {
    refreshComment();
    resetTabView();
    deleteCommentSucceed_ = false;
  }
}

// ---------------------------------------------------------------- answering and the bar

void PXDCommentViewController::answerOneCommentWithCommentor_AndID(const std::string& name,
                                                                   const std::string& userId) {
  auto placeHolder = placeHolder_.lock();
  const auto answer = commentrules::answer(placeHolder ? placeHolder->text() : std::string(), localized("回复 %@:"), name);
  if (!answer.keepsDraft) {
    resetTabView();
    if (placeHolder) placeHolder->setText(answer.placeholder);
  }
  PXDData::sharedInstance()->setAnswerID(userId);
  txtView_->becomeFirstResponder();
}

void PXDCommentViewController::endAnswerMode() {
  PXDData::sharedInstance()->setAnswerID(std::string());
  if (auto placeHolder = placeHolder_.lock()) {
    placeHolder->setText(localized(kPlaceholderKey));
    placeHolder->setAlpha(1);
  }
}

void PXDCommentViewController::barFollowsField(double d) {
  ui::Rect bar = tabBar_->frame();
  bar.origin.y -= d;
  bar.size.height += d;
  tabBar_->setFrame(bar);
  ui::Rect counter = numberLabel_->frame();
  counter.origin.y = (bar.height() - counter.height()) / 2;
  numberLabel_->setFrame(counter);
}

void PXDCommentViewController::resetTabView() {
  if (!txtView_) return;
  txtView_->setScrollEnabled(false);
  txtView_->setTextContainerInset({7, 5, 7, 0});
  ui::Rect field = txtView_->frame();
  const double d = kFieldHeight - field.height();
  field.size.height = kFieldHeight;
  txtView_->setFrame(field);
  txtView_->setText("");
  barFollowsField(d);
  setNumberLabelText("");
  view()->endEditing(true);
  endAnswerMode();
}

void PXDCommentViewController::setNumberLabelText(const std::string& text) {
  const auto counter = commentrules::counter(text);
  numberLabel_->setText(counter.text);
  numberLabel_->setTextColor(counter.overLimit ? ui::Color::redColor() : ui::Color::grayColor());
}

void PXDCommentViewController::textViewDidChange(ui::TextView& textView) {
  const std::string& text = textView.text();
  if (auto placeHolder = placeHolder_.lock()) placeHolder->setAlpha(text.empty() ? 1 : 0);
  setNumberLabelText(text);
  textView.setTextContainerInset({0, 5, 0, 0});
  const ui::Rect field = textView.frame();
  const ui::Size fitting = textView.sizeThatFits({field.width(), ui::kTextUnlimited});
  const auto rule = commentrules::fieldHeight(fitting.height);
  textView.setScrollEnabled(rule.scrolls);
  if (rule.wideInsets) textView.setTextContainerInset({7, 5, 7, 0});
  if (!rule.height) return;
  ui::Rect resized = field;
  resized.size.width = std::max(field.width(), fitting.width);
  resized.size.height = *rule.height;
  textView.setFrame(resized);
  barFollowsField(*rule.height - field.height());
}

bool PXDCommentViewController::textView_shouldChangeTextInRange_replacementText(ui::TextView& textView, ui::Range range,
                                                                                const std::string& text) {
  const auto edit = commentrules::edit(textView.text(), range.length, text);
  switch (edit.kind) {
    case commentrules::Edit::CutAndRefuse:
      textView.setText(edit.cutText);
      setNumberLabelText(edit.cutText);
      return false;
    case commentrules::Edit::RefuseTooLong: {
      auto notice = std::make_shared<PXDMyDefineView>();
      notice->creatMyHUDShowTitleAtlastWindow_status_images(
          "", fillTextPlaceholders(localized("评论字数已超出%lu个字"), {std::to_string(edit.excess)}), "哭脸");
      notice->dismissAfterDelay(3);
      return false;
    }
    case commentrules::Edit::Send:
      sendOneComment(textView.text());
      return false;
    case commentrules::Edit::Accept:
      break;
  }
  return true;
}

// ---------------------------------------------------------------- keyboard and taps

void PXDCommentViewController::keyboardWillShow(const ns::Notification& note) {
  tableView_->setEditing_animated(false, true);
  const auto frame = ui::rectFromString(note.userInfo.get(ui::UIKeyboardFrameEndUserInfoKey).stringValue());
  if (!frame) return;
  ui::Rect bar = tabBar_->frame();
  bar.origin.y = frame->origin.y - bar.height();
  const double duration = note.userInfo.get(ui::UIKeyboardAnimationDurationUserInfoKey).doubleValue();
  auto tabBar = tabBar_;
  ui::View::animateWithDuration_animations(duration, [tabBar, bar] { tabBar->setFrame(bar); });
}

void PXDCommentViewController::keyboardWillHide(const ns::Notification&) {
  ui::Rect bar = tabBar_->frame();
  bar.origin.y = barRestingY();
  tabBar_->setFrame(bar);
  if (ui::isPad() && txtView_->text().empty()) resetTabView();
}

bool PXDCommentViewController::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  for (auto v = touch.view(); v; v = v->superview())
    if (std::dynamic_pointer_cast<ui::TableViewCellContentView>(v)) return false;
  return true;
}

void PXDCommentViewController::tapTableView(const std::shared_ptr<ui::GestureRecognizer>&) {
  if (!txtView_->text().empty())
    view()->endEditing(true);
  else
    resetTabView();
}

// ---------------------------------------------------------------- list

std::int64_t PXDCommentViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(commentsArr_.size());
}

std::shared_ptr<ui::TableViewCell> PXDCommentViewController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = PXDCommentTableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "cell");
  cell->model = commentsArr_.at(static_cast<std::size_t>(indexPath.row()));
  return cell;
}

double PXDCommentViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  return commentsArr_.at(static_cast<std::size_t>(indexPath.row()))->getCellHeight();
}

double PXDCommentViewController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t) { return kCommentHeaderHeight; }

std::shared_ptr<ui::View> PXDCommentViewController::tableView_viewForHeaderInSection(ui::TableView& tableView,
                                                                                    std::int64_t) {
  auto header = ui::View::create(ui::RectMake(0, 0, tableView.frame().width(), kCommentHeaderHeight));
  header->setBackgroundColor(pxdscreen::rgb(240, 240, 240));
  auto label = ui::Label::create(ui::RectMake(15, 0, tableView.frame().width() - 20, kCommentHeaderHeight));
  label->setFont(ui::Font::boldSystemFontOfSize(16));
  label->setText(commentsArr_.empty()
                     ? localized("评论")
                     : fillTextPlaceholders(localized("评论(%lu)"), {std::to_string(commentsArr_.size())}));
  header->addSubview(label);
  return header;
}

void PXDCommentViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
  if (txtView_->isFirstResponder()) {
    view()->endEditing(true);
    if (txtView_->text().empty()) endAnswerMode();
  } else {
    const auto& record = commentsArr_.at(static_cast<std::size_t>(indexPath.row()));
    answerOneCommentWithCommentor_AndID(record->commentator.value_or(""), decimalText(record->commentatorId));
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

bool PXDCommentViewController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

std::vector<ui::TableViewRowActionPtr> PXDCommentViewController::tableView_editActionsForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  view()->endEditing(true);
  std::weak_ptr<PXDCommentViewController> weak = sharedAs<PXDCommentViewController>();
  const auto record = commentsArr_.at(static_cast<std::size_t>(indexPath.row()));
  std::vector<ui::TableViewRowActionPtr> actions;
  const auto user = PXDData::sharedInstance()->userMessage();
  const ns::Value userName = user ? user->get("name") : ns::Value();
  if (userName.isString() && record->commentator && userName.stringValue() == *record->commentator) {
    auto remove = ui::TableViewRowAction::rowActionWithStyle_title_handler(
        ui::TableViewRowActionStyle::Default, localized("删除"),
        [weak, record](const ui::TableViewRowActionPtr&, const ui::IndexPath& path) {
          auto screen = weak.lock();
          if (!screen) return;
          screen->tableView_->reloadRowsAtIndexPaths_withRowAnimation({path}, ui::TableViewRowAnimation::None);
          screen->deleteOneComment(decimalText(record->commentId));
        });
    remove->setBackgroundColor(ui::Color::redColor());
    actions.push_back(remove);
  }
  auto reply = ui::TableViewRowAction::rowActionWithStyle_title_handler(
      ui::TableViewRowActionStyle::Normal, localized("回复"),
      [weak, record](const ui::TableViewRowActionPtr&, const ui::IndexPath& path) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->tableView_->reloadRowsAtIndexPaths_withRowAnimation({path}, ui::TableViewRowAnimation::None);
        screen->answerOneCommentWithCommentor_AndID(record->commentator.value_or(""),
                                                    decimalText(record->commentatorId));
      });
  reply->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.75, 1));
  actions.push_back(reply);
  return actions;
}

bool PXDCommentViewController::tableView_shouldShowMenuForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return true;
}

bool PXDCommentViewController::tableView_canPerformAction_forRowAtIndexPath_withSender(ui::TableView&,
                                                                                       const std::string& action,
                                                                                       const ui::IndexPath&,
                                                                                       const void*) {
  return action == "copy:";
}

void PXDCommentViewController::tableView_performAction_forRowAtIndexPath_withSender(ui::TableView&,
                                                                                    const std::string& action,
                                                                                    const ui::IndexPath& indexPath,
                                                                                    const void*) {
  if (action != "copy:" || indexPath.row() < 0 || static_cast<std::size_t>(indexPath.row()) >= commentsArr_.size()) return;
  ui::Pasteboard::generalPasteboard().setString(commentsArr_[static_cast<std::size_t>(indexPath.row())]->comment.value_or(""));
}

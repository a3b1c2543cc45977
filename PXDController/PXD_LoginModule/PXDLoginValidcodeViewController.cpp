/*
 * Shows the screen where the user types a sign-in code, counts down to the next permitted resend,
 * and sends the code for checking. viewDidLoad builds the views, places them and starts the
 * countdown, in that order, because each step uses what the one before created. CountdownSource
 * ticks on a global queue, so its handler passes every change to the button on to the main queue.
 * pressVerify sends the code with the account and password kept in PXDData, and an accepted answer
 * goes to the delegate. The verify button's state follows from two things, the field's text and
 * verifying_.
 */
#include "PXDController/PXD_LoginModule/PXDLoginValidcodeViewController.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <typeinfo>

#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "PXDController/PXDScreenHelpers.h"

namespace {

using pxdscreen::rgb;

double bottom(const ui::Rect& r) { return r.origin.y + r.size.height; }
double right(const ui::Rect& r) { return r.origin.x + r.size.width; }

}  // namespace

// A repeating timer on a global queue: fires at once, then every interval
// from the start, until cancelled. While it runs it holds its handler (and
// with it the screen).
class PXDLoginValidcodeViewController::CountdownSource
    : public std::enable_shared_from_this<PXDLoginValidcodeViewController::CountdownSource> {
 public:
  using Handler = std::function<void(CountdownSource&)>;

  // The handler receives the source as its argument because the first tick may run on the queue
  // before the caller has stored the returned pointer. The queued block holds the source, so it
  // lives until that tick has run.
  static std::shared_ptr<CountdownSource> start(double interval, Handler handler) {
    auto source = std::shared_ptr<CountdownSource>(new CountdownSource(interval, std::move(handler)));
    source->queue_->async([source] { source->fire(0); });
    return source;
  }

  void cancel() {
    // Declared before the lock's scope, so it is destroyed after the mutex is released. Dropping
    // the handler may free the screen, whose destructor calls cancel() on this same source; with
    // the mutex still held, that second lock would deadlock.
    Handler released;
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
      released.swap(handler_);
    }
    // The handler (and the screen it holds) goes outside the lock.
  }
  bool isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
  }

 private:
  CountdownSource(double interval, Handler handler)
      : queue_(ns::DispatchQueue::global(ns::QueuePriority::Default)),
        interval_(interval),
        start_(ns::Clock::now()),
        handler_(std::move(handler)) {}

  // Runs tick n, counted from 0. The handler is copied under the lock, so a cancel() from another
  // thread cannot empty it during the call, and it runs unlocked because it may itself call
  // cancel(), which takes the same mutex.
  void fire(std::uint64_t n) {
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return;
      handler = handler_;
    }
    handler(*this);
    // A handler that cancelled its own source gets no further tick.
    if (isCancelled()) return;
    // Deadlines are counted from the start, so the ticks do not drift.
    const double next = start_ + interval_ * static_cast<double>(n + 1);
    // With a start of 100 and an interval of 1, tick 2 aims for 103: at 102.3 it waits 0.7, and at
    // 103.4 the wait is cut to 0 and the late tick runs at once.
    const double delay = next - ns::Clock::now();
    auto self = shared_from_this();
    // The next tick is queued only after the handler has returned, so ticks of one source do not
    // overlap. A tick still waiting when cancel() comes runs later and returns at the check on
    // top.
    queue_->after(delay > 0 ? delay : 0, [self, n] { self->fire(n + 1); });
  }

  std::shared_ptr<ns::DispatchQueue> queue_;
  const double interval_;
  const double start_;
  // Guards cancelled_ and handler_; the other members are set in the constructor and not changed
  // afterwards.
  mutable std::mutex mutex_;
  bool cancelled_ = false;
  Handler handler_;
};

// The screen has to be owned by a shared_ptr, since viewDidLoad and other methods call
// shared_from_this().
std::shared_ptr<PXDLoginValidcodeViewController> PXDLoginValidcodeViewController::initWithSms_orEmail(bool isSms,
                                                                                                    bool isEmail) {
  return std::make_shared<PXDLoginValidcodeViewController>(isSms, isEmail);
}

PXDLoginValidcodeViewController::PXDLoginValidcodeViewController(bool isSms, bool isEmail)
    : isSms_(isSms), isEmail_(isEmail) {}

PXDLoginValidcodeViewController::~PXDLoginValidcodeViewController() {
  if (timer_) timer_->cancel();
}

std::string PXDLoginValidcodeViewController::text(const char* key) const {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

// False before the first countDown(), and again once a countdown has run out or been cancelled.
bool PXDLoginValidcodeViewController::isCountingDown() const { return timer_ && !timer_->isCancelled(); }

ui::ImagePtr PXDLoginValidcodeViewController::GetImageWithColor_andHeight(ui::Color color, double height) {
  return PXUtility::GetImageWithColor_andHeight(color, height);
}

void PXDLoginValidcodeViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(243, 249, 255));
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden_animated(true, false);
  // Must be set before creatUI(), which puts it at the front of the destination label.
  mode_ = text(isSms_ ? "短信" : "邮箱");

  auto store = PXDData::sharedInstance();
  store->setIsLoginPage(false);
  auto self = std::static_pointer_cast<PXDLoginValidcodeViewController>(shared_from_this());
  // This request serves the resend button only, so its code dictionaries stay empty; pressVerify
  // builds a separate request carrying the typed code.
  loginRequest_ = PXDLoginRequest::initWithAccount_password_vcode_uuid_dynamicPwd_validcode_isSms(
      store->sAccount().value_or(""), store->sPwd().value_or(""), "", "", ns::Dictionary{}, ns::Dictionary{}, isSms_);
  loginRequest_->setLoginDelegate(self);

  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget_action(self, &PXDLoginValidcodeViewController::singleClick, "singleClick:");
  // The delegate filter keeps this recogniser away from taps in the code field, which would
  // otherwise close the keyboard.
  tap->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
  view()->addGestureRecognizer(tap);

  creatUI();
  layoutUI();
  countDown();
}

// Creates the views without frames; layoutUI() places them. Both action buttons start disabled:
// the resend button waits for the countdown to end, the verify button for text in the field.
void PXDLoginValidcodeViewController::creatUI() {
  auto self = std::static_pointer_cast<PXDLoginValidcodeViewController>(shared_from_this());
  auto page = view();

  logoImg_ = ui::ImageView::create();
  logoImg_->setContentMode(ui::ContentMode::ScaleAspectFit);
  logoImg_->setImage(imageNamedForScreenScale("PX_Logo"));
  page->addSubview(logoImg_);

  loginLabels_ = ui::Label::create();
  loginLabels_->setText("");
  loginLabels_->setFont(ui::Font::systemFontOfSize(20));
  loginLabels_->setTextColor(rgb(51, 51, 51));
  loginLabels_->setTextAlignment(ui::TextAlignment::Center);
  loginLabels_->setNumberOfLines(0);
  page->addSubview(loginLabels_);

  // Stays empty when no code details are stored, and the label then ends after its fixed text.
  std::string authway;
  if (auto dic = PXDData::sharedInstance()->authvcodeDic()) authway = (*dic)["authway"].stringValue();
  tapLabel_ = ui::Label::create();
  tapLabel_->setText(mode_ + text("登录验证码已发送至手机：") + " " + authway);
  tapLabel_->setTextColor(ui::Color::blackColor());
  tapLabel_->setTextAlignment(ui::TextAlignment::Center);
  tapLabel_->setNumberOfLines(2);
  page->addSubview(tapLabel_);

  textFieldValidcode_ = ui::TextField::create();
  textFieldValidcode_->setBackgroundColor(ui::Color::clearColor());
  textFieldValidcode_->setPlaceholder(text("请输入验证码"));
  textFieldValidcode_->setKeyboardType(ui::KeyboardType::Default);
  textFieldValidcode_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  textFieldValidcode_->setClearsOnBeginEditing(false);
  textFieldValidcode_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
  textFieldValidcode_->addTarget_action_forControlEvents(self, &PXDLoginValidcodeViewController::textFiledChanged,
                                                         ui::ControlEvents::EditingChanged, "textFiledChanged:");
  page->addSubview(textFieldValidcode_);

  sendAgainBtn_ = ui::Button::create();
  sendAgainBtn_->setBackgroundColor(ui::Color::clearColor());
  sendAgainBtn_->setEnabled(false);
  sendAgainBtn_->addTarget_action_forControlEvents(self, &PXDLoginValidcodeViewController::clickSendAgain,
                                                   ui::ControlEvents::TouchUpInside, "clickSendAgain:");
  page->addSubview(sendAgainBtn_);

  validcodeLine_ = ui::ImageView::create();
  validcodeLine_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.9, 1));
  page->addSubview(validcodeLine_);

  verifyBtn_ = ui::Button::create();
  verifyBtn_->setEnabled(false);
  verifyBtn_->setBackgroundImage_forState(GetImageWithColor_andHeight(PXDMainColor(), 44), ui::ControlState::Normal);
  verifyBtn_->layer().cornerRadius = 5;
  verifyBtn_->setClipsToBounds(true);
  verifyBtn_->setTitle_forState(text("立即验证"), ui::ControlState::Normal);
  verifyBtn_->setTitleColor_forState(ui::Color::whiteColor(), ui::ControlState::Normal);
  verifyBtn_->addTarget_action_forControlEvents(self, &PXDLoginValidcodeViewController::pressVerify,
                                                ui::ControlEvents::TouchUpInside, "pressVerify:");
  page->addSubview(verifyBtn_);

  loginingIndicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  verifyBtn_->addSubview(loginingIndicator_);

  returnLogin_ = ui::Button::create();
  returnLogin_->setBackgroundColor(ui::Color::clearColor());
  returnLogin_->setTitle_forState(text("登录"), ui::ControlState::Normal);
  returnLogin_->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Normal);
  returnLogin_->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
  returnLogin_->addTarget_action_forControlEvents(self, &PXDLoginValidcodeViewController::returnLoginPage,
                                                  ui::ControlEvents::TouchUpInside, "returnLoginPage:");
  page->addSubview(returnLogin_);
}

// Each frame is computed from the bottom edge of the one above, so moving or resizing one row
// shifts all that follow. The return button alone is tied to the bottom of the screen.
void PXDLoginValidcodeViewController::layoutUI() {
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double W = screen.width();
  const double H = screen.height();
  const bool pad = ui::isPad();

  // On a 400 by 800 phone the logo starts at x 96, y 96 and measures 212 by 63.6.
  ui::Rect logo = pad ? ui::RectMake(0.375 * W, 0.12 * H, 0.25 * W, 0.075 * W)
                      : ui::RectMake(0.48 * W * 0.5, 0.12 * H, 0.53 * W, 0.159 * W);
  logoImg_->setFrame(logo);
  ui::Rect heading = ui::RectMake((W - 225) / 2, bottom(logo) + 10, 225, 30);
  loginLabels_->setFrame(heading);
  // On a pad the controls are one centred column 350 points wide.
  const double left = pad ? (W - 350) / 2 : 30;
  const double width = pad ? 350 : W - 60;
  ui::Rect destination = ui::RectMake(left, bottom(heading) + 40, width, 60);
  tapLabel_->setFrame(destination);
  // The field's width leaves exactly 130 points for the resend button, so the button ends flush
  // with the line below. On a phone the field ends at W - 160 and the button at W - 30; on a pad 5
  // + 215 + 130 gives the column's 350.
  ui::Rect field = pad ? ui::RectMake(left + 5, bottom(destination) + 20, 215, 30)
                       : ui::RectMake(35, bottom(destination) + 20, W - 195, 30);
  textFieldValidcode_->setFrame(field);
  ui::Rect line = ui::RectMake(left, bottom(field) + 5, width, 1);
  validcodeLine_->setFrame(line);
  sendAgainBtn_->setFrame(ui::RectMake(right(field), field.origin.y, 130, 30));
  ui::Rect verify = ui::RectMake(left, bottom(line) + 40, width, 44);
  verifyBtn_->setFrame(verify);
  // The centre is in the verify button's own coordinates, as the indicator is its subview. A
  // button 340 wide puts it at x 120, 50 points left of the middle.
  loginingIndicator_->setCenter(ui::Point{verify.size.width / 2 - 50, verify.size.height / 2});
  returnLogin_->setFrame(ui::RectMake((W - 150) / 2, H - 50, 150, 30));
}

// Starts or restarts the wait before a new code can be requested, with the length taken from the
// stored sendinterval. Must run after creatUI(), since it changes the resend button straight away.
void PXDLoginValidcodeViewController::countDown() {
  ns::Value interval;
  if (auto dic = PXDData::sharedInstance()->authvcodeDic()) interval = (*dic)["sendinterval"];
  sendAgainBtn_->setTitle_forState(fillTextPlaceholders(text("再次发送%@s"), {interval.stringValue()}),
                                   ui::ControlState::Normal);
  sendAgainBtn_->setTitleColor_forState(ui::Color::colorWithWhite_alpha(0.6, 1), ui::ControlState::Normal);

  // Two countdowns would fight over the button.
  if (timer_) timer_->cancel();
  auto self = std::static_pointer_cast<PXDLoginValidcodeViewController>(shared_from_this());
  // Shared through a pointer because fire() calls a fresh copy of the handler on each tick; a
  // counter stored inside the handler would lose its decrement. It needs no lock, as the ticks
  // follow one another.
  auto remaining = std::make_shared<std::int64_t>(interval.integerValue());
  // With an interval of 60, tick 0 shows 60, tick 59 shows 01, and tick 60 finds 0 and enables the
  // button, 60 seconds after the start. An interval of 0 or less enables it on the first tick.
  timer_ = CountdownSource::start(1, [self, remaining](CountdownSource& source) {
    if (*remaining <= 0) {
      // Cancelling drops the stored handler and so breaks the ring of screen, timer_ and handler
      // that keeps the screen alive during a countdown.
      source.cancel();
      ns::DispatchQueue::main()->async([self] {
        self->sendAgainBtn_->setTitle_forState(self->text("发送验证码"), ui::ControlState::Normal);
        self->sendAgainBtn_->setTitleColor_forState(PXDMainColor(), ui::ControlState::Normal);
        self->sendAgainBtn_->setEnabled(true);
      });
      return;
    }
    char seconds[32];
    // Pads to at least two digits: 5 becomes "05", while 60 and 120 stay as they are.
    std::snprintf(seconds, sizeof seconds, "%.2lld", static_cast<long long>(*remaining));
    ns::DispatchQueue::main()->async([self, shown = std::string(seconds)] {
      ui::View::animateWithDuration_animations(1, [&] {
        self->sendAgainBtn_->setTitle_forState(fillTextPlaceholders(self->text("再次发送%@s"), {shown}),
                                               ui::ControlState::Normal);
        // After a resend the button is still enabled from the countdown before, and this turns it
        // off again.
        self->sendAgainBtn_->setEnabled(false);
      });
    });
    --*remaining;
  });
}

void PXDLoginValidcodeViewController::clickSendAgain(const std::shared_ptr<ui::Button>&) {
  view()->endEditing(true);
  // Waits for the answer or the request's time-out. On success the request
  // has stored the new interval; either way the countdown starts again.
  (void)loginRequest_->sendRequestSendAuthVcodeWithSms_OrEmail(isSms_, isEmail_);
  // Reads the stored interval anew and replaces the finished source, so a changed interval counts
  // from here on.
  countDown();
}

void PXDLoginValidcodeViewController::pressVerify(const std::shared_ptr<ui::Button>&) {
  view()->endEditing(true);
  const std::string code = textFieldValidcode_->text();
  // The keyboard's return key gets here without passing through the button, so its disabled state
  // is not enough to stop an empty code or a second request during a running one.
  if (code.empty() || verifying_) return;
  loginStatusIndicator(true);
  auto self = std::static_pointer_cast<PXDLoginValidcodeViewController>(shared_from_this());
  const bool isSms = isSms_;
  // The code was read from the field before leaving the calling thread, and the block works on its
  // own copy. The captured self keeps the screen alive until the request is done with it.
  ns::DispatchQueue::global(ns::QueuePriority::High)->async([self, code, isSms] {
    auto store = PXDData::sharedInstance();
    auto request = PXDLoginRequest::initWithAccount_password_vcode_uuid_dynamicPwd_validcode_isSms(
        store->sAccount().value_or(""), store->sPwd().value_or(""), "", "", ns::Dictionary{},
        ns::Dictionary{{"vcode", code}}, isSms);
    request->setLoginDelegate(self);
    request->sendAsyncRequestWithCompletion(
        PXDLoginRequest::LoginCompletion([self](std::optional<ns::Value> result, std::optional<ns::Value>) {
          // Only a dictionary counts as acceptance; any other result, or none, ends the busy state
          // so the user can try again.
          if (result && result->isDictionary()) {
            // The sign-in screen completes the sign-in; this screen keeps
            // its busy look until it is dismissed with it.
            if (auto delegate = self->loginValidcodeDelegate()) delegate->verifyLoginWithLoginInfo(result->dictionary());
            return;
          }
          self->loginStatusIndicator(false);
        }));
  });
}

// Turning on takes effect at once, so the next press already finds verifying_ set, and must
// therefore be called on the main thread. Turning off is queued to the main thread, so a
// completion may call it from any thread.
void PXDLoginValidcodeViewController::loginStatusIndicator(bool isLogining) {
  if (isLogining) {
    verifying_ = true;
    loginingIndicator_->startAnimating();
    verifyBtn_->setEnabled(false);
    return;
  }
  auto self = std::static_pointer_cast<PXDLoginValidcodeViewController>(shared_from_this());
  ns::DispatchQueue::main()->async([self] {
    // Cleared before updateVerifyButton(), which would otherwise leave the button disabled.
    self->verifying_ = false;
    self->loginingIndicator_->stopAnimating();
    self->updateVerifyButton();
  });
}

void PXDLoginValidcodeViewController::updateVerifyButton() {
  verifyBtn_->setEnabled(!textFieldValidcode_->text().empty() && !verifying_);
}

void PXDLoginValidcodeViewController::returnLoginPage(const std::shared_ptr<ui::Button>&) {
  view()->endEditing(true);
  // Without this the running countdown would go on holding the dismissed screen until it reached
  // zero.
  if (timer_) timer_->cancel();
  PXDData::sharedInstance()->setGoToLoginController(true);
  dismissViewControllerAnimated_completion(true, [] { ns::Log("回去了"); });
}

void PXDLoginValidcodeViewController::goToLoginController() { returnLoginPage(); }

void PXDLoginValidcodeViewController::singleClick(const std::shared_ptr<ui::GestureRecognizer>&) {
  view()->endEditing(true);
}

void PXDLoginValidcodeViewController::textFiledChanged(const std::shared_ptr<ui::TextField>&) { updateVerifyButton(); }

// Applies the edit itself and returns false so that the field does not insert the same text again.
// The verify button is therefore updated here rather than left to the field's own change event.
bool PXDLoginValidcodeViewController::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& textField, ui::Range range, const std::string& string) {
  const std::string& old = textField.text();
  std::string changed = ns::substringToIndex(old, range.location) + string +
                        ns::substringFromIndex(old, range.location + range.length);
  // Typing has a range length of 0 and is cut to the limit, so a character inserted into a full
  // field pushes out the last one. Deleting a single character has length 1 and skips the cut.
  // Length is counted in UTF-16 units, so most emoji count as two or more.
  if (range.length != 1 && ns::utf16Length(changed) > kMaxCodeLength)
    changed = ns::substringToIndex(changed, kMaxCodeLength);
  textField.setText(changed);
  updateVerifyButton();
  return false;
}

bool PXDLoginValidcodeViewController::textFieldShouldReturn(ui::TextField&) {
  view()->endEditing(true);
  // Checks for an empty code and a running request are left to pressVerify().
  pressVerify();
  return true;
}

void PXDLoginValidcodeViewController::textFieldDidBeginEditing(ui::TextField& textField) {
  textField.setTintColor(ui::Color::colorWithWhite_alpha(0.8, 1));
  validcodeLine_->setBackgroundColor(PXDMainColor());
}

bool PXDLoginValidcodeViewController::textFieldShouldClear(ui::TextField&) {
  // The field still holds its old text at this point, so updateVerifyButton() would keep the
  // button enabled.
  verifyBtn_->setEnabled(false);
  return true;
}

bool PXDLoginValidcodeViewController::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&,
                                                                           const ui::Touch& touch) {
  // Taps inside the code field belong to the field.
  auto touched = touch.view();
  if (!touched) return true;
  const ui::View& view = *touched;
  // Compares the exact runtime type through the reference, so a view of a class derived from
  // ui::TextField would not match and its taps would close the keyboard.
  return typeid(view) != typeid(ui::TextField);
}

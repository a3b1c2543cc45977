/*
 * Handles a pattern lock in four modes chosen by nLockViewType_: 0 unlocks, 1 sets a pattern, 2
 * changes it and 3 removes it, while -1 marks a screen that is finished. Each drawing arrives in
 * lockString, which sends it to check against the saved pattern or to create a new one. Biometrics
 * offer a second way to unlock. The tries left are kept both here and in GestureLockStore and must
 * change together. Exits go through leave, which runs follow-up work only once the screen has been
 * taken down.
 */
#include "common/screens/GXLockScreen.h"

#include "common/views/MyDefineRenameView.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/SingleAlertView.h"
#include "common/errors/TextPlaceholders.h"
#include "common/store/DataStoreCore.h"
#include "common/store/GestureLockStore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/localauth/Context.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace {

// Compared with the length of the pattern string: "012" is refused and "0124" is accepted.
constexpr std::size_t kShortestPattern = 4;

// Takes channels from 0 to 255 and scales them to 0 to 1, so 226 becomes about 0.886.
ui::Color rgbColor(double r, double g, double b) { return ui::Color::colorWithRed_green_blue_alpha(r / 255, g / 255, b / 255, 1); }

std::shared_ptr<ui::Label> makeLine(ui::Rect frame) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFontOfSize(15));
  return label;
}

std::shared_ptr<ui::Button> makeTextButton(ui::Rect frame) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(frame);
  return button;
}

// True only when another screen lies under this one in the stack. The root of a presented
// navigation controller counts as not pushed, so leave dismisses it and does not pop it.
bool wasPushed(ui::ViewController& screen) {
  auto navigation = screen.navigationController();
  return navigation && !navigation->viewControllers().empty() && navigation->viewControllers().front().get() != &screen;
}

}  // namespace

std::shared_ptr<PXDGXLockView> GXLockScreen::makeLockView(ui::Rect frame) const {
  return PXDGXLockView::initWithFrame(frame);
}

std::shared_ptr<PXDGXLockIndicator> GXLockScreen::makeIndicator(ui::Rect frame) const {
  return PXDGXLockIndicator::initWithFrame(frame);
}

std::string GXLockScreen::text(const std::string& key) const { return store().getLocalizableStringForKey_withTable(key); }

// ---------------------------------------------------------------- set-up

void GXLockScreen::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<GXLockScreen>();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  // The other rows are offsets from this value: at 68 the field starts at 158 and ends at 458, and
  // the restart button follows at 464.
  tipLabelTop_ = ui::Application::sharedApplication().statusBarFrame().height() + NavigationBarCore::kContentHeight + 4;

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double width = screen.width();
  navigationBar_ = makeBar(width);
  backButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, scaledBundleImage("back"), true, self, &GXLockScreen::backOriginalController, 0,
      "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({backButton_});
  view()->setBackgroundColor(ui::Color::whiteColor());

  // The layout: prompt and error lines, the indicator, the field, the restart
  // button under it, and the forget and biometric buttons at the bottom.
  tipLable_ = makeLine(ui::RectMake(0, tipLabelTop_, width, 22));
  redErrorLable_ = makeLine(ui::RectMake(0, tipLabelTop_ + 26, width, 20));
  redErrorLable_->setHidden(true);
  indecator_ = makeIndicator(ui::RectMake((width - 28) / 2, tipLabelTop_ + 52, 28, 28));
  indecator_->setHidden(true);
  lockview_ = makeLockView(ui::RectMake((width - 320) / 2, tipLabelTop_ + 90, 320, 300));
  lockview_->setDelegate(std::static_pointer_cast<PXDGXLockDelegate>(self));
  indecator_->setBackgroundColor(std::nullopt);
  lockview_->setBackgroundColor(std::nullopt);
  tipButton_ = makeTextButton(ui::RectMake(0, tipLabelTop_ + 396, width, 30));
  tipButton_->setHidden(true);
  tipButton_->addTarget_action_forControlEvents(self, &GXLockScreen::tipButtonPressed, ui::ControlEvents::TouchUpInside,
                                                "tipButtonPressed:");
  forgetPasswordButton_ = makeTextButton(ui::RectMake(20, screen.height() - 60, width / 2 - 20, 30));
  forgetPasswordButton_->setHidden(true);
  forgetPasswordButton_->addTarget_action_forControlEvents(
      self, &GXLockScreen::forgetPasswordButtonPress, ui::ControlEvents::TouchUpInside, "forgetPasswordButtonPress:");
  fingerprintButton_ = makeTextButton(ui::RectMake(width / 2, screen.height() - 60, width / 2 - 20, 30));
  fingerprintButton_->setHidden(true);
  fingerprintButton_->addTarget_action_forControlEvents(
      self, &GXLockScreen::fingerprintButtonPress, ui::ControlEvents::TouchUpInside, "fingerprintButtonPress:");
  for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{tipLable_, redErrorLable_, indecator_, lockview_, tipButton_,
                                                                 forgetPasswordButton_, fingerprintButton_})
    view()->addSubview(v);
  // Added last so that the bar lies above the other views.
  view()->addSubview(navigationBar_);

  forgetPasswordButton_->setTitle_forState(text("忘记手势密码？"), ui::ControlState::Normal);
  fingerprintButton_->setTitle_forState(text(store().isSupportFaceID() ? "面容解锁" : "指纹解锁"),
                                        ui::ControlState::Normal);
  // Must come after the views are built, since it sets their texts and visibility.
  prepareMode();
}

void GXLockScreen::prepareMode() {
  std::string title;
  std::string prompt;
  // Only noted in the switch and acted on at the end, when the saved pattern and the tries left
  // have been loaded.
  bool startBiometrics = false;
  switch (nLockViewType_) {
    case 0:
      title = "解锁";
      prompt = "请您绘制手势密码";
      // Lets the check that starts by itself fail without a message; biometricCheck clears it.
      isFirst_ = true;
      tipButton_->setHidden(true);
      forgetPasswordButton_->setHidden(false);
      // Shown when the device supports biometrics, even if the user has not enabled them here; the
      // button then explains where to do so.
      fingerprintButton_->setHidden(!store().isSupportFingerprint());
      // Nothing left open behind the lock may act for a user who has not
      // unlocked: its alert, rename dialog, action sheet and browser panels.
      alertView().dismiss();
      removeRegisteredRenameDialog(store());
      alertView().dismissActionSheet();
      closeWhatWasOpen();
      // An unlock screen offers no way back past the lock.
      navigationBar_->setLeftBarButtonItems({});
      redErrorLable_->setHidden(true);
      startBiometrics = biometricUnlockOn();
      break;
    case 1:
      title = "设置手势密码";
      prompt = "请您绘制手势密码";
      redErrorLable_->setHidden(true);
      break;
    case 2:
      title = "修改手势密码";
      prompt = "请您绘制原手势密码";
      break;
    case 3:
      title = "关闭手势密码";
      prompt = "请您绘制原手势密码";
      tipButton_->setHidden(true);
      forgetPasswordButton_->setHidden(false);
      break;
    default: break;
  }
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(text(title), navigationBar_));
  // The count survives new screens and relaunches: ending the application
  // must not give new tries.
  nRetryTimesRemain_ = GestureLockStore::triesLeft();
  // A mode starts with no half-finished drawing: old, new and confirming patterns are all empty.
  passwordOld_.clear();
  passwordNew_.clear();
  passwordconfirm_.clear();
  savedPassword_ = loadLockPassword();
  updateTipButtonAndIndicator();
  tipLable_->setText(text(prompt));
  if (startBiometrics) biometricCheck();
}

// ---------------------------------------------------------------- drawings

void GXLockScreen::preparePrompts() {
  // Rebuilt before each drawing because the texts depend on the stage: tip1_ is the current
  // request, tip2_ what follows a good drawing and tip3_ the final success.
  tip1_.clear(), tip2_.clear(), tip3_.clear();
  switch (nLockViewType_) {
    case 0: tip1_ = text("请您绘制手势密码"); break;
    case 1:
      tip1_ = text("请您绘制手势密码");
      tip2_ = text("再次绘制手势密码");
      tip3_ = text("设置成功");
      break;
    case 2:
      // An empty passwordOld_ means the old pattern has not been proved yet; once it is set, the
      // same mode asks for the new one.
      if (passwordOld_.empty()) {
        tip1_ = text("请您绘制原手势密码");
        tip2_ = text("请您绘制新手势密码");
      } else {
        tip1_ = text("请您绘制新手势密码");
        tip2_ = text("再次绘制手势密码");
        tip3_ = text("设置成功");
      }
      break;
    case 3: tip2_ = text("已关闭密码锁"); break;
    default: break;
  }
}

void GXLockScreen::lockString(const std::string& pattern) {
  // A drawing that ends after the screen has finished, when the type is -1, is ignored.
  if (nLockViewType_ < 0 || nLockViewType_ > 3) return;
  // The steps below write to labels and the lock field, which exist only once the view is loaded.
  loadViewIfNeeded();
  preparePrompts();
  // Changing a pattern uses both paths: the first correct drawing goes to check, and later ones go
  // to create because passwordOld_ is then filled.
  if (nLockViewType_ == 0 || nLockViewType_ == 3 || (nLockViewType_ == 2 && passwordOld_.empty()))
    check(pattern);
  else
    create(pattern);
  if (isViewLoaded()) updateTipButtonAndIndicator();
}

void GXLockScreen::check(const std::string& pattern) {
  if (savedPassword_ && pattern == *savedPassword_) {
    // A correct pattern restores the full number of tries, in the store as well as in the field.
    GestureLockStore::setTriesLeft(GestureLockStore::kTries);
    nRetryTimesRemain_ = GestureLockStore::kTries;
    if (nLockViewType_ == 3) {
      saveLockPassword(std::nullopt);
      leaveAfterSuccess();
      showOneButtonAlert(tip2_);
    } else if (nLockViewType_ == 2) {
      // Recording the old pattern moves the change mode on to its second stage.
      passwordOld_ = pattern;
      redErrorLable_->setHidden(true);
      setPromptFading(tip2_);
    } else {
      leaveAfterSuccess();
    }
    return;
  }
  // An empty drawing costs no try.
  if (pattern.empty()) return;
  useAttempt(pattern);
}

void GXLockScreen::useAttempt(const std::string& pattern) {
  nRetryTimesRemain_ = std::max(nRetryTimesRemain_ - 1, 0);
  // Stored before any message appears, so closing the application at this point does not give the
  // try back. With 3 left, a wrong drawing stores 2 and the message says 2.
  GestureLockStore::setTriesLeft(nRetryTimesRemain_);
  if (nRetryTimesRemain_ > 0) {
    std::string message = text("密码错误，您还有%@次机会");
    const std::string left = std::to_string(nRetryTimesRemain_);
    // Fills each placeholder and goes on searching behind the inserted number.
    for (auto at = message.find("%@"); at != std::string::npos; at = message.find("%@", at + left.size()))
      message.replace(at, 2, left);
    showError(message, pattern);
    return;
  }
  auto self = sharedAs<GXLockScreen>();
  // Sign-out waits until the lock screen has gone; the captured pointer keeps the screen alive
  // until then.
  leave(false, [self] { self->signOutForInvalidLock(); });
}

void GXLockScreen::create(const std::string& pattern) {
  // Too short a drawing leaves passwordNew_ alone, so a failed confirmation can be drawn again
  // without starting over.
  if (pattern.size() < kShortestPattern) {
    passwordconfirm_.clear();
    setPromptFading(tip1_);
    showError(text("最少连接4个点，请重新绘制"), pattern);
    return;
  }
  if (passwordNew_.empty()) {
    passwordNew_ = pattern;
    setPromptFading(tip1_);
    // The line otherwise used for errors carries the request to draw the pattern again.
    redErrorLable_->setText(tip2_);
    redErrorLable_->setHidden(false);
    return;
  }
  // Filled only after a matching confirmation has been saved, so further drawings change nothing.
  if (!passwordconfirm_.empty()) return;
  passwordconfirm_ = pattern;
  if (passwordconfirm_ == passwordNew_) {
    saveLockPassword(passwordNew_);
    showOneButtonAlert(tip3_);
    leaveAfterSuccess();
    return;
  }
  // Only the confirmation is dropped. The first drawing stays valid until the restart button
  // clears it.
  passwordconfirm_.clear();
  setPromptFading(tip1_);
  showError(text("与上一次绘制不一致，请重新绘制"), pattern);
}

void GXLockScreen::updateTipButtonAndIndicator() {
  tipButton_->setTitleColor_forState(rgbColor(226, 0, 19), ui::ControlState::Normal);
  forgetPasswordButton_->setTitleColor_forState(rgbColor(43, 123, 240), ui::ControlState::Normal);
  fingerprintButton_->setTitleColor_forState(rgbColor(43, 123, 240), ui::ControlState::Normal);
  if ((nLockViewType_ == 1 || nLockViewType_ == 2) && !passwordNew_.empty()) {
    tipButton_->setTitle_forState(text("点击此处以重新开始"), ui::ControlState::Normal);
    tipButton_->setAlpha(1);
  }
  // True between the first drawing and its accepted confirmation. The indicator then shows the
  // first pattern to copy; in modes 0 and 3 passwordNew_ stays empty, so both views are hidden.
  const bool confirming = !passwordNew_.empty() && passwordconfirm_.empty();
  tipButton_->setHidden(!confirming);
  indecator_->setHidden(!confirming);
  if (confirming) indecator_->setPasswordString(passwordNew_);
}

void GXLockScreen::tipButtonPressed(const std::shared_ptr<ui::Button>&) {
  if ((nLockViewType_ != 1 && nLockViewType_ != 2) || passwordNew_.empty()) return;
  // passwordOld_ is kept, so someone changing a pattern need not draw the old one again.
  passwordNew_.clear();
  passwordconfirm_.clear();
  redErrorLable_->setHidden(true);
  setPromptFading(tip1_);
  updateTipButtonAndIndicator();
}

void GXLockScreen::setPromptFading(const std::string& prompt) {
  // The animation block holds the label and not the screen.
  auto line = tipLable_;
  line->setText(prompt);
  line->setTextColor(ui::Color::blackColor());
  line->setAlpha(0);
  ui::View::animateWithDuration_animations(kPromptFade, [line] { line->setAlpha(1); });
}

void GXLockScreen::showError(const std::string& message, const std::string& pattern) {
  lockview_->showErrorCircles(pattern);
  redErrorLable_->setText(message);
  redErrorLable_->setTextColor(ui::Color::redColor());
  redErrorLable_->setHidden(false);
  shakeAnimationForView(redErrorLable_);
}

void GXLockScreen::shakeAnimationForView(const std::shared_ptr<ui::View>& view) {
  if (!view) return;
  // The label swings equally to both sides of its resting place. The animation does not alter the
  // layer's own position, so the label ends where it began.
  const ui::Point at = view->layer().position();
  auto shake = ui::BasicAnimation::animationWithKeyPath("position");
  shake->setFromValue(ui::Point{at.x - kShakeDistance, at.y});
  shake->setToValue(ui::Point{at.x + kShakeDistance, at.y});
  shake->setTimingFunction(ui::MediaTimingFunctionName::EaseInEaseOut);
  shake->setAutoreverses(true);
  shake->setDuration(kShakeDuration);
  shake->setRepeatCount(kShakeRepeats);
  view->layer().addAnimation_forKey(*shake, "");
}

void GXLockScreen::showAlert(std::optional<std::string> title, const std::string& message,
                             std::optional<std::string> cancel, std::optional<std::string> other) {
  SingleAlertViewCore& alerts = alertView();
  alerts.createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(std::move(title), message, std::move(cancel),
                                                                          std::move(other), nullptr);
  // The queued task shares ownership of the alert, which therefore lasts until it is shown.
  auto keep = alerts.sharedAs<SingleAlertViewCore>();
  ns::DispatchQueue::main()->async([keep] {
    if (keep) keep->show();
  });
}

void GXLockScreen::showOneButtonAlert(const std::string& message) { showAlert(std::nullopt, message, std::nullopt, text("确定")); }

void GXLockScreen::showSystemSettingsAlert() {
  showAlert(text("提示"),
            text(store().isSupportFaceID() ? "请先在\"系统设置-面容 ID与密码\"页面开启"
                                           : "请先在\"系统设置-TouchID与密码\"页面开启"),
            text("好"), std::nullopt);
}

// ---------------------------------------------------------------- leaving

void GXLockScreen::hide() { leave(true, nullptr); }

// Takes the screen down in the way it was put up, then runs didHide for a success and the caller's
// follow-up. A popped screen, or one with no presenter, runs them at once; a dismissed one runs
// them on completion.
void GXLockScreen::leave(bool afterSuccess, std::function<void()> then) {
  auto self = sharedAs<GXLockScreen>();
  auto done = [self, afterSuccess, then] {
    if (afterSuccess) self->didHide();
    if (then) then();
  };
  if (wasPushed(*this)) {
    navigationController()->popViewControllerAnimated(false);
    done();
    return;
  }
  // Set before the dismissal so that a late drawing or biometric reply finds the screen finished.
  if (afterSuccess) nLockViewType_ = -1;
  auto navigation = navigationController();
  // Inside a navigation controller it is the controller that was presented, so its presenter is
  // the one to ask.
  auto presenting = navigation ? navigation->presentingViewController() : presentingViewController();
  if (!presenting) {
    done();
    return;
  }
  // What comes after the lock screen is presented where it was, so only once
  // it has gone.
  presenting->dismissViewControllerAnimated_completion(false, done);
}

void GXLockScreen::leaveAfterSuccess() {
  hide();
  SingleAlertViewCore& alerts = alertView();
  // An alert still waiting for an answer returns after the unlock where the screen's variant wants
  // that, followed by the action sheet.
  if (showsUnansweredAlertAgain() && !alerts.isDismissed()) alerts.show();
  alerts.showActionSheetFromTabBar(alerts.tabBar());
}

void GXLockScreen::signOutForInvalidLock() {
  // Removed before signing out, so the invalid pattern is not asked for again.
  saveLockPassword(std::nullopt);
  signOutKeepingCache();
  // The delayed task needs only the store, which must outlive the delay, and does not hold the
  // screen.
  DataStoreCore* data = &store();
  ns::DispatchQueue::main()->after(kSignOutToastDelay, [data] {
    data->createMyDefineViewWithTitle_image("原密码锁已失效，请重新登录", "哭脸");
  });
}

void GXLockScreen::forgetPasswordButtonPress(const std::shared_ptr<ui::Button>&) {
  saveLockPassword(std::nullopt);
  auto window = ui::Application::sharedApplication().keyWindow();
  auto cover = ui::View::create(ui::RectMake(0, 0, ui::Screen::mainScreen().bounds().width(),
                                             ui::Screen::mainScreen().bounds().height()));
  cover->setBackgroundColor(rgbColor(243, 249, 255));
  // Covers the window while the lock goes and the sign-out runs, so the content behind it is not
  // seen. The delayed task removes the cover along with showing the message.
  if (window) window->addSubview(cover);
  auto self = sharedAs<GXLockScreen>();
  leave(false, [self] { self->signOutKeepingCache(); });
  // Needed here because leave marks the screen finished only after a success.
  nLockViewType_ = -1;
  DataStoreCore* data = &store();
  ns::DispatchQueue::main()->after(kSignOutToastDelay, [data, cover] {
    data->createMyDefineViewWithTitle_image("原密码锁已失效，请重新登录", "哭脸");
    cover->removeFromSuperview();
  });
}

// Going back is not a success: didHide does not run and the saved pattern is untouched.
void GXLockScreen::backOriginalController(const std::shared_ptr<ui::Button>&) { leave(false, nullptr); }

// ---------------------------------------------------------------- biometrics

void GXLockScreen::fingerprintButtonPress(const std::shared_ptr<ui::Button>&) {
  if (biometricUnlockOn()) {
    biometricCheck();
    return;
  }
  const bool face = store().isSupportFaceID();
  showAlert(text(face ? "未开启面容 ID解锁" : "未开启指纹解锁"),
            text(face ? "请先在\"我的-设置-面容 ID/手势密码锁\"中开启" : "请先在\"我的-设置-指纹/手势密码锁\"中开启"),
            text("好"), std::nullopt);
}

void GXLockScreen::biometricCheck() {
  auto context = std::make_shared<la::Context>();
  // The field keeps the context alive while the system's prompt is open.
  authenticationContext_ = context;
  ns::ErrorPtr error;
  if (context->canEvaluatePolicy_error(la::Policy::DeviceOwnerAuthenticationWithBiometrics, &error)) {
    ns::Log("支持指纹识别");
    islockOut_ = false;
  } else {
    // Only a lock-out changes the policy below, to the one that also accepts the device pass code.
    // Other errors keep the biometric policy, and its reply then tells the reason.
    islockOut_ = error && error->code() == la::LAErrorBiometryLockout;
    // The first check that fails ends quietly, leaving the pattern to draw; a later press of the
    // button goes on to the prompt.
    if (isFirst_) {
      isFirst_ = false;
      return;
    }
  }
  const la::Policy policy =
      islockOut_ ? la::Policy::DeviceOwnerAuthentication : la::Policy::DeviceOwnerAuthenticationWithBiometrics;
  context->setLocalizedFallbackTitle("");
  context->setLocalizedCancelTitle(text("取消"));
  const std::string reason = fillTextPlaceholders(text("通过Home键验证指纹解锁%@"), {store().applicationName()});
  std::weak_ptr<GXLockScreen> weak = sharedAs<GXLockScreen>();
  // Copied because islockOut_ may change before the reply comes, and the reply has to be judged by
  // the policy it was asked under.
  const bool lockedOut = islockOut_;
  context->evaluatePolicy_localizedReason_reply(policy, reason, [weak, lockedOut](bool success, ns::ErrorPtr error) {
    const long code = error ? error->code() : 0;
    // The reply comes on a private queue, so it moves to the main one before any view is touched.
    ns::DispatchQueue::main()->async([weak, lockedOut, success, code] {
      if (auto self = weak.lock()) self->biometricReply(success, lockedOut, code);
    });
  });
}

void GXLockScreen::biometricReply(bool success, bool wasLockedOut, long code) {
  // The pattern may have unlocked the screen while the prompt was open.
  if (nLockViewType_ < 0) return;
  if (success) {
    if (wasLockedOut) {
      // The device pass code lifted the lock-out: the next unlock is by
      // biometrics or the pattern.
      islockOut_ = false;
      return;
    }
    // Biometric success restores the tries just as a correct pattern does.
    GestureLockStore::setTriesLeft(GestureLockStore::kTries);
    nRetryTimesRemain_ = GestureLockStore::kTries;
    leaveAfterSuccess();
    return;
  }
  switch (code) {
    case la::LAErrorBiometryLockout:
      islockOut_ = true;
      // The new check finds the lock-out and moves to the device pass code, unless isFirst_ is
      // still set, in which case it ends quietly.
      biometricCheck();
      return;
    // These three can be cured only in the system settings, so the alert points there. Other
    // codes, such as a cancelled prompt, need no message, and the pattern can still be drawn.
    case la::LAErrorBiometryNotEnrolled:
    case la::LAErrorBiometryNotAvailable:
    case la::LAErrorPasscodeNotSet: showSystemSettingsAlert(); return;
    default: return;
  }
}

// ---------------------------------------------------------------- the store

std::optional<std::string> GXLockScreen::loadLockPassword() const { return GestureLockStore::load(); }

// Callers pass nullopt to drop the pattern: when the lock is turned off, when it is forgotten and
// when the tries run out.
void GXLockScreen::saveLockPassword(const std::optional<std::string>& pattern) { GestureLockStore::save(pattern); }

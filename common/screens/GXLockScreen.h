// The lock screen both generations share (PXDGXLockViewController,
// GXLockViewController): the drawing field and its indicator, and the four
// modes: unlock by the stored pattern or by Face ID / Touch ID, create a
// pattern drawn twice alike, change it after the old one was drawn, turn it
// off. Wrong drawings are limited (the count lives beside the pattern);
// when they run out, or the pattern is forgotten, the pattern goes and the
// session ends keeping the cache. A generation gives its data store, alert
// service and sign-out, and what it does once the screen has gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/views/PXDGXLockView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

namespace la {
class Context;
}
class DataStoreCore;
class NavigationBarCore;
class SingleAlertViewCore;

class GXLockScreen : public ui::ViewController, public PXDGXLockDelegate {
 public:
  // 0 unlock, 1 create, 2 change, 3 turn off; -1 once it has left after
  // success or a forgotten pattern.
  std::int32_t nLockViewType() const { return nLockViewType_; }
  void setNLockViewType(std::int32_t type) { nLockViewType_ = type; }

  void viewDidLoad() override;

  // Every drawing arrives here.
  void lockString(const std::string& pattern) override;
  // Leaves: popped when it was pushed into a tab (the mode stays), otherwise
  // dismissed with the mode -1; both without animation. Then didHide, once
  // a dismissal has completed.
  void hide();

  // ---- button actions
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);
  void tipButtonPressed(const std::shared_ptr<ui::Button>& sender = nullptr);
  void forgetPasswordButtonPress(const std::shared_ptr<ui::Button>& sender = nullptr);
  void fingerprintButtonPress(const std::shared_ptr<ui::Button>& sender = nullptr);

  // ---- what the screen shows
  std::shared_ptr<NavigationBarCore> navigationBar() const { return navigationBar_; }
  std::shared_ptr<PXDGXLockView> lockview() const { return lockview_; }
  std::shared_ptr<PXDGXLockIndicator> indecator() const { return indecator_; }
  std::shared_ptr<ui::Label> tipLable() const { return tipLable_; }
  std::shared_ptr<ui::Label> redErrorLable() const { return redErrorLable_; }
  std::shared_ptr<ui::Button> tipButton() const { return tipButton_; }
  std::shared_ptr<ui::Button> forgetPasswordButton() const { return forgetPasswordButton_; }
  std::shared_ptr<ui::Button> fingerprintButton() const { return fingerprintButton_; }
  int nRetryTimesRemain() const { return nRetryTimesRemain_; }
  bool islockOut() const { return islockOut_; }
  bool isFirst() const { return isFirst_; }
  const std::string& passwordNew() const { return passwordNew_; }
  // The authentication context of the last biometric check (its reason and
  // button titles are what the person read); null before one.
  std::shared_ptr<la::Context> authenticationContext() const { return authenticationContext_; }

  // The sign-out toast and the forgotten pattern's cover wait this long.
  static constexpr double kSignOutToastDelay = 1.0;
  static constexpr double kPromptFade = 0.8;
  // The error line's shake: this far either side of its place, each way
  // this long, there and back this many times.
  static constexpr double kShakeDistance = 10;
  static constexpr double kShakeDuration = 0.08;
  static constexpr float kShakeRepeats = 3;

  // The view's drawing swings from kShakeDistance left of its place to as
  // far right and back, kShakeRepeats times; the view itself stays put.
  static void shakeAnimationForView(const std::shared_ptr<ui::View>& view);

 protected:
  // ---- the generation
  virtual DataStoreCore& store() const = 0;
  virtual SingleAlertViewCore& alertView() const = 0;
  // The screen's own bar, as wide as the screen.
  virtual std::shared_ptr<NavigationBarCore> makeBar(double width) const = 0;
  // Whether leaving after success shows the alert service's last alert
  // again while it is unanswered (besides its pending action sheet).
  virtual bool showsUnansweredAlertAgain() const = 0;
  virtual bool biometricUnlockOn() const = 0;
  // Ends the session keeping the local cache (the sign-in screen follows).
  virtual void signOutKeepingCache() = 0;
  // The generation's pattern store (both are thin over the shared one).
  virtual std::optional<std::string> loadLockPassword() const;
  virtual void saveLockPassword(const std::optional<std::string>& pattern);
  // An unlock screen closes the generation's browser panels left open
  // behind it (the pull-down menu, the function panel), after the shared
  // alert, rename dialog and action sheet.
  virtual void closeWhatWasOpen() = 0;
  // What the generation does once the screen has gone after success,
  // popped or dismissed; the mode -1 tells a dismissed one.
  virtual void didHide() {}
  // The generation's drawing field and indicator.
  virtual std::shared_ptr<PXDGXLockView> makeLockView(ui::Rect frame) const;
  virtual std::shared_ptr<PXDGXLockIndicator> makeIndicator(ui::Rect frame) const;

 private:
  void prepareMode();
  void preparePrompts();
  void check(const std::string& pattern);
  void create(const std::string& pattern);
  void updateTipButtonAndIndicator();
  void setPromptFading(const std::string& text);
  void showError(const std::string& message, const std::string& pattern);
  void showAlert(std::optional<std::string> title, const std::string& message, std::optional<std::string> cancel,
                 std::optional<std::string> other);
  void showOneButtonAlert(const std::string& message);
  // Biometrics are not set up on the device.
  void showSystemSettingsAlert();
  void leaveAfterSuccess();
  // Pops or dismisses (after success: the mode -1 once dismissed, and
  // didHide), then `then` once the screen has gone.
  void leave(bool afterSuccess, std::function<void()> then);
  void signOutForInvalidLock();
  void useAttempt(const std::string& pattern);
  void biometricCheck();
  void biometricReply(bool success, bool wasLockedOut, long code);
  std::string text(const std::string& key) const;

  std::int32_t nLockViewType_ = 0;
  std::shared_ptr<NavigationBarCore> navigationBar_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<PXDGXLockView> lockview_;
  std::shared_ptr<PXDGXLockIndicator> indecator_;
  std::shared_ptr<ui::Label> tipLable_;
  std::shared_ptr<ui::Label> redErrorLable_;
  std::shared_ptr<ui::Button> tipButton_;
  std::shared_ptr<ui::Button> forgetPasswordButton_;
  std::shared_ptr<ui::Button> fingerprintButton_;
  double tipLabelTop_ = 0;
  bool isFirst_ = false;
  bool islockOut_ = false;
  int nRetryTimesRemain_ = 5;
  std::optional<std::string> savedPassword_;
  std::string passwordOld_;
  std::string passwordNew_;
  std::string passwordconfirm_;
  std::string tip1_, tip2_, tip3_;
  std::shared_ptr<la::Context> authenticationContext_;
};

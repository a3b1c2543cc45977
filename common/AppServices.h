// What code below the shell asks of the running application: the key window
// and its root screen so far (the main tab bar's marks, presenting the
// sign-in or main interface and the pad's detail players join it as they are
// built). The application delegate implements it and registers at launch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace ui {
class Button;
class ViewController;
class Window;
}  // namespace ui

class AppServices {
 public:
  virtual ~AppServices() = default;

  // The application's window (null before the launch has made it).
  virtual std::shared_ptr<ui::Window> keyWindow() const = 0;
  // The window's root screen (null when there is none).
  virtual std::shared_ptr<ui::ViewController> rootViewController() const = 0;
  // The split container of the signed-in interface (the delegate's "main",
  // an openSplitViewController); null before the main interface was shown.
  virtual std::shared_ptr<ui::ViewController> main() const { return nullptr; }
  // The new generation's main interface becomes the window's root (a sign-in
  // has set up the session). Until the shell offers it: a log line.
  virtual void newVersionPresentMainViewController();
  // The new generation's sign-in screen becomes the window's root (the first
  // flag has no effect; the second animates). Until the shell offers it: a
  // log line.
  virtual void newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(bool hideLoginInfo, bool animation);
  // The old generation's sign-in screen (animation NO, sign-in information
  // shown) pushed without animation onto a new navigation controller, and
  // kept as the application's sign-in screen; the caller makes the returned
  // navigation controller the window's root. Until the shell offers it: a
  // log line and null.
  virtual std::shared_ptr<ui::ViewController> oldVersionLoginNavigationController();
  // The sign-in screen the delegate holds while it is shown (either
  // generation's); until the shell offers it, nothing is held.
  virtual void setLoginController(std::shared_ptr<ui::ViewController>) {}
  // ---- oldlife: the old generation's sign-in screen becomes the window's
  // root once a presented lock screen has gone (the first flag hides the
  // server details, the second animates). Until the shell offers it: a log
  // line.
  virtual void presentLoginViewControllerWithHideLoginInfo_Animation(bool hideLoginInfo, bool animation);
  // The old generation's main interface (KMTabBarController in the split)
  // becomes the window's root once a sign-in has set up the session. Until
  // the shell offers it: a log line.
  virtual void presentMainViewController();
  // Closes the application (the window shrinks away, then the process
  // ends). Until the shell offers it: a log line.
  virtual void newVersionExitApplication();
  virtual void exitApplication();
  // The notice that the customer's authentication app must be installed,
  // after which the application closes. Until the shell offers it: a log line.
  virtual void newVersionNoticeCustomerInstallApp();
  // A sign-in handed over by another app whose server turned out to be of
  // the old generation: the old hand-over view runs it with the new view's
  // button, which it enables again at the end. Until the shell offers it: a
  // log line and the button enabled again.
  virtual void oldVersionVerifyAuthorizedLogin(const ns::Dictionary& params, const ns::Dictionary& config,
                                               bool isHexmoorNordvale, const std::shared_ptr<ui::Button>& button);
  // The other way: a hand-over the old view took whose server is of the new
  // generation; the new view runs it with the old view's button. Until the
  // shell offers it: a log line and the button enabled again.
  virtual void newVersionVerifyAuthorizedLogin(const ns::Dictionary& params, const ns::Dictionary& config,
                                               bool isHexmoorNordvale, const std::shared_ptr<ui::Button>& button);
  // The old generation's notice that the customer's authentication app must
  // be installed. Until the shell offers it: a log line.
  virtual void noticeCustomerInstallApp();
  // The feature guide has ended: a deep link and files handed over that
  // waited for it are acted on. Until the shell offers it: a log line.
  virtual void newVersionFeatureGuideDidEnd();
  // ---- a lock screen has gone after success, popped or (`presented`)
  // dismissed. A dismissed one gives back the screen it took the place of;
  // either way files handed over meanwhile go to the share-in screen (the
  // new generation's only once the feature guide is over). Until the shell
  // offers it: a log line.
  virtual void newVersionLockScreenDidUnlock(bool presented);
  virtual void lockScreenDidUnlock(bool presented);
  // The new generation's lock screen in a mode (0 unlock, 1 create, 2
  // change, 3 turn off), as the lock settings ask for it. Until the shell
  // offers it: a log line.
  virtual void newVersionShowGXLockViewController(std::int32_t mode);
  // The old generation's, in the same modes.
  virtual void showGXLockViewController(std::int32_t mode);

  // ---- background transfers
  // Takes out the completion handler the system handed over with the events
  // of the background session of that identifier, so that it is called once;
  // empty when none is kept. Until the shell offers it: empty.
  virtual std::function<void()> takeBackgroundSessionCompletionHandler(const std::string& identifier);

  // share-in: the files waiting for the share-in screen are let go once the
  // screen has closed after an upload. Until the shell offers it: nothing.
  virtual void newVersionClearSharedUrlAry() {}
  // The old share-in screen's pending file is let go when the screen closes.
  virtual void oldVersionClearSharedUrl() {}

  // The application delegate's isLandscape: YES keeps the phone in portrait,
  // NO lets it turn to every orientation (screens that may rotate set NO
  // while they show). Until the shell offers it: nothing, and YES.
  virtual void setIsLandscape(bool isLandscape) { (void)isLandscape; }
  virtual bool isLandscape() const { return true; }

  // The registered services, held weakly; null when none are registered or
  // they are gone.
  static std::shared_ptr<AppServices> current();
  static void registerServices(const std::shared_ptr<AppServices>& services);
};

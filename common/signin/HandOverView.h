// The full-screen view of both generations that completes a sign-in another
// app hands over by opening this app with a URL: the application's name, a
// back button that returns to the calling app, and one "授权登录" button. A
// tap turns the URL into parameters, asks the named server for its
// configuration, lets the server's version choose the generation and signs
// in with the handed-over session (token) or through the server's
// outside-party sign-in (ticket). The named server serves that attempt
// only: nothing of it is stored before the store's sign-in takes it.
//
// PXDAuthorizedLoginView and AuthorizedLoginView give their bar, their
// store's requests, and hand a server of the other generation to the other
// view. Made without its interface, a view drives someone else's button for
// such an attempt and enables it again when the attempt ends.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/store/GenerationStore.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/View.h"

class DataStoreCore;

class HandOverView : public ui::View {
 public:
  static constexpr double kRemovalDuration = 0.2;

  // ---- properties
  const std::optional<ns::URL>& recieveURL() const { return recieveURL_; }
  void setRecieveURL(std::optional<ns::URL> url) { recieveURL_ = std::move(url); }
  std::shared_ptr<ui::Button> loginButton() const { return loginButton_; }
  void setLoginButton(std::shared_ptr<ui::Button> button) { loginButton_ = std::move(button); }
  // Someone else's button, driven when this view has no button of its own.
  std::shared_ptr<ui::Button> thirdPartyButton() const { return thirdPartyButton_; }
  void setThirdPartyButton(std::shared_ptr<ui::Button> button) { thirdPartyButton_ = std::move(button); }
  std::shared_ptr<ui::View> loginMainView() const { return loginMainView_; }
  void setLoginMainView(std::shared_ptr<ui::View> view) { loginMainView_ = std::move(view); }

  // On the main queue: the own button, else the other one.
  void setLoginButtonIsEnabled(bool enabled);
  // White, the bar with the title and the back button, the login button.
  void creatUI();

  // ---- actions
  // Back to the calling app (only an allowed scheme); the view stays. When
  // the app cannot be opened: the install notice, and the view goes.
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);
  // Slides the view off the bottom (main queue), then removes it.
  void removeFromCurrentView();
  // One sign-in attempt from the URL.
  void clickAuthorizedLogin(const std::shared_ptr<ui::Button>& sender = nullptr);

  // ---- the two roads
  // The token road when the server came from the URL and the parameters
  // carry "userid" and "tokenid"; the ticket road otherwise, which needs
  // the server's "thirdauth" "id".
  void verifyLoginMessage_dicConfig_isHexmoorNordvale(const ns::Dictionary& params, const ns::Dictionary& config,
                                                      bool isHexmoorNordvale);
  void verifyLoginMessageByGetbythirdpartyRequestDictionary_paramDic(const ns::Dictionary& config,
                                                                     const ns::Dictionary& params);

 protected:
  HandOverView(StoreGeneration generation, ui::Rect frame) : ui::View(frame), generation_(generation) {}
  // Where a view with its interface goes: over the main screen's bounds.
  static ui::Rect screenFrame();

  DataStoreCore& store() const;

  // ---- the generation
  // Its bar with the title view and the back button, added to the view.
  virtual void addNavigationBar(const std::string& title, const std::shared_ptr<ui::Button>& back) = 0;
  virtual ui::ImagePtr backPicture() const = 0;
  // Its requests (common/signin/HandOverSignIn.h); completions run once.
  using ConfigurationDone = std::function<void(std::optional<ns::Dictionary> config, std::optional<ns::Data> body)>;
  using SignInDone = std::function<void(bool handedOver)>;
  virtual bool useHttpsFor(const ns::Dictionary& params) const = 0;
  virtual void fetchConfiguration(const ns::Dictionary& params, bool useHttps, ConfigurationDone done) = 0;
  virtual void checkTokenAndSignIn(const ns::Dictionary& params, bool useHttps, const ns::Dictionary& config,
                                   SignInDone done) = 0;
  virtual void signInWithTicket(const ns::Dictionary& config, const ns::Dictionary& params,
                                const ns::Dictionary& ticket, bool useHttps, SignInDone done) = 0;

 private:
  // A server of the other generation: the other view runs the attempt with
  // this view's button.
  void handToTheOtherGeneration(const ns::Dictionary& params, const ns::Dictionary& config, bool fromCustomer);

  const StoreGeneration generation_;
  std::optional<ns::URL> recieveURL_;
  std::shared_ptr<ui::Button> loginButton_;
  std::shared_ptr<ui::Button> thirdPartyButton_;
  std::shared_ptr<ui::View> loginMainView_;
};

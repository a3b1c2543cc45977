// The old generation's hand-over view (common/signin/HandOverView.h): its
// bar, and the sign-in requests of KMHandOverSignIn.
#pragma once

#include <memory>

#include "common/signin/HandOverView.h"

class KMNavigationBar;

class AuthorizedLoginView : public HandOverView {
 public:
  AuthorizedLoginView() : AuthorizedLoginView(ui::Rect{}) {}
  explicit AuthorizedLoginView(ui::Rect frame) : HandOverView(StoreGeneration::Old, frame) {}
  static std::shared_ptr<AuthorizedLoginView> init() { return std::make_shared<AuthorizedLoginView>(); }
  // The view over the main screen's bounds, keeping the URL, with its
  // interface built (creatUI).
  static std::shared_ptr<AuthorizedLoginView> initWithAuthRecieveURL(const ns::URL& url);
  std::string className() const override { return "AuthorizedLoginView"; }

  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }
  void setNavigationBar(std::shared_ptr<KMNavigationBar> bar) { navigationBar_ = std::move(bar); }

 protected:
  void addNavigationBar(const std::string& title, const std::shared_ptr<ui::Button>& back) override;
  ui::ImagePtr backPicture() const override;
  bool useHttpsFor(const ns::Dictionary& params) const override;
  void fetchConfiguration(const ns::Dictionary& params, bool useHttps, ConfigurationDone done) override;
  void checkTokenAndSignIn(const ns::Dictionary& params, bool useHttps, const ns::Dictionary& config,
                           SignInDone done) override;
  void signInWithTicket(const ns::Dictionary& config, const ns::Dictionary& params, const ns::Dictionary& ticket,
                        bool useHttps, SignInDone done) override;

 private:
  std::shared_ptr<KMNavigationBar> navigationBar_;
};

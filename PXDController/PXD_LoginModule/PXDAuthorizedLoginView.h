// The new generation's hand-over view (common/signin/HandOverView.h): its
// bar, and the sign-in requests of PXDHandOverSignIn.
#pragma once

#include <memory>

#include "common/signin/HandOverView.h"

class PXDNavigationBar;

class PXDAuthorizedLoginView : public HandOverView {
 public:
  explicit PXDAuthorizedLoginView(ui::Rect frame) : HandOverView(StoreGeneration::New, frame) {}
  // The view over the main screen's bounds, keeping the URL, with its
  // interface built (creatUI).
  static std::shared_ptr<PXDAuthorizedLoginView> initWithAuthRecieveURL(const ns::URL& url);
  std::string className() const override { return "PXDAuthorizedLoginView"; }

  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  void setNavigationBar(std::shared_ptr<PXDNavigationBar> bar) { navigationBar_ = std::move(bar); }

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
  std::shared_ptr<PXDNavigationBar> navigationBar_;
};

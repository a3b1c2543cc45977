// The old external-link permission chooser (common/sharing/
// ShareAuthorizationCore.h) with the old texts, bar and alerts; the
// delegate is held weakly.
#pragma once

#include <memory>
#include <string>

#include "common/views/PXDNavigationBar.h"
#include "common/sharing/ExternalLinkDelegates.h"
#include "common/sharing/ShareAuthorizationCore.h"

// The base class runs the screen and calls the protected overrides where the clients differ, so
// they are hooks and not an interface for other screens.
class yvshareAuthorizationViewController : public ShareAuthorizationCore {
 public:
  yvshareAuthorizationViewController() : ShareAuthorizationCore(ui::TableViewCellStyle::Default, std::nullopt) {}
  static std::shared_ptr<yvshareAuthorizationViewController> initWithPermValue_maxPerm_fileType(const ns::Value& perm,
                                                                                               const ns::Value& maxPerm,
                                                                                               bool isFile);
  std::string className() const override { return "yvshareAuthorizationViewController"; }

  // Null until the base class has asked makeBar() for the bar.
  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }
  // Null when no delegate was set or when it has been destroyed, so the result has to be tested.
  std::shared_ptr<yvshareAuthorizationViewControllerDelegate> shareAuthorizationDelegate() const {
    return delegate_.lock();
  }
  // Does not keep the delegate alive: its owner must hold it for as long as a choice should
  // arrive.
  void setShareAuthorizationDelegate(std::weak_ptr<yvshareAuthorizationViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

 protected:
  std::string text(std::string_view key) const override;
  std::string noticeOf(std::int64_t maxPerm, bool isFile) const override;
  std::shared_ptr<SingleAlertViewCore> alerts() const override;
  std::shared_ptr<NavigationBarCore> makeBar(double width) override;
  void handBack(std::int64_t perm) override;

 private:
  // The same object that makeBar() returns, kept here under its full type because the base class
  // sees only NavigationBarCore.
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::weak_ptr<yvshareAuthorizationViewControllerDelegate> delegate_;
};

// The link permission picker (common/sharing/ShareAuthorizationCore.h)
// with the new texts, bar and alerts; its rows are subtitle cells titled in
// 18 points, and the delegate is held.
#pragma once

#include <memory>
#include <string>

#include "common/views/PXDNavigationBar.h"
#include "common/sharing/ExternalLinkDelegates.h"
#include "common/sharing/ShareAuthorizationCore.h"

// Instances come ready from initWithPermValue_maxPerm_fileType, which also runs start; the
// constructor alone just passes the cell style and title size to the core.
class PXDshareAuthorizationViewController : public ShareAuthorizationCore {
 public:
  PXDshareAuthorizationViewController() : ShareAuthorizationCore(ui::TableViewCellStyle::Subtitle, 18) {}
  static std::shared_ptr<PXDshareAuthorizationViewController> initWithPermValue_maxPerm_fileType(const ns::Value& perm,
                                                                                                const ns::Value& maxPerm,
                                                                                                bool isFile);
  std::string className() const override { return "PXDshareAuthorizationViewController"; }

  std::shared_ptr<yvshareAuthorizationViewControllerDelegate> shareAuthorizationDelegate() const { return delegate_; }
  // Null is accepted, and handBack then does nothing. Otherwise the delegate lives at least until
  // another is set or the picker goes.
  void setShareAuthorizationDelegate(std::shared_ptr<yvshareAuthorizationViewControllerDelegate> d) {
    delegate_ = std::move(d);
  }

 protected:
  std::string text(std::string_view key) const override;
  std::string noticeOf(std::int64_t maxPerm, bool isFile) const override;
  std::shared_ptr<SingleAlertViewCore> alerts() const override;
  std::shared_ptr<NavigationBarCore> makeBar(double width) override;
  void handBack(std::int64_t perm) override;

 private:
  // The bar that makeBar returned to the core, kept here under its concrete type; null until
  // makeBar has run.
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<yvshareAuthorizationViewControllerDelegate> delegate_;
};

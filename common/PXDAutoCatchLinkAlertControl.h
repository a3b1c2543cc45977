// The sharing screens' link-catching alert (the shared PXDAutoCatchLinkAlert)
// as a sign-out closes it, without naming its class: the sharing screens
// register their shared alert here.
#pragma once

#include <memory>

class PXDAutoCatchLinkAlertControl {
 public:
  virtual ~PXDAutoCatchLinkAlertControl() = default;

  virtual void dismissAlert(bool animated) = 0;
  virtual void dismissWindow() = 0;

  // The registered alert, held weakly; null when none is.
  static std::shared_ptr<PXDAutoCatchLinkAlertControl> shared();
  static void setShared(const std::shared_ptr<PXDAutoCatchLinkAlertControl>& alert);
};

// The sharing screens' link-catching alert (the shared PXDAutoCatchLinkAlert)
// as a sign-out, the return to the foreground and the lock screen reach it,
// without naming its class: the sharing screens
// register their shared alert here.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Window;
}

class PXDAutoCatchLinkAlertControl {
 public:
  virtual ~PXDAutoCatchLinkAlertControl() = default;

  // dismissAlert: the offer's view goes; with the cancel button as sender
  // (YES) its link is forgotten too.
  virtual void dismissAlert(bool forgetLink) = 0;
  virtual void dismissWindow() = 0;

  // What the application's return to the foreground and the lock screen ask
  // of the offer; until the sharing screens offer it, nothing.
  // dismissAlert: with nil: the offer's view goes and its link stays.
  virtual void dismissAlertKeepingLink() {}
  // The link the offer keeps (may be empty).
  virtual std::string link() const { return {}; }
  // The offer's own window; null when there is none.
  virtual std::shared_ptr<ui::Window> aWindow() const { return nullptr; }
  // Whether the next offer may show.
  virtual void setIsEnterFromBackgroud(bool on) { (void)on; }
  // Offers the pasteboard's text when it is an internal link.
  virtual void showAlertWithLink(const std::optional<std::string>& text) { (void)text; }

  // The registered alert, held weakly; null when none is.
  static std::shared_ptr<PXDAutoCatchLinkAlertControl> shared();
  static void setShared(const std::shared_ptr<PXDAutoCatchLinkAlertControl>& alert);
};

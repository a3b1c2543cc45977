// The document interaction controller: hands a local file to another app
// through the platform's options menu ("Open in…"). Headless, the menu is
// recorded: where it was presented from and for which file; a test or the
// program's automation picks what the person would.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/uikit/Geometry.h"

namespace ui {

class View;

class DocumentInteractionController : public ns::Object,
                                      public std::enable_shared_from_this<DocumentInteractionController> {
 public:
  // Null unless the URL is a file URL.
  static std::shared_ptr<DocumentInteractionController> interactionControllerWithURL(const std::string& url);
  std::string className() const override { return "DocumentInteractionController"; }

  const std::string& URL() const { return url_; }
  // Where the options menu was last presented from: a rectangle of a view
  // (the whole view's bounds for the view form); nothing before that.
  bool isMenuPresented() const { return presented_; }
  std::optional<Rect> menuRect() const { return menuRect_; }
  std::shared_ptr<View> menuView() const { return menuView_.lock(); }

  // True when the menu is shown (a file to offer and a view shown in a
  // window).
  bool presentOptionsMenuFromRect_inView_animated(Rect rect, const std::shared_ptr<View>& view, bool animated);
  // The same, from the view's own bounds.
  bool presentOptionsMenuFromView_animated(const std::shared_ptr<View>& view, bool animated);
  void dismissMenuAnimated(bool animated);

  // The one presented last (and not dismissed), for automation.
  static std::shared_ptr<DocumentInteractionController> presentedController();

  explicit DocumentInteractionController(std::string url) : url_(std::move(url)) {}

 private:
  std::string url_;
  bool presented_ = false;
  std::optional<Rect> menuRect_;
  std::weak_ptr<View> menuView_;
};

}  // namespace ui

// Alert controllers: an alert or an action sheet presented as a screen,
// with actions in the order added and, for alerts, text fields.
//
// Only the first tap on an action counts: the controller dismisses itself
// and the action's handler runs once the dismissal has ended (the handler
// may present the next screen). On screen, an alert with two short actions
// shows them side by side with the cancel action on the left; otherwise
// they stack with the cancel action at the bottom. An action sheet rises
// along the bottom with the cancel action apart; on the pad it is a popover
// at its popover presentation's bar item or source view, without the
// cancel action: a tap outside runs the cancel action's handler.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/AlertBox.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

namespace ui {

class AlertAction {
 public:
  using Handler = std::function<void(const std::shared_ptr<AlertAction>& action)>;
  AlertAction(std::string title, AlertActionStyle style, Handler handler)
      : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
  static std::shared_ptr<AlertAction> actionWithTitle_style_handler(const std::string& title, AlertActionStyle style,
                                                                   Handler handler) {
    return std::make_shared<AlertAction>(title, style, std::move(handler));
  }
  const std::string& title() const { return title_; }
  AlertActionStyle style() const { return style_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool v);
  const Handler& handler() const { return handler_; }

 private:
  friend class AlertController;
  std::string title_;
  AlertActionStyle style_;
  Handler handler_;
  bool enabled_ = true;
  std::weak_ptr<AlertBox> box_;
  std::int64_t index_ = -1;
};

using AlertActionPtr = std::shared_ptr<AlertAction>;

enum class AlertControllerStyle { ActionSheet = 0, Alert = 1 };

class AlertController : public ViewController {
 public:
  AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle style);
  ~AlertController() override;
  static std::shared_ptr<AlertController> alertControllerWithTitle_message_preferredStyle(
      std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
  }

  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> m);
  void setTitle(const std::string& title) override;
  AlertControllerStyle preferredStyle() const { return style_; }

  // A second cancel action is refused (InternalInconsistencyException), as
  // the platform refuses it.
  void addAction(const AlertActionPtr& action);
  const std::vector<AlertActionPtr>& actions() const { return actions_; }
  AlertActionPtr preferredAction() const { return preferredAction_; }
  // Must be one of the actions.
  void setPreferredAction(const AlertActionPtr& action);
  // Alerts only: an action sheet refuses text fields.
  void addTextFieldWithConfigurationHandler(std::function<void(const std::shared_ptr<TextField>&)> configure);
  const std::vector<std::shared_ptr<TextField>>& textFields() const { return fields_; }

  // A person's tap on an action (what its button does); a tap outside the
  // pad's popover. False when the tap did nothing (disabled, already
  // answered).
  bool tapAction(const AlertActionPtr& action);
  void tapOutside();
  bool isPopover() const;

  void loadView() override;
  void viewWillAppear(bool animated) override;

 private:
  bool titled() const { return !title().empty(); }
  void rebuild();
  void layoutBox();
  std::optional<Rect> anchorRect() const;

  std::optional<std::string> message_;
  AlertControllerStyle style_;
  std::vector<AlertActionPtr> actions_;
  AlertActionPtr preferredAction_;
  std::vector<std::shared_ptr<TextField>> fields_;
  std::shared_ptr<AlertBox> box_;
  bool answered_ = false;
};

using AlertControllerPtr = std::shared_ptr<AlertController>;

}  // namespace ui

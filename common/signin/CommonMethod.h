// The cloud-account screens' helpers: form requests to the cloud-account
// service, the error key of a failed request, input checks and a short
// notice at the bottom of the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"
#include "platform/kits/http/Progress.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"

class CommonMethod {
 public:
  using ProgressBlock = std::function<void(const kit::Progress& progress)>;
  // The answer parsed as JSON; Nil when the body is not JSON.
  using SuccessBlock = std::function<void(const ns::URLSessionDataTaskPtr& task, const ns::Value& responseObject)>;
  using FailureBlock = std::function<void(const ns::URLSessionDataTaskPtr& task, const ns::ErrorPtr& error)>;

  // One form request ("POST": form body; "GET": query) with a 10-second
  // time-out and the server's certificate checked for its host. Exactly one
  // of success and failure runs, on the main queue; any other method sends
  // nothing and calls nothing. Progress arrives on a background queue.
  static void sendRequestByMethod_Url_Parameters_Progress_success_failure(const std::string& method,
                                                                          const std::string& url,
                                                                          const ns::Dictionary& parameters,
                                                                          ProgressBlock progress, SuccessBlock success,
                                                                          FailureBlock failure);
  // Does nothing.
  static void sendDataWithUrl_Parameters_Image_Progress_success_failure(const std::string& url,
                                                                        const ns::Dictionary& parameters,
                                                                        const ns::Data& image, ProgressBlock progress,
                                                                        SuccessBlock success, FailureBlock failure) {
    (void)url, (void)parameters, (void)image, (void)progress, (void)success, (void)failure;
  }

  // A localisation key for a failed request: the server's "errorCode" when
  // the old store's table knows it, "100001" for a code it does not know;
  // without a JSON answer, the localised text for no network, a time-out or
  // an unreachable server.
  static std::string getErrorCodde(const ns::ErrorPtr& error);
  // The key of an answer the service gave as JSON: its "errorCode" when the
  // table knows it, else "100001".
  static std::string errorKeyOfAnswer(const ns::Value& answer);

  // The text in a grey label near the bottom of the screen (taller for a
  // longer text), fading out over 3 seconds.
  static std::shared_ptr<ui::Label> creatToastView(const std::string& text);

  // 11 digits: "1", then one of "3,4758", then 9 digits.
  static bool checkMobileStringAreNumber(std::string_view text);
  // The whole text is an address whose domain ends in a dot and 2 or 3 letters.
  static bool isStringMatchEmailAddress(std::string_view text);
  // YES for nothing and for a text of only white space and line breaks.
  static bool isBlankString(const std::optional<std::string>& text);

  static std::shared_ptr<ui::Label> creatLabelByFrame_TextDetail_TextAlignment_textColor(ui::Rect frame,
                                                                                         const std::string& text,
                                                                                         ui::TextAlignment alignment,
                                                                                         ui::Color textColor);
  // A system button; with a title, the title in black for the normal state;
  // with a target and an action, the action on touch-up-inside.
  template <class T, class C, class R, class... A>
  static std::shared_ptr<ui::Button> createButtonByFrame_Title_Target_Action(ui::Rect frame,
                                                                             const std::optional<std::string>& title,
                                                                             const std::shared_ptr<T>& target,
                                                                             R (C::*action)(A...)) {
    auto button = makeButton(ui::ButtonType::System, frame, title, std::nullopt, std::nullopt);
    if (target && action) button->addTarget_action_forControlEvents(target, action, ui::ControlEvents::TouchUpInside);
    return button;
  }
  // The same with a custom button whose background image and image (when
  // named) come from the package by the scale-aware lookup, drawn in their
  // own colours.
  template <class T, class C, class R, class... A>
  static std::shared_ptr<ui::Button> createButtonByFrame_BGImage_Image_Title_Target_Action(
      ui::Rect frame, const std::optional<std::string>& backgroundImageName,
      const std::optional<std::string>& imageName, const std::optional<std::string>& title,
      const std::shared_ptr<T>& target, R (C::*action)(A...)) {
    auto button = makeButton(ui::ButtonType::Custom, frame, title, backgroundImageName, imageName);
    if (target && action) button->addTarget_action_forControlEvents(target, action, ui::ControlEvents::TouchUpInside);
    return button;
  }

  // An alert controller of the style with a default action (first) and a
  // cancel action (second), each with its handler.
  static std::shared_ptr<ui::AlertController>
  creatAlertControllerByControllerTitle_Message_ControllerStyle_OKTitle_OKHandler_CancelTitle_CancelHandler(
      const std::optional<std::string>& title, const std::optional<std::string>& message,
      ui::AlertControllerStyle style, const std::string& okTitle, ui::AlertAction::Handler okHandler,
      const std::string& cancelTitle, ui::AlertAction::Handler cancelHandler);

  static void presentLogViewController(const std::shared_ptr<ui::Responder>& controller) { (void)controller; }
  // Size of the application's first window.
  static double getWindowWidth();
  static double getWindowHeight();
  // "0" for 0, else the platform's 1024-based byte-count text.
  static std::string convertBytesToString(std::int64_t bytes);
  // The first of the user defaults' "AppleLanguages"; nothing when none.
  static std::optional<std::string> getPreferredLanguage();

 private:
  static std::shared_ptr<ui::Button> makeButton(ui::ButtonType type, ui::Rect frame,
                                                const std::optional<std::string>& title,
                                                const std::optional<std::string>& backgroundImageName,
                                                const std::optional<std::string>& imageName);
};

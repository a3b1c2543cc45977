/*
 * Gathers helpers that keep no state of their own: an HTTP request with a JSON answer, the
 * translation of a failure into something to show, text checks, and builders for small views. The
 * error a failure block receives is the kind of value getErrorCodde takes, which looks first for
 * an answer from the server and then for a network cause. Error texts are looked up in the old
 * generation's store, whoever calls.
 */
#include "common/signin/CommonMethod.h"

#include "common/views/BottomToast.h"
#include "common/helpers/UIUTils.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/http/HTTPSessionManager.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"

void CommonMethod::sendRequestByMethod_Url_Parameters_Progress_success_failure(
    const std::string& method, const std::string& url, const ns::Dictionary& parameters, ProgressBlock progress,
    SuccessBlock success, FailureBlock failure) {
  // The method is compared exactly, so "post" is not accepted. For anything but the two names no
  // request is sent and none of the blocks runs.
  if (method != "POST" && method != "GET") return;
  auto manager = kit::HTTPSessionManager::manager();
  // This serializer hands the body over as raw bytes, which is why onSuccess parses the JSON
  // itself. The content types include plain text and HTML, so JSON sent under those labels is
  // accepted too.
  auto responseSerializer = kit::HTTPResponseSerializer::serializer();
  responseSerializer->setAcceptableContentTypes(
      std::set<std::string>{"application/json", "text/json", "text/javascript", "text/plain", "text/html"});
  manager->setResponseSerializer(responseSerializer);
  manager->setSecurityPolicy(kit::SecurityPolicy::defaultPolicy());
  manager->requestSerializer()->setTimeoutInterval(10);

  kit::HTTPSessionManager::ProgressBlock onProgress;
  // The wrapper is made only when there is a block to call; calling an empty std::function would
  // throw.
  if (progress) onProgress = [progress](const kit::Progress& p) { progress(p); };
  auto onSuccess = [success](const ns::URLSessionDataTaskPtr& task, const ns::Value& body) {
    // Stays a default value when the body is not bytes or does not parse. The success block still
    // runs in that case, so callers have to check the answer before reading from it.
    ns::Value parsed;
    if (const ns::Data* bytes = body.dataPtr()) {
      if (auto json = ns::JSONSerialization::JSONObjectWithData_options_error(
              *bytes, ns::JSONReadingMutableContainers | ns::JSONReadingMutableLeaves)) {
        parsed = std::move(*json);
      }
    }
    if (success) success(task, parsed);
  };
  auto onFailure = [failure](const ns::URLSessionDataTaskPtr& task, const ns::ErrorPtr& error) {
    if (failure) failure(task, error);
  };
  if (method == "POST") {
    manager->POST_parameters_progress_success_failure(url, parameters, onProgress, onSuccess, onFailure);
  } else {
    manager->GET_parameters_progress_success_failure(url, parameters, onProgress, onSuccess, onFailure);
  }
}

// Returns one of two kinds of text: an error code when the failure carries a JSON answer,
// otherwise a sentence that is already localised. A null error skips the answer and the timeout
// test, and gives the offline or the general sentence.
std::string CommonMethod::getErrorCodde(const ns::ErrorPtr& error) {
  DataStoreCore& store = DataStoreCore::oldGeneration();
  if (error) {
    const ns::Value& body = error->userInfo().get(kit::kHTTPClientErrorDataKey);
    if (const ns::Data* bytes = body.dataPtr()) {
      if (auto json = ns::JSONSerialization::JSONObjectWithData_options_error(*bytes,
                                                                              ns::JSONReadingMutableContainers)) {
        // A JSON body ends the search here even if it names no known code, since errorKeyOfAnswer
        // then falls back to its own default.
        return errorKeyOfAnswer(*json);
      }
    }
  }
  auto reachability = kit::Reachability::reachabilityForInternetConnection();
  // Tested before the timeout, so a request that timed out while the device is offline is reported
  // as a lost connection.
  if (reachability->currentReachabilityStatus() == kit::kNetworkNotReachable) {
    return store.getLocalizableStringForKey_withTable("网络连接失败");
  }
  if (error && error->code() == ns::NSURLErrorTimedOut) {
    return store.getLocalizableStringForKey_withTable("您的请求已超时");
  }
  return store.getLocalizableStringForKey_withTable("无法连接服务器");
}

std::string CommonMethod::errorKeyOfAnswer(const ns::Value& answer) {
  const std::string code = answer["errorCode"].stringValue();
  // A lookup that gives back the key itself is taken to mean that the code has no text. Such a
  // code, like an empty one, is replaced by the general "100001", so the caller gets a key it can
  // show.
  if (!code.empty() && DataStoreCore::oldGeneration().getLocalizableStringForKey_withTable(code) != code) return code;
  return "100001";
}

std::shared_ptr<ui::Label> CommonMethod::creatToastView(const std::string& text) {
  return showBottomToast(text, BottomToastStyle{ui::Screen::mainScreen().bounds().size, true, 3});
}

bool CommonMethod::checkMobileStringAreNumber(std::string_view text) {
  // The whole text has to match, so spaces, dashes or a country prefix make the check fail.
  return ns::matchesWholeText("^[1][3,4,7,5,8][0-9]{9}$", text);
}

bool CommonMethod::isStringMatchEmailAddress(std::string_view text) {
  return ns::matchesWholeText("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,3}", text);
}

bool CommonMethod::isBlankString(const std::optional<std::string>& text) {
  // Missing, empty and whitespace-only texts are all blank: " \n" trims to "" and gives true.
  // Testing for a missing text first keeps the dereference valid.
  return !text || ns::stringByTrimmingWhitespaceAndNewlines(*text).empty();
}

std::shared_ptr<ui::Label> CommonMethod::creatLabelByFrame_TextDetail_TextAlignment_textColor(
    ui::Rect frame, const std::string& text, ui::TextAlignment alignment, ui::Color textColor) {
  auto label = ui::Label::create(frame);
  label->setText(text);
  label->setTextAlignment(alignment);
  label->setTextColor(textColor);
  return label;
}

std::shared_ptr<ui::Button> CommonMethod::makeButton(ui::ButtonType type, ui::Rect frame,
                                                     const std::optional<std::string>& title,
                                                     const std::optional<std::string>& backgroundImageName,
                                                     const std::optional<std::string>& imageName) {
  auto button = ui::Button::buttonWithType(type);
  button->setFrame(frame);
  if (backgroundImageName) {
    // A name for which no image is found is passed over, and the button is returned without that
    // picture.
    if (auto image = ui::Image::imageNamed(*backgroundImageName)) {
      button->setBackgroundImage_forState(image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysOriginal),
                                          ui::ControlState::Normal);
    }
  }
  if (imageName) {
    if (auto image = ui::Image::imageNamed(*imageName)) {
      // A system button draws its image as a template in the tint colour by default; the
      // AlwaysOriginal mode keeps the picture's own colours.
      button->setImage_forState(image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysOriginal),
                                ui::ControlState::Normal);
    }
  }
  if (title) {
    button->setTitle_forState(*title, ui::ControlState::Normal);
    // UIKit's default title colour depends on the button type, white for a custom button and the
    // tint colour for a system one, so black is set explicitly.
    button->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Normal);
  }
  return button;
}

std::shared_ptr<ui::AlertController>
CommonMethod::creatAlertControllerByControllerTitle_Message_ControllerStyle_OKTitle_OKHandler_CancelTitle_CancelHandler(
    const std::optional<std::string>& title, const std::optional<std::string>& message, ui::AlertControllerStyle style,
    const std::string& okTitle, ui::AlertAction::Handler okHandler, const std::string& cancelTitle,
    ui::AlertAction::Handler cancelHandler) {
  // The controller is only built here, and presenting it is left to the caller. Both actions are
  // added whether or not their handlers are set.
  auto alert = ui::AlertController::alertControllerWithTitle_message_preferredStyle(title, message, style);
  alert->addAction(ui::AlertAction::actionWithTitle_style_handler(okTitle, ui::AlertActionStyle::Default,
                                                                  std::move(okHandler)));
  alert->addAction(ui::AlertAction::actionWithTitle_style_handler(cancelTitle, ui::AlertActionStyle::Cancel,
                                                                  std::move(cancelHandler)));
  return alert;
}

double CommonMethod::getWindowWidth() { return UIUTils::getWindowWidth(); }
double CommonMethod::getWindowHeight() { return UIUTils::getWindowHeight(); }

std::string CommonMethod::convertBytesToString(std::int64_t bytes) {
  // Zero gives a bare "0" and does not go through formatByteCount.
  if (bytes == 0) return "0";
  return ns::formatByteCount(bytes);
}

std::optional<std::string> CommonMethod::getPreferredLanguage() {
  auto languages = ns::UserDefaults::standardUserDefaults()->arrayForKey("AppleLanguages");
  // The checks run from left to right, so front() is reached only when the list has an entry. The
  // system keeps this list in order of preference, which makes the first entry the preferred
  // language.
  if (!languages || languages->empty() || !languages->front().isString()) return std::nullopt;
  return languages->front().string();
}

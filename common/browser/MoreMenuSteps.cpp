/*
 * Runs the dialogs and checks behind the more menu: naming a new folder, judging the upload right,
 * and handling camera or album access. Texts, toasts and alerts come from MoreMenuParts. An alert
 * is prepared at once and shown on a later turn of the main queue, while what follows the name
 * dialog waits 0.6 s. Queued blocks hold their own copies of the shared pointers they need, but
 * the camera picker is held weakly.
 */
#include "common/browser/MoreMenuSteps.h"

#include "common/browser/RenameChecks.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/media/CaptureDevice.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/ImagePickerController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"

namespace browser {

namespace {

constexpr double kMoreMenuLateMessage = 0.6;
constexpr const char* kMoreMenuUploadRefused = "上传失败，您的访问权限不足";

}  // namespace

std::string MoreMenuParts::text(const std::string& key) const {
  return store->getLocalizableStringForKey_withTable(key);
}

void MoreMenuParts::toast(const std::string& key, const char* face) const {
  store->createMyDefineViewWithTitle_image(key, face);
}

void showMoreMenuAlert(const MoreMenuParts& parts, const std::string& title,
                       const std::optional<std::string>& message, const std::string& cancel,
                       const std::optional<std::string>& other, SingleAlertViewCore::Block block) {
  auto alerts = parts.alerts;
  // Title and buttons are keys looked up here, but the message is used as it comes, so callers
  // localise it first. An absent other button stays absent rather than being looked up.
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      parts.text(title), message, parts.text(cancel), other ? std::optional<std::string>(parts.text(*other)) : std::nullopt,
      std::move(block));
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

void askNewFolderName(const MoreMenuParts& parts, SingleAlertViewCore::Block chosen) {
  auto alerts = parts.alerts;
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      parts.text("新建文件夹"), std::nullopt, parts.text("取消"), parts.text("新建"), std::move(chosen));
  ns::DispatchQueue::main()->async([alerts] {
    // The style has to be set between creating the alert and showing it; it supplies the text
    // field that newFolderAnswered later reads at index 0.
    if (auto alert = alerts->alert()) alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alerts->show();
  });
}

void newFolderAnswered(const MoreMenuParts& parts, const std::shared_ptr<ui::AlertView>& alert, std::int64_t index,
                       std::size_t longestUnits, const char* tooLongKey,
                       std::function<void(const std::string&)> create) {
  // Index 0 is the cancel button, so nothing is checked or created.
  if (index == 0) return;
  auto field = alert ? alert->textFieldAtIndex(0) : nullptr;
  // Taken as typed: surrounding spaces stay.
  const std::string name = field ? field->text() : std::string();
  // A missing alert or field leaves the name empty, and that goes through the same refusal check
  // as a typed name.
  if (auto refusal = newFolderRefusal(name, longestUnits, tooLongKey)) {
    const NewFolderRefusal late = *refusal;
    ns::DispatchQueue::main()->after(kMoreMenuLateMessage, [parts, late] {
      if (late.asAlert)
        showMoreMenuAlert(parts, kNewFolderFailedTitle, parts.text(late.key), "确定", std::nullopt, nullptr);
      else
        parts.toast(late.key, "哭脸");
    });
    return;
  }
  // Unlike onCancel in showAccessAlert, create is called without a test, so it must not be empty.
  ns::DispatchQueue::main()->after(kMoreMenuLateMessage, [create = std::move(create), name] { create(name); });
}

// Three outcomes: {"result": 0} gives true, {"result": 5} gives false, and a missing answer, a
// non-dictionary or a non-numeric result gives nullopt.
std::optional<bool> uploadRightOf(const std::optional<ns::Value>& answer) {
  if (!answer || !answer->isDictionary()) return std::nullopt;
  const ns::Value& result = answer->dictionary().get("result");
  if (!result.isNumber()) return std::nullopt;
  return result.integerValue() == 0;
}

bool uploadAllowed(const MoreMenuParts& parts, const std::optional<ns::Value>& answer) {
  const std::optional<bool> right = uploadRightOf(answer);
  // This tests for an unreadable answer, not for a refusal, and has to come before *right, which
  // needs a value. No toast is shown on this path.
  if (!right) return false;
  if (*right) return true;
  parts.toast(kMoreMenuUploadRefused, "哭脸");
  return false;
}

void openSettingsWhenPossible() {
  auto& app = ui::Application::sharedApplication();
  if (app.canOpenURL(ui::UIApplicationOpenSettingsURLString)) app.openURL(ui::UIApplicationOpenSettingsURLString);
}

void showAccessAlert(const MoreMenuParts& parts, const std::string& title, const std::string& messageKey,
                     std::function<void()> onCancel) {
  // The "%@" in the localised message becomes the application's name before the call, since
  // showMoreMenuAlert does not look up messages.
  showMoreMenuAlert(parts, title, fillTextPlaceholders(parts.text(messageKey), {parts.store->applicationName()}), "取消",
                    "去设置",
                    [onCancel = std::move(onCancel)](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
                      // Index 1 is "去设置"; any other index counts as a cancel, and an empty
                      // onCancel is allowed.
                      if (index == 1)
                        openSettingsWhenPossible();
                      else if (onCancel)
                        onCancel();
                    });
}

void checkCameraAccess(const MoreMenuParts& parts, const std::shared_ptr<ui::ImagePickerController>& picker,
                       bool alertLater) {
  // A weak pointer keeps a pending alert or permission question from holding the picker alive; if
  // it is already gone, dismissing does nothing.
  std::weak_ptr<ui::ImagePickerController> weakPicker = picker;
  auto dismissPicker = [weakPicker] {
    if (auto shown = weakPicker.lock()) shown->dismissViewControllerAnimated_completion(true, nullptr);
  };
  switch (media::CaptureDevice::authorizationStatusForMediaType(media::kMediaTypeVideo)) {
    case media::AuthorizationStatus::Restricted:
    case media::AuthorizationStatus::Denied: {
      auto alert = [parts, dismissPicker] {
        showAccessAlert(parts, "无法打开相机", "请在设备的“设置-隐私-相机”选项中，允许%@访问你的相机。", dismissPicker);
      };
      // With alertLater the alert takes two turns of the main queue, one to be prepared and
      // another inside showMoreMenuAlert to be shown.
      if (alertLater)
        ns::DispatchQueue::main()->async(alert);
      else
        alert();
      return;
    }
    case media::AuthorizationStatus::NotDetermined:
      media::CaptureDevice::requestAccessForMediaType_completionHandler(
          media::kMediaTypeVideo, [dismissPicker](bool granted) {
            // The system may answer on a queue of its own, so the dismissal moves to the main
            // queue, where views must be handled. A grant needs no step, as the picker is already
            // up.
            if (!granted) ns::DispatchQueue::main()->async(dismissPicker);
          });
      return;
    case media::AuthorizationStatus::Authorized:
      return;
  }
}

void coverRefusedAlbum(ui::View& pickerView) {
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // On a screen 375 by 667 the cover spans y 64 to 667, leaving the top bar and its buttons
  // reachable. Being an ordinary view added last, it also takes the touches meant for the content
  // beneath.
  auto cover = ui::View::create(ui::RectMake(0, 64, screen.width(), screen.height() - 64));
  cover->setBackgroundColor(ui::Color::whiteColor());
  pickerView.addSubview(cover);
}

}  // namespace browser

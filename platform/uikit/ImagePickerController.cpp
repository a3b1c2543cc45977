/*
 * Stands in for a camera: one process-wide state holds whether a camera exists and the picture it
 * sees, and its mutex guards both. The buttons of the picker's screen find their picker through
 * the navigation controller and call cancel or takePicture, which report to the delegate. A
 * picture is handed over only once the source is Camera and the view is in a window.
 */
#include "platform/uikit/ImagePickerController.h"

#include <mutex>

#include "platform/uikit/Button.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/View.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace image_picker_detail {

struct CameraState {
  std::mutex mutex;
  bool available = true;
  ImagePtr picture;
};

CameraState& cameraState() {
  static CameraState state;
  return state;
}

// The picker's one screen: the camera's view with its cancel and shutter
// buttons.
class CameraScreen : public ViewController {
 public:
  void loadView() override {
    ViewController::loadView();
    view()->setBackgroundColor(Color::blackColor());
    const Rect bounds = view()->bounds();
    auto cancel = Button::buttonWithType(ButtonType::System);
    cancel->setFrame({16, bounds.size.height - 70, 80, 44});
    cancel->setTitle_forState("取消", ControlState::Normal);
    cancel->setAccessibilityIdentifier("ImagePicker.cancel");
    cancel->addAction_forControlEvents(
        [this](const std::shared_ptr<Control>&) {
          // Looked up at the tap rather than captured, so the button does not keep the picker
          // alive; outside a picker the cast gives null and the tap does nothing.
          if (auto picker = std::dynamic_pointer_cast<ImagePickerController>(navigationController())) picker->cancel();
        },
        ControlEvents::TouchUpInside);
    auto shutter = Button::buttonWithType(ButtonType::System);
    // Both buttons centre 48 points above the bottom edge: 83 - 70/2 for the shutter, 70 - 44/2
    // for cancel.
    shutter->setFrame({(bounds.size.width - 70) / 2, bounds.size.height - 83, 70, 70});
    shutter->setTitle_forState("拍照", ControlState::Normal);
    shutter->setAccessibilityIdentifier("ImagePicker.shutter");
    shutter->addAction_forControlEvents(
        [this](const std::shared_ptr<Control>&) {
          if (auto picker = std::dynamic_pointer_cast<ImagePickerController>(navigationController()))
            picker->takePicture();
        },
        ControlEvents::TouchUpInside);
    view()->addSubview(cancel);
    view()->addSubview(shutter);
  }
};

}  // namespace image_picker_detail

ImagePickerController::ImagePickerController()
    : NavigationController(std::make_shared<image_picker_detail::CameraScreen>()) {
  setNavigationBarHidden(true);
}

ImagePickerController::~ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType type) {
  if (type != ImagePickerControllerSourceType::Camera) return true;
  auto& state = image_picker_detail::cameraState();
  std::lock_guard lock(state.mutex);
  return state.available;
}

void ImagePickerController::setCameraAvailable(bool available) {
  auto& state = image_picker_detail::cameraState();
  std::lock_guard lock(state.mutex);
  state.available = available;
}

void ImagePickerController::setCameraPicture(ImagePtr picture) {
  auto& state = image_picker_detail::cameraState();
  std::lock_guard lock(state.mutex);
  state.picture = std::move(picture);
}

void ImagePickerController::setSourceType(ImagePickerControllerSourceType type) {
  // The platform refuses a source the device lacks.
  if (!isSourceTypeAvailable(type)) return;
  sourceType_ = type;
}

bool ImagePickerController::takePicture() {
  if (sourceType_ != ImagePickerControllerSourceType::Camera || !isViewLoaded() || !view()->window()) return false;
  ImagePtr picture;
  {
    // Only the pointer is copied under the lock. The delegate runs after its release, since it may
    // call setCameraPicture, which takes the same non-recursive mutex.
    auto& state = image_picker_detail::cameraState();
    std::lock_guard lock(state.mutex);
    picture = state.picture;
  }
  if (!picture) return false;
  ImagePickerMediaInfo info;
  info.mediaType = kImagePickerMediaTypeImage;
  info.originalImage = picture;
  // There is no editing step: the edited image is the original itself, and stays null when editing
  // is off.
  if (allowsEditing_) info.editedImage = picture;
  // The answer is true even without a delegate, and the picker stays up: dismissing it is left to
  // the delegate.
  if (auto d = delegate()) d->imagePickerController_didFinishPickingMediaWithInfo(*this, info);
  return true;
}

void ImagePickerController::cancel() {
  auto d = delegate();
  // A delegate that handles the cancel has to dismiss the picker itself, because this branch
  // returns before the dismissal below.
  if (d && d->respondsToImagePickerControllerDidCancel()) {
    d->imagePickerControllerDidCancel(*this);
    return;
  }
  dismissViewControllerAnimated_completion(true, nullptr);
}

}  // namespace ui

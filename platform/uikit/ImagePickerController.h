// The system's picture taker: a navigation controller whose screen is the
// camera (or the photo library). Headless: the camera sees the picture that
// was set with setCameraPicture, and the shutter (takePicture, or the
// "拍照" button) hands it to the delegate.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Image.h"
#include "platform/uikit/NavigationController.h"

namespace ui {

class ImagePickerController;

// Stored numbers as the platform keeps them.
enum class ImagePickerControllerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
enum class ImagePickerControllerCameraDevice { Rear = 0, Front = 1 };

// The kind names of what a picker may hand over.
inline constexpr const char* kImagePickerMediaTypeImage = "public.image";
inline constexpr const char* kImagePickerMediaTypeMovie = "public.movie";

// What comes with a picked picture.
struct ImagePickerMediaInfo {
  std::string mediaType;
  ImagePtr originalImage;
  ImagePtr editedImage;
};

class ImagePickerControllerDelegate {
 public:
  virtual ~ImagePickerControllerDelegate() = default;
  virtual void imagePickerController_didFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                   const ImagePickerMediaInfo& info) {
    (void)picker, (void)info;
  }
  // Optional; a delegate that leaves it out gets the picker dismissed, as the
  // platform does.
  virtual bool respondsToImagePickerControllerDidCancel() const { return false; }
  virtual void imagePickerControllerDidCancel(ImagePickerController& picker) { (void)picker; }
};

class ImagePickerController : public NavigationController {
 public:
  ImagePickerController();
  ~ImagePickerController() override;

  // Whether the device has that source (a camera unless set otherwise).
  static bool isSourceTypeAvailable(ImagePickerControllerSourceType type);
  static void setCameraAvailable(bool available);
  // What the camera sees: the next picture the shutter takes.
  static void setCameraPicture(ImagePtr picture);

  ImagePickerControllerSourceType sourceType() const { return sourceType_; }
  void setSourceType(ImagePickerControllerSourceType type);
  // Default: pictures only.
  const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
  void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
  ImagePickerControllerCameraDevice cameraDevice() const { return cameraDevice_; }
  void setCameraDevice(ImagePickerControllerCameraDevice d) { cameraDevice_ = d; }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool v) { allowsEditing_ = v; }

  std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> d) { delegate_ = std::move(d); }

  // The shutter: hands the camera's picture to the delegate. Answers NO (and
  // nothing happens) when the source is not the camera, no picture is in
  // front of it, or the picker is not on screen.
  bool takePicture();
  // The cancel button.
  void cancel();

 private:
  ImagePickerControllerSourceType sourceType_ = ImagePickerControllerSourceType::PhotoLibrary;
  std::vector<std::string> mediaTypes_{kImagePickerMediaTypeImage};
  ImagePickerControllerCameraDevice cameraDevice_ = ImagePickerControllerCameraDevice::Rear;
  bool allowsEditing_ = false;
  std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

}  // namespace ui

// The camera picker: made through the router, it hides the status bar while
// it shows, hands the photo taken to its delegate, and closes at once on its
// notification.
#include "tests/PXDController/pickers/PickerFixture.h"

#include "PXDController/PXD_CommomModule/PXD_CameraModule/PXDImagePickerViewController.h"
#include "common/router/ModuleRouter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"
#include "shell/Target_CameraModule.h"

namespace pickertest {
namespace {

class PhotoTaker : public ui::ImagePickerControllerDelegate {
 public:
  void imagePickerController_didFinishPickingMediaWithInfo(ui::ImagePickerController&,
                                                           const ui::ImagePickerMediaInfo& info) override {
    photos.push_back(info.originalImage);
  }
  std::vector<ui::ImagePtr> photos;
};

class CameraPickerTest : public PickerFixture {
 protected:
  void SetUp() override {
    PickerFixture::SetUp();
    Target_CameraModule::registerWithRouter();
    ui::Application::sharedApplication().setStatusBarHidden(false);
  }
  std::shared_ptr<ui::ImagePickerController> presentCamera() {
    auto picker = ModuleRouter::sharedInstance().Action_PXDImagePickerViewController();
    EXPECT_TRUE(picker);
    if (!picker) return nullptr;
    picker->setSourceType(ui::ImagePickerControllerSourceType::Camera);
    picker->setDelegate(taker);
    picker->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    window->rootViewController()->presentViewController_animated_completion(picker, true, nullptr);
    settleAll();
    return picker;
  }
  std::shared_ptr<PhotoTaker> taker = std::make_shared<PhotoTaker>();
};

TEST_F(CameraPickerTest, TheRouterMakesANewPickerEachTime) {
  auto first = ModuleRouter::sharedInstance().Action_PXDImagePickerViewController();
  auto second = ModuleRouter::sharedInstance().Action_PXDImagePickerViewController();
  ASSERT_TRUE(std::dynamic_pointer_cast<PXDImagePickerViewController>(first));
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->mediaTypes(), std::vector<std::string>{ui::kImagePickerMediaTypeImage});
}

TEST_F(CameraPickerTest, ThePhotoTakenGoesToTheDelegateWhileTheStatusBarIsHidden) {
  auto picker = presentCamera();
  ASSERT_TRUE(picker);
  EXPECT_TRUE(ui::Application::sharedApplication().isStatusBarHidden());
  auto photo = ui::Image::imageWithColor(ui::Color(1, 0, 0, 1), {40, 30});
  ui::ImagePickerController::setCameraPicture(photo);
  ui::Automation::tap(ui::ViewQuery::identifier("ImagePicker.shutter"));
  ASSERT_EQ(taker->photos.size(), 1u);
  EXPECT_EQ(taker->photos[0], photo);
}

TEST_F(CameraPickerTest, WithoutAPictureOrOffScreenTheShutterHandsNothingAndCancelCloses) {
  auto picker = ModuleRouter::sharedInstance().Action_PXDImagePickerViewController();
  picker->setSourceType(ui::ImagePickerControllerSourceType::Camera);
  picker->setDelegate(taker);
  ui::ImagePickerController::setCameraPicture(ui::Image::imageWithColor(ui::Color(0, 1, 0, 1), {8, 8}));
  EXPECT_FALSE(picker->takePicture());  // not shown yet
  ui::ImagePickerController::setCameraPicture(nullptr);
  picker->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  window->rootViewController()->presentViewController_animated_completion(picker, true, nullptr);
  settleAll();
  EXPECT_FALSE(picker->takePicture());
  EXPECT_TRUE(taker->photos.empty());
  // The delegate does not answer cancel: the picker closes itself.
  ui::Automation::tap(ui::ViewQuery::identifier("ImagePicker.cancel"));
  settleAll();
  EXPECT_FALSE(window->rootViewController()->presentedViewController());
  EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
}

TEST_F(CameraPickerTest, TheNotificationClosesThePickerAtOnceAndTheStatusBarReturns) {
  auto picker = presentCamera();
  ASSERT_TRUE(picker);
  ASSERT_EQ(window->rootViewController()->presentedViewController(), picker);
  ns::NotificationCenter::defaultCenter()->postNotificationName("NOTI_DISMISS_PXDImagePickerViewController");
  // No animation: no time needs to pass.
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  EXPECT_FALSE(window->rootViewController()->presentedViewController());
  EXPECT_FALSE(picker->isVisible());
  EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
}

TEST_F(CameraPickerTest, AReleasedPickerNoLongerListens) {
  std::weak_ptr<ui::ImagePickerController> gone;
  {
    auto picker = ModuleRouter::sharedInstance().Action_PXDImagePickerViewController();
    picker->loadViewIfNeeded();
    gone = picker;
  }
  EXPECT_TRUE(gone.expired());
  // A shown picker still closes; the released one is not reached.
  auto shown = presentCamera();
  ns::NotificationCenter::defaultCenter()->postNotificationName("NOTI_DISMISS_PXDImagePickerViewController");
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  EXPECT_FALSE(window->rootViewController()->presentedViewController());
}

}  // namespace
}  // namespace pickertest

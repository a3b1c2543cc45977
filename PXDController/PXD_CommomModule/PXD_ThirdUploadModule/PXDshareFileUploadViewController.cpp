#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileUploadViewController.h"

#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

std::shared_ptr<PXDshareFileUploadViewController> PXDshareFileUploadViewController::sharedManger() {
  static ns::SharedInstance<PXDshareFileUploadViewController> instance;
  return instance.get([] { return std::make_shared<PXDshareFileUploadViewController>(); });
}

void PXDshareFileUploadViewController::viewDidLoad() {
  ShareInUploadScreen::viewDidLoad();
  auto self = std::static_pointer_cast<PXDshareFileUploadViewController>(shared_from_this());
  std::weak_ptr<PXDshareFileUploadViewController> weak = self;
  ns::NotificationCenter::defaultCenter()->addObserver(self, "NOTI_REMOVE_PXDshareFileUploadViewController",
                                                       [weak](const ns::Notification&) {
                                                         if (auto screen = weak.lock()) screen->removeView();
                                                       });
}

void PXDshareFileUploadViewController::removeView() {
  uploadPathID_.reset();
  if (sharedUrlAry_) {
    ShareInUploadScreen::deleteReceivedFiles(*sharedUrlAry_,
                                             ShareInUploadScreen::appGroupName(PXDData::sharedInstance()->OEMConfig()));
    sharedUrlAry_->clear();
  }
  auto navigation = navigationController();
  std::shared_ptr<ui::ViewController> shown = navigation ? std::static_pointer_cast<ui::ViewController>(navigation)
                                                         : std::static_pointer_cast<ui::ViewController>(shared_from_this());
  if (shown->presentingViewController()) shown->dismissViewControllerAnimated_completion(true, {});
}

std::shared_ptr<PXDshareFileUploadNavigationController> PXDshareFileUploadNavigationController::init() {
  auto navigation = std::make_shared<PXDshareFileUploadNavigationController>();
  ShareInUploadScreen::holdAsRoot(*navigation, PXDshareFileUploadViewController::sharedManger());
  return navigation;
}

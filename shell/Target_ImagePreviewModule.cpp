#include "shell/Target_ImagePreviewModule.h"

#include "PXDController/PXD_PreviewModule/PXDPreviewViewController.h"
#include "common/router/RouterParameters.h"

namespace {

[[maybe_unused]] const bool registeredImagePreviewModule = (Target_ImagePreviewModule::registerWithRouter(), true);

}  // namespace

Target_ImagePreviewModule::Target_ImagePreviewModule() {
  addAction("Action_PXDPreviewViewController", &Target_ImagePreviewModule::Action_PXDPreviewViewController);
  addAction("Action_PreviewHide_PXDPreviewViewController",
            &Target_ImagePreviewModule::Action_PreviewHide_PXDPreviewViewController);
  addAction("Action_RemoveCollectionView_PXDPreviewViewController",
            &Target_ImagePreviewModule::Action_RemoveCollectionView_PXDPreviewViewController);
}

ns::Value Target_ImagePreviewModule::Action_PXDPreviewViewController(const ns::Value&) {
  return ns::Value(std::static_pointer_cast<ns::Object>(std::make_shared<PXDPreviewViewController>()));
}

ns::Value Target_ImagePreviewModule::Action_PreviewHide_PXDPreviewViewController(const ns::Value& params) {
  if (auto screen = routerObjectParameter<PXDPreviewViewController>(params, "crl")) screen->previewHide();
  return {};
}

ns::Value Target_ImagePreviewModule::Action_RemoveCollectionView_PXDPreviewViewController(const ns::Value& params) {
  if (auto screen = routerObjectParameter<PXDPreviewViewController>(params, "crl")) screen->removeCollectionView();
  return {};
}

void Target_ImagePreviewModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_ImagePreviewModule",
                                                    [] { return std::make_shared<Target_ImagePreviewModule>(); });
}

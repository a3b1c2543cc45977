#include "shell/Target_WebPreviewModule.h"

#include "PXDController/PXD_WebPreviewModule/PXDPreviewWebViewController.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

namespace {

[[maybe_unused]] const bool registeredWebPreviewModule = (Target_WebPreviewModule::registerWithRouter(), true);

}  // namespace

Target_WebPreviewModule::Target_WebPreviewModule() {
  addAction("Action_PXDPreviewWebViewController", &Target_WebPreviewModule::Action_PXDPreviewWebViewController);
  addAction("Action_CloseCurrentPreview_PXDPreviewWebViewController", &Target_WebPreviewModule::Action_CloseCurrentPreview_PXDPreviewWebViewController);
}

ns::Value Target_WebPreviewModule::Action_PXDPreviewWebViewController(const ns::Value& params) {
  return ns::Value(std::static_pointer_cast<ns::Object>(
      PXDPreviewWebViewController::initWithFile(routerRecordOf<DocRelation>(params["DocRelation"]))));
}

ns::Value Target_WebPreviewModule::Action_CloseCurrentPreview_PXDPreviewWebViewController(const ns::Value& params) {
  if (auto screen = routerObjectParameter<PXDPreviewWebViewController>(params, "crl")) screen->closeCurrentPreview();
  return {};
}

void Target_WebPreviewModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_WebPreviewModule", [] { return std::make_shared<Target_WebPreviewModule>(); });
}

#include "shell/Target_ExternalLinkPreviewMoudle.h"

#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDExternalLinkPreviewViewController.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

namespace {

[[maybe_unused]] const bool registeredExternalLinkPreviewMoudle = (Target_ExternalLinkPreviewMoudle::registerWithRouter(), true);

}  // namespace

Target_ExternalLinkPreviewMoudle::Target_ExternalLinkPreviewMoudle() {
  addAction("Action_PXDExternalLinkPreviewViewController", &Target_ExternalLinkPreviewMoudle::Action_PXDExternalLinkPreviewViewController);
  addAction("Action_CloseCurrentPreview_PXDExternalLinkPreviewViewController", &Target_ExternalLinkPreviewMoudle::Action_CloseCurrentPreview_PXDExternalLinkPreviewViewController);
}

ns::Value Target_ExternalLinkPreviewMoudle::Action_PXDExternalLinkPreviewViewController(const ns::Value& params) {
  const ns::Value& file = params["file"];
  std::optional<ns::URL> url;
  if (file.isString()) url = ns::URL::URLWithString(file.string());
  return ns::Value(std::static_pointer_cast<ns::Object>(PXDExternalLinkPreviewViewController::initWithFile(url)));
}

ns::Value Target_ExternalLinkPreviewMoudle::Action_CloseCurrentPreview_PXDExternalLinkPreviewViewController(const ns::Value& params) {
  if (auto screen = routerObjectParameter<PXDExternalLinkPreviewViewController>(params, "crl"))
    screen->closeCurrentPreview();
  return {};
}

void Target_ExternalLinkPreviewMoudle::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_ExternalLinkPreviewMoudle", [] { return std::make_shared<Target_ExternalLinkPreviewMoudle>(); });
}

#include "shell/Target_ExternalLinkModule.h"

#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareViewController.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

namespace {

[[maybe_unused]] const bool registeredExternalLinkModule = (Target_ExternalLinkModule::registerWithRouter(), true);

}  // namespace

Target_ExternalLinkModule::Target_ExternalLinkModule() {
  addAction("Action_PXDShareViewController", &Target_ExternalLinkModule::Action_PXDShareViewController);
}

ns::Value Target_ExternalLinkModule::Action_PXDShareViewController(const ns::Value& params) {
  return ns::Value(std::static_pointer_cast<ns::Object>(
      PXDShareViewController::initWithDocRelation_linkInfo_sendImage_linkTemplateDic(
          routerRecordOf<DocRelation>(params["docRelation"]), params["linkInfo"], routerImageOf(params["sendImge"]),
          params["linkTemplateDic"])));
}

void Target_ExternalLinkModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_ExternalLinkModule", [] { return std::make_shared<Target_ExternalLinkModule>(); });
}

#include "shell/Target_ExternalLinkModule.h"

#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareViewController.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"

namespace {

[[maybe_unused]] const bool registeredExternalLinkModule = (Target_ExternalLinkModule::registerWithRouter(), true);

}  // namespace

Target_ExternalLinkModule::Target_ExternalLinkModule() {
  addAction("Action_PXDShareViewController", &Target_ExternalLinkModule::Action_PXDShareViewController);
}

ns::Value Target_ExternalLinkModule::Action_PXDShareViewController(const ns::Value& params) {
  std::shared_ptr<DocRelation> relation;
  if (auto boxed = params["docRelation"].objectAs<RouterRecord>())
    relation = std::dynamic_pointer_cast<DocRelation>(boxed->record());
  ui::ImagePtr image;
  if (auto boxed = params["sendImge"].objectAs<RouterImage>()) image = boxed->image();
  return ns::Value(PXDShareViewController::initWithDocRelation_linkInfo_sendImage_linkTemplateDic(
      relation, params["linkInfo"], image, params["linkTemplateDic"]));
}

void Target_ExternalLinkModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_ExternalLinkModule",
                                                    [] { return std::make_shared<Target_ExternalLinkModule>(); });
}

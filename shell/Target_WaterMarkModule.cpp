#include "shell/Target_WaterMarkModule.h"

#include "PXDController/PXD_DocumentModule/PXDWaterMark/PXDSetWaterMarkViewController.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"

namespace {

[[maybe_unused]] const bool registeredWaterMarkModule = (Target_WaterMarkModule::registerWithRouter(), true);

}  // namespace

Target_WaterMarkModule::Target_WaterMarkModule() {
  addAction("Action_PXDSetWaterMarkViewController", &Target_WaterMarkModule::Action_PXDSetWaterMarkViewController);
}

ns::Value Target_WaterMarkModule::Action_PXDSetWaterMarkViewController(const ns::Value& params) {
  std::shared_ptr<DocRelation> entry;
  if (auto box = params["docRelation"].objectAs<RouterRecord>()) entry = std::dynamic_pointer_cast<DocRelation>(box->record());
  return ns::Value(PXDSetWaterMarkViewController::initWithDocRelation_linkInfo_isFolder(
      entry, params["linkInfo"].dictionary(), params["isFolder"].boolValue()));
}

void Target_WaterMarkModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_WaterMarkModule",
                                                    [] { return std::make_shared<Target_WaterMarkModule>(); });
}

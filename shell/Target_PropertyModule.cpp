#include "shell/Target_PropertyModule.h"

#include "PXDController/PXD_PropertyModule/PXDPropertyViewController.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

namespace {

[[maybe_unused]] const bool registeredPropertyModule = (Target_PropertyModule::registerWithRouter(), true);

}  // namespace

Target_PropertyModule::Target_PropertyModule() {
  addAction("Action_PXDPropertyViewController", &Target_PropertyModule::Action_PXDPropertyViewController);
}

ns::Value Target_PropertyModule::Action_PXDPropertyViewController(const ns::Value& params) {
  ns::Dictionary properties = params.isDictionary() ? params.dictionary() : ns::Dictionary{};
  return ns::Value(std::static_pointer_cast<ns::Object>(PXDPropertyViewController::initWithDictionary(properties)));
}

void Target_PropertyModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_PropertyModule", [] { return std::make_shared<Target_PropertyModule>(); });
}

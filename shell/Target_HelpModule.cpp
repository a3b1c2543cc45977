#include "shell/Target_HelpModule.h"

#include "PXDController/PXD_PersonalModule/Help/PXDQuickEnterPreviewViewController.h"

namespace {

[[maybe_unused]] const bool registeredHelpModule = (Target_HelpModule::registerWithRouter(), true);

}  // namespace

Target_HelpModule::Target_HelpModule() {
  addAction("Action_PXDQuickEnterPreviewViewController", &Target_HelpModule::Action_PXDQuickEnterPreviewViewController);
}

ns::Value Target_HelpModule::Action_PXDQuickEnterPreviewViewController(const ns::Value& params) {
  return ns::Value(PXDQuickEnterPreviewViewController::initWithIsFirst(params["isFirst"].boolValue()));
}

void Target_HelpModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_HelpModule",
                                                    [] { return std::make_shared<Target_HelpModule>(); });
}

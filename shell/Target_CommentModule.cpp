#include "shell/Target_CommentModule.h"

#include "PXDController/PXD_CommentModule/PXDCommentViewController.h"

namespace {

[[maybe_unused]] const bool registeredCommentModule = (Target_CommentModule::registerWithRouter(), true);

}  // namespace

Target_CommentModule::Target_CommentModule() {
  addAction("Action_PXDCommentViewController", &Target_CommentModule::Action_PXDCommentViewController);
}

ns::Value Target_CommentModule::Action_PXDCommentViewController(const ns::Value& params) {
  return ns::Value(PXDCommentViewController::initWithDocName_gns(params["name"].stringValue(), params["gns"].stringValue()));
}

void Target_CommentModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_CommentModule",
                                                    [] { return std::make_shared<Target_CommentModule>(); });
}

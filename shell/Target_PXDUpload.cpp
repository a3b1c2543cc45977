#include "shell/Target_PXDUpload.h"

#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "newgen/transfer/PXDUploadList.h"
#include "newgen/transfer/PXDUploadRequest.h"

namespace {

[[maybe_unused]] const bool registeredPXDUpload = (Target_PXDUpload::registerWithRouter(), true);

}  // namespace

Target_PXDUpload::Target_PXDUpload() {
  addAction("Action_PXDUploadRequestBackgroundSession", &Target_PXDUpload::Action_PXDUploadRequestBackgroundSession);
  addAction("Action_PXDUploadRequestTaskPartUploadPutCancel",
            &Target_PXDUpload::Action_PXDUploadRequestTaskPartUploadPutCancel);
  addAction("Action_PXDUploadStartUploadWithDocUpload", &Target_PXDUpload::Action_PXDUploadStartUploadWithDocUpload);
  addAction("Action_PXDUploadGetIsUploading", &Target_PXDUpload::Action_PXDUploadGetIsUploading);
  addAction("Action_PXDUploadPauseUpload", &Target_PXDUpload::Action_PXDUploadPauseUpload);
  addAction("Action_PXDUploadPauseUploadWhenKillApp", &Target_PXDUpload::Action_PXDUploadPauseUploadWhenKillApp);
  addAction("Action_PXDUploadRestartUploadWhenBecomeActive",
            &Target_PXDUpload::Action_PXDUploadRestartUploadWhenBecomeActive);
}

ns::Value Target_PXDUpload::Action_PXDUploadRequestBackgroundSession(const ns::Value&) {
  auto session = PXDUploadRequest::init()->backgroundSession();
  return session ? ns::Value(std::make_shared<RouterURLSession>(session)) : ns::Value();
}

ns::Value Target_PXDUpload::Action_PXDUploadRequestTaskPartUploadPutCancel(const ns::Value& params) {
  if (auto request = routerObjectParameter<PXDUploadRequest>(params, "uploadRequest"))
    request->cancelTaskPartUploadPut();
  return {};
}

ns::Value Target_PXDUpload::Action_PXDUploadStartUploadWithDocUpload(const ns::Value& params) {
  PXDUploadList::newUploader()->startUploadWithDocUpload(routerRecordOf<DocUpload>(params["docUpload"]));
  return {};
}

ns::Value Target_PXDUpload::Action_PXDUploadGetIsUploading(const ns::Value&) {
  return routerRecordValue(PXDUploadList::newUploader()->getIsUploading());
}

ns::Value Target_PXDUpload::Action_PXDUploadPauseUpload(const ns::Value&) {
  PXDUploadList::newUploader()->pauseUpload(nullptr);
  return {};
}

ns::Value Target_PXDUpload::Action_PXDUploadPauseUploadWhenKillApp(const ns::Value&) {
  PXDUploadList::newUploader()->pauseUploadWhenKillApp();
  return {};
}

ns::Value Target_PXDUpload::Action_PXDUploadRestartUploadWhenBecomeActive(const ns::Value&) {
  PXDFileObjectUploader::init()->restartUploadWhenBecomeActive();
  return {};
}

void Target_PXDUpload::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_PXDUpload",
                                                    [] { return std::make_shared<Target_PXDUpload>(); });
}

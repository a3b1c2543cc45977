#include "shell/Target_PXDUpload.h"

#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "shell/TransferListUploadDelegate.h"

namespace {

[[maybe_unused]] const bool registeredPXDUpload = (Target_PXDUpload::registerWithRouter(), true);

// A driver that tells the upload list of its progress.
std::shared_ptr<PXDFileObjectUploader> uploaderTellingTheList() {
  auto uploader = PXDFileObjectUploader::init();
  uploader->setUploadProgressDelegate(std::make_shared<TransferListUploadDelegate>());
  return uploader;
}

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
  uploaderTellingTheList()->startUploadWithDocUpload(routerRecordOf<DocUpload>(params["docUpload"]));
  return {};
}

ns::Value Target_PXDUpload::Action_PXDUploadGetIsUploading(const ns::Value&) {
  return routerRecordValue(uploaderTellingTheList()->getIsUploading());
}

ns::Value Target_PXDUpload::Action_PXDUploadPauseUpload(const ns::Value&) {
  uploaderTellingTheList()->pauseUpload(nullptr);
  return {};
}

ns::Value Target_PXDUpload::Action_PXDUploadPauseUploadWhenKillApp(const ns::Value&) {
  uploaderTellingTheList()->pauseUploadWhenKillApp();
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

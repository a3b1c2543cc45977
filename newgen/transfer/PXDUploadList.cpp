/*
 * Connects upload drivers to the transfer screen without either holding the other. New drivers get
 * one shared, stateless forwarder as their delegate, and it looks the screen up again at each
 * event. Events that come before the screen exists are dropped.
 */
#include "newgen/transfer/PXDUploadList.h"

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "platform/foundation/Object.h"

namespace PXDUploadList {

namespace {

class UploadListForwarder : public PXDuploadViewDelegate {
 public:
  void uploadProgressUpdated_totalUploaded_totalExpected(float progress, std::int64_t totalUploaded,
                                                         std::int64_t totalExpected, const TransferRun& run) override {
    if (auto list = screen()) list->uploadProgressUpdated_totalUploaded_totalExpected(progress, totalUploaded, totalExpected, run);
  }
  void oneFileFinishUpload(const std::shared_ptr<DocUpload>& docUpload) override {
    if (auto list = screen())
      list->oneFileFinishUpload(std::static_pointer_cast<cd::ManagedObject>(docUpload));
  }
};

}  // namespace

std::shared_ptr<PXDTransferScreen> screen() {
  // The router hands back a general object; the cast gives null both for no object and for another
  // type.
  return std::dynamic_pointer_cast<PXDTransferScreen>(ModuleRouter::sharedInstance().PXDTransfer_SharedManager().object());
}

std::shared_ptr<PXDuploadViewDelegate> progressDelegate() {
  // One forwarder serves all drivers and lives until the process ends, which works because it
  // keeps no state of its own.
  static const auto forwarder = std::make_shared<UploadListForwarder>();
  return forwarder;
}

std::shared_ptr<PXDFileObjectUploader> newUploader() {
  auto uploader = PXDFileObjectUploader::init();
  uploader->setUploadProgressDelegate(progressDelegate());
  return uploader;
}

}  // namespace PXDUploadList

/*
 * Both callbacks are handed on unchanged to the shared transfer controller, which is looked up at
 * each call. The delegate therefore keeps no state, and two instances of it behave alike; the
 * order of reports is the order in which the uploader makes them.
 */
#include "shell/TransferListUploadDelegate.h"

#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "common/model/FolderStructEntities.h"

void TransferListUploadDelegate::uploadProgressUpdated_totalUploaded_totalExpected(float progress,
                                                                                   std::int64_t totalUploaded,
                                                                                   std::int64_t totalExpected) {
  PXDTransferViewController::sharedManager()->uploadProgressUpdated_totalUploaded_totalExpected(progress, totalUploaded,
                                                                                                totalExpected);
}

void TransferListUploadDelegate::oneFileFinishUpload(const std::shared_ptr<DocUpload>& docUpload) {
  PXDTransferViewController::sharedManager()->oneFileFinishUpload(docUpload);
}

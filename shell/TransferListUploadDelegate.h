// The upload list as an upload driver's progress delegate: what the driver
// tells it goes to the transfer screen singleton's upload list.
#pragma once

#include "newgen/transfer/PXDFileObjectUploader.h"

class TransferListUploadDelegate : public PXDuploadViewDelegate {
 public:
  void uploadProgressUpdated_totalUploaded_totalExpected(float progress, std::int64_t totalUploaded,
                                                         std::int64_t totalExpected) override;
  void oneFileFinishUpload(const std::shared_ptr<DocUpload>& docUpload) override;
};

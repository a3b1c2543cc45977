#include "oldgen/transfer/KMFileObjectUploader.h"

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/UploadControl.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/ManagedObjectContext.h"

namespace {
std::shared_ptr<cd::ManagedObjectContext> uploadTreeContext() {
  return KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
}
}  // namespace

std::shared_ptr<DocUpload> KMFileObjectUploader::getIsUploading() {
  auto context = uploadTreeContext();
  if (!context) return nullptr;
  std::vector<std::shared_ptr<DocUpload>> inFlight;
  context->performBlockAndWait([&] {
    for (const auto& record :
         KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCUPLOAD_WAITNETANDWATIWIFIANDUPLOADING",
                                                                std::nullopt))
      if (auto upload = std::dynamic_pointer_cast<DocUpload>(record)) inFlight.push_back(std::move(upload));
  });
  return UploadControl::keepOneInFlight(*context, inFlight, nullptr);
}

void KMFileObjectUploader::pauseUploadWhenKillApp() {
  auto upload = getIsUploading();
  auto context = uploadTreeContext();
  if (!upload || !context) return;
  upload->setStatus(statusValue(DocUploadStatus::Paused));
  context->save();
}

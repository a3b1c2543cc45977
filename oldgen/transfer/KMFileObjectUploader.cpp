#include "oldgen/transfer/KMFileObjectUploader.h"

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/UploadControl.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"

namespace {
// Room an upload needs on the device (its temporary copies).
constexpr std::int64_t kUploadSpareRoom = 219715200;

std::shared_ptr<cd::ManagedObjectContext> uploadTreeContext() {
  return KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
}
}  // namespace

void KMFileObjectUploader::startUploadWithDocUpload(const std::shared_ptr<DocUpload>& record) {
  if (!record) return;
  auto store = KMData::sharedInstance();
  if (DataStoreCore::freeDiskSpaceInBytes() <= kUploadSpareRoom) {
    store->createMyDefineViewWithTitle_image("本地存储空间不足，请清理后重新上传", "哭脸");
    return;
  }
  auto context = uploadTreeContext();
  if (!context) return;
  context->performBlockAndWait([&] {
    record->setStatus(statusValue(DocUploadStatus::Uploading));
    context->save();
  });
}

void KMFileObjectUploader::pauseUpload() {
  auto upload = getIsUploading();
  KMData::cancelPartUploads();
  auto context = uploadTreeContext();
  if (!upload || !context) return;
  auto store = KMData::sharedInstance();
  context->performBlockAndWait([&] {
    upload->setProgress(static_cast<double>(store->uploadProgress()));
    upload->setUploadedSize(store->uploadedLength());
    upload->setStatus(statusValue(DocUploadStatus::Paused));
    context->save();
  });
}

void KMFileObjectUploader::cancelUplaod(bool) { KMData::cancelPartUploads(); }

void KMFileObjectUploader::restartUploadWhenBecomeActive() {
  const auto mark = UploadControl::restartMarkOf(getIsUploading());
  if (!mark) return;
  ns::dispatchAfter(UploadControl::kRestartSecondCheck, ns::DispatchQueue::main(), [mark] {
    auto uploader = KMFileObjectUploader::init();
    auto upload = uploader->getIsUploading();
    const auto now = upload ? upload->docID() : std::nullopt;
    if (!UploadControl::isStalled(mark, now, KMData::sharedInstance()->uploadedLength())) return;
    KMData::cancelPartUploads();
    uploader->startUploadWithDocUpload(upload);
  });
}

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
